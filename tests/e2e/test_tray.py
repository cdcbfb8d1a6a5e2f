"""Journeys through the tray: a real notification area (trayer) takes the
program's icon at the end of start-up; the icon's double-click and its menu
bring the frame back or end the program. Read from the window list (the
icon's window inside trayer, the frame shown or not) and the process list."""

import unittest

from harness import wait_until
from journey import Journey


class Tray(Journey):
    def start_into_tray(self):
        s = self.session(tray=True)
        proc = s.start()
        s.click_splash("ok", proc)
        icon = wait_until(lambda: s.tray_icon(proc), 60, what="the program's icon in the notification area")
        # Start-up ends hidden: no frame in sight while the icon is there.
        wait_until(lambda: not s.frame(proc), 30, what="the frame to be hidden")
        return s, proc, icon

    def open_tray_menu(self, s, proc, icon):
        x, y = s.centre(icon)
        s.display.click(x, y, button=3)
        return wait_until(lambda: s.popup(proc, besides=(icon,)), 20, what="the tray menu")

    def test_start_up_ends_in_the_tray_and_a_double_click_restores(self):
        s, proc, icon = self.start_into_tray()
        x, y = s.centre(icon)
        s.display.click(x, y, repeat=2)
        frame = wait_until(lambda: s.frame(proc), 30, what="the frame restored by the double-click")
        self.assertEqual(s.display.name_of(frame), "Pathlark")
        wait_until(lambda: not s.tray_icon(proc), 20, what="the icon to leave the notification area")

    def test_menu_restore_brings_the_frame_back(self):
        s, proc, icon = self.start_into_tray()
        menu = self.open_tray_menu(s, proc, icon)
        s.display.key("r")  # &Restore
        wait_until(lambda: s.frame(proc), 30, what="the frame restored from the menu")
        wait_until(lambda: not s.display.windows(pid=proc.pid) or menu not in s.display.windows(pid=proc.pid), 10,
                   what="the menu to close")
        self.assertTrue(s.alive(proc))

    def test_menu_quit_leaves_no_process_and_no_icon(self):
        s, proc, icon = self.start_into_tray()
        self.open_tray_menu(s, proc, icon)
        s.display.key("q")  # &Quit
        s.wait_exit(proc, timeout=30)
        self.assertIsNone(s.tray_icon(proc))


if __name__ == "__main__":
    unittest.main()
