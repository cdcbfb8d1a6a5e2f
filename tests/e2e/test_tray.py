# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the tray: a real notification area (trayer) takes the
program's icon at the end of start-up; the icon's double-click and its menu
bring the frame back or end the program, and the frame brought back looks as
a start without a tray leaves it. Read from the window list (the icon's
window inside trayer, the frame shown or not), the process list and
screenshots compared region by region."""

import time
import unittest

from harness import differing_cells, wait_until
from journey import Journey

# The seven start-up pages, each a page of one colour: (address key, on/off key, colour).
STARTUP_PAGES = {
    "Business": ("sthree", "c3", "#ff0000"), "News": ("sone", "c1", "#00c000"), "Tool": ("stwo", "c2", "#0000ff"),
    "Search": ("sfour", "c4", "#c0c000"), "Sift": ("scool", "c6", "#00c0c0"), "Comic": ("sfive", "c5", "#c000c0"),
    "BRintranet": ("snine", "c99", "#ff8000"),
}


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


class BackFromTheTray(Journey):
    """The default start ends in the tray; brought back, the frame must show what a start without a tray shows
    with the same settings: captions, welcome strip and layout."""

    def start(self, tray, port=0):
        s = self.session(tray=tray, width=1920, height=1080, port=port)
        startup = {"Show Tips at Startup": "0"}
        for name, (address, check, colour) in STARTUP_PAGES.items():
            startup[address] = s.server.page(f"/{name}.html", f"Title {name}",
                                             f"<style>html,body{{margin:0;height:100%;background:{colour}}}</style>")
            startup[check] = "1"
        # The welcome strip shows the program's own page, as it ships.
        s.write_settings({"Startup": startup, "Web": {"Server": ""}})
        proc = s.start()
        s.click_splash("ok", proc)
        for name in STARTUP_PAGES:
            s.server.wait_shown(f"/{name}.html", timeout=60)
        if tray:
            icon = wait_until(lambda: s.tray_icon(proc), 60, what="the program's icon in the notification area")
            self.assertIsNone(s.frame(proc), "the frame is in sight after a start into the tray")
            # Restore, the tray menu's second item.
            s.display.click(*s.centre(icon), button=3)
            wait_until(lambda: s.popup(proc, besides=(icon,)), 20, what="the tray menu")
            s.display.key("r")
        frame = wait_until(lambda: s.frame(proc), 30, what="the frame")
        s.display.xdotool("mousemove", "0", "0")  # the pointer over nothing of the frame
        shots = []

        def steady():
            shots.append(s.shot(f"back-from-tray-{'tray' if tray else 'plain'}-{len(shots) % 2}"))
            return len(shots) >= 2 and not differing_cells(shots[-1], shots[-2], s.display.geometry(frame))

        wait_until(steady, 60, interval=0.5, what="the frame to settle")
        return s, frame, shots[-1]

    def test_restore_shows_the_frame_as_a_start_without_a_tray(self):
        plain, plain_frame, plain_shot = self.start(tray=False)
        box = plain.display.geometry(plain_frame)
        port = plain.server.port
        # The same addresses in the address box: the second session serves from the same port.
        plain.close()
        back, back_frame, back_shot = self.start(tray=True, port=port)
        self.assertEqual(back.display.geometry(back_frame), box, "the frame came back at another place or size")
        cells = differing_cells(back_shot, plain_shot, box)
        # Only the active window's caption may differ: restored, the frame gives
        # it the focus, and its caption follows its page's title. Every other
        # caption, the welcome strip and the layout are drawn alike.
        rows = sorted({y for _, y, _, _ in cells})
        self.assertLessEqual(len(rows), 2, f"the frames differ in {cells}")
        if rows:
            self.assertLessEqual(rows[-1] - rows[0], 16, f"the frames differ in {cells}")
            self.assertGreater(rows[0], box[1] + 150, f"the bars differ: {cells}")


class KeysNotLost(Journey):
    def test_keys_into_a_closing_menu_a_dialog_or_a_hidden_frame_stay_out_of_the_page(self):
        s = self.session(tray=True)
        # The page tells the server each time it gets the keyboard, so keys are
        # typed only once it has it (a key sent the moment after the click can
        # arrive before the page has taken over the focus).
        field = s.server.page("/field.html", "Field", "<form action='/sent'><input name='q' autofocus "
                              "style='position:fixed;left:0;top:0;width:100%;height:100%;font-size:40px'></form>"
                              "<script>for (const e of ['focus', 'blur']) addEventListener(e, () => { new Image().src = "
                              "'/' + e + '?' + Date.now(); });</script>")
        proc = s.start()
        s.click_splash("ok", proc)
        icon = wait_until(lambda: s.tray_icon(proc), 60, what="the icon in the notification area")
        s.display.click(*s.centre(icon), repeat=2)
        frame = wait_until(lambda: s.frame(proc), 30, what="the frame")
        s.display.activate(frame)
        s.display.key("alt+f", "n")
        s.server.wait_request("/home.html")
        s.display.key("ctrl+l")
        s.display.type(field)
        s.display.key("Return")
        s.server.wait_shown("/field.html")
        page = s.centre(frame)

        def has_keyboard():
            states = [path for _, path, _ in s.server.requests() if path in ("/focus", "/blur")]
            return states and states[-1] == "/focus"

        def into_field():
            s.display.activate(frame)
            s.display.click(*page)
            wait_until(has_keyboard, what="the page to have the keyboard")
            # A person's pause between the click and the first key: a key sent
            # within a few milliseconds of the click can be dropped by the web
            # engine while it takes over the focus, which no person types into.
            time.sleep(0.5)

        into_field()
        s.display.type("a")
        # A menu opened and closed with keys that fit none of its items.
        s.display.key("alt+g", "w", "Escape", "Escape")
        # A dialog opened from the menu and typed into at once, then closed.
        s.display.key("alt+o", "t")
        s.display.type("xyz")
        s.display.key("Escape")
        s.gone("Toolbar Captions")
        # The frame sent to the tray with keys following at once.
        s.display.key("alt+s", "p")
        s.display.type("hid")
        icon = wait_until(lambda: s.tray_icon(proc), 30, what="the icon back in the notification area")
        s.display.click(*s.centre(icon), repeat=2)
        wait_until(lambda: s.frame(proc), 30, what="the frame restored")
        into_field()
        s.display.key("End")
        s.display.type("b")
        s.display.key("Return")
        sent = s.server.wait_request("/sent")
        self.assertEqual(sent[-1][2], "q=ab", "keys meant elsewhere landed in the page's field")


if __name__ == "__main__":
    unittest.main()
