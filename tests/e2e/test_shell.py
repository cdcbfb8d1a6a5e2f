# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the program's life: the splash, File > Exit, the
second-instance question and a settings file the program cannot write, read
from the process list, the window list, the settings file, the program's log,
screenshots and the page server's log."""

import os
import subprocess
import stat
import unittest

from harness import crop_sketch, run, wait_until
from journey import Journey


def mean_level(png, box):
    x, y, w, h = box
    return float(run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray", "-format",
                      "%[fx:mean]", "info:"], timeout=60).strip())


def file_state(path):
    with open(path, "rb") as f:
        return f.read(), os.stat(path).st_mtime_ns


class Splash(Journey):
    def test_exit_ends_the_program_without_writing_settings(self):
        s = self.session()
        before = file_state(s.settings_path)
        s.start()
        s.click_splash("exit")
        s.wait_exit(timeout=60)
        self.assertEqual(file_state(s.settings_path), before, "Exit on the splash wrote the settings")
        self.assertEqual(s.server.requests("/pathlark/pointers/welcome.html"), [], "the frame was loaded")

    def test_ok_loads_the_frame_and_its_welcome_page(self):
        s = self.session()
        proc = s.start()
        s.click_splash("ok")
        frame = wait_until(lambda: s.frame(proc), 60, what="the main frame (no tray: it stays in sight)")
        self.assertEqual(s.display.name_of(frame), "Pathlark")
        s.server.wait_request("/pathlark/pointers/welcome.html")
        self.assertTrue(s.alive())

    def test_closed_by_the_window_manager_acts_as_exit(self):
        for when in ("before its buttons show", "with its buttons shown"):
            with self.subTest(when=when):
                s = self.session()
                before = file_state(s.settings_path)
                proc = s.start()
                splash = wait_until(lambda: s.splash(proc), 60, what="the splash window")
                if when == "with its buttons shown":
                    self.__dict__.pop("_first_level", None)
                    wait_until(lambda: s.alive(proc) and self._buttons_drawn(s, splash), 20, interval=0.3,
                               what="the splash's buttons")
                # What Alt+F4 and a task bar's close do; pressed again, as a
                # person would, while the splash is still there (a window
                # just mapped may not have the focus for the first press).
                def closed():
                    if not s.alive(proc):
                        return True
                    if s.splash(proc):
                        s.display.close_window(s.splash(proc))
                    return False

                wait_until(closed, 60, interval=1.0, what="the program to end after its splash was closed")
                s.wait_exit(proc, timeout=60)
                self.assertEqual(file_state(s.settings_path), before)
                self.assertEqual(s.display.windows(pid=proc.pid, visible=False), [], "windows left behind")

    @staticmethod
    def _button_area(s, splash):
        x, y, _, _ = s.display.geometry(splash)
        dx, dy = s.SPLASH_BUTTONS["ok"]
        return (x + dx - 20, y + dy - 8, 40, 16)

    def _buttons_drawn(self, s, splash):
        # The buttons show when the picture under the OK button's place changes.
        level = mean_level(s.shot("splash-buttons"), self._button_area(s, splash))
        if not hasattr(self, "_first_level"):
            self._first_level = level
        return abs(level - self._first_level) > 0.02


class Exit(Journey):
    def test_file_exit_leaves_no_process(self):
        s = self.session()
        news = s.server.page("/news.html", "News Page")
        s.write_settings({"Startup": {"c1": "1", "sone": news}})
        proc = s.start()
        s.pass_splash(proc)
        s.server.wait_request("/news.html")  # a web view runs: its helper processes too
        frame = wait_until(lambda: s.frame(proc), 60, what="the main frame")
        s.display.activate(frame)
        s.display.key("alt+f", "x")
        s.wait_exit(proc, timeout=60)  # also: no QtWebEngineProcess left in its group
        self.assertEqual([f for f in os.listdir(s.runtime) if f.endswith(".lock")], [], "a lock left behind")


class SecondInstance(Journey):
    def start_second(self, s):
        proc = s.start()
        s.click_splash("ok", proc)
        box = s.window("Already running", proc=proc, timeout=60)
        s.display.activate(box)
        return proc, box

    def test_no_ends_the_new_one_and_leaves_the_first(self):
        s = self.session()
        s.start_to_frame()
        first = s.program
        first_frame = s.frame(first)
        second, box = self.start_second(s)
        s.display.key("Return")  # No is the default answer
        s.wait_exit(second, timeout=60)
        self.assertTrue(s.alive(first))
        self.assertEqual(s.frame(first), first_frame)
        self.assertEqual(s.display.name_of(first_frame), "Pathlark")

    def test_yes_lets_both_run(self):
        s = self.session()
        s.start_to_frame()
        first = s.program
        second, box = self.start_second(s)
        s.display.key("alt+y")
        wait_until(lambda: s.frame(second), 60, what="the second instance's frame")
        self.assertTrue(s.alive(first) and s.alive(second))
        self.assertTrue(s.frame(first))

    def test_an_instance_that_went_on_still_counts_when_the_first_ends(self):
        s = self.session()
        s.start_to_frame()
        a = s.program
        b, box = self.start_second(s)
        s.display.key("alt+y")
        wait_until(lambda: s.frame(b), 60, what="B's frame")
        frame_a = s.frame(a)
        s.display.activate(frame_a)
        s.display.key("alt+f", "x")
        s.wait_exit(a, timeout=60)
        self.assertTrue(s.alive(b))
        c, box = self.start_second(s)  # C must be asked: B still runs
        s.display.key("Return")
        s.wait_exit(c, timeout=60)
        self.assertTrue(s.alive(b))


def refuse_writes(path):
    """Makes a file unwritable for this user. Root writes whatever the
    permission bits say, but not into a file marked immutable."""
    if os.geteuid() == 0:
        marked = subprocess.run(["chattr", "+i", path], capture_output=True, text=True)
        if marked.returncode != 0:
            raise unittest.SkipTest(f"root writes any file, and this file system cannot mark one immutable: "
                                    f"{marked.stderr.strip()}")
    else:
        os.chmod(path, 0o444)
        os.chmod(os.path.dirname(path), 0o555)


def allow_writes(path):
    if os.geteuid() == 0:
        subprocess.run(["chattr", "-i", path], capture_output=True)
    else:
        os.chmod(os.path.dirname(path), 0o755)
        os.chmod(path, 0o644)


# The first category button ("Business") and the text under its icon, from the frame's inside.
BUSINESS_TEXT = (51 - 30, 50 + 12, 60, 16)


class SettingsNotSaved(Journey):
    def save_captions(self, s, first_text=None):
        """Options > Configure Tooltips, a new text for the first button if given, then Save."""
        s.display.activate(s.frame())
        s.display.key("alt+o", "t")
        dialog = s.window("Toolbar Captions")
        s.display.activate(dialog)
        if first_text is not None:
            s.display.key("ctrl+a")
            s.display.type(first_text)
        s.display.key("alt+s")
        s.gone("Toolbar Captions")

    def test_a_settings_file_it_cannot_write_is_told_and_left_as_it_was(self):
        s = self.session()
        frame = s.start_to_frame()
        ox, oy = s.origin(frame)
        button = (ox + BUSINESS_TEXT[0], oy + BUSINESS_TEXT[1], BUSINESS_TEXT[2], BUSINESS_TEXT[3])
        default = crop_sketch(s.shot("not-saved-default"), button)
        before = file_state(s.settings_path)
        refuse_writes(s.settings_path)
        self.addCleanup(allow_writes, s.settings_path)

        self.save_captions(s, "Money")
        logged = f"Buts/tsone was not saved to {s.settings_path}: the file is read-only"
        wait_until(lambda: logged in s.program_log(), 10, what="the reason in the program's log")
        # The button took the text all the same, and the program goes on.
        wait_until(lambda: crop_sketch(s.shot("not-saved-told"), button) != default, 10, interval=0.3,
                   what="the button's new text")
        self.assertTrue(s.alive())
        self.assertEqual(file_state(s.settings_path), before, "the settings file was changed")

        # Once the file can be written, the next save writes what the program kept meanwhile.
        allow_writes(s.settings_path)
        self.save_captions(s)
        wait_until(lambda: s.settings().get("Buts", {}).get("tsone") == "Money", 10,
                   what="the kept text in the settings file")
        self.assertTrue(s.alive())


class OddSettingsFile(Journey):
    def test_a_fifo_or_a_huge_file_as_settings_starts_the_program_and_stays(self):
        # Under the settings file's name: a FIFO, which held the program in
        # its open() before any window, or 5 GB that take no room on disk.
        for kind in ("FIFO", "5 GB"):
            with self.subTest(kind=kind):
                s = self.session()
                os.remove(s.settings_path)
                if kind == "FIFO":
                    os.mkfifo(s.settings_path)
                else:
                    with open(s.settings_path, "wb") as out:
                        out.write(b"[Startup]\nShow%20Tips%20at%20Startup=0\n")
                        out.truncate(5 << 30)
                before = os.stat(s.settings_path)
                # The defaults open the start-up pages on real sites: the
                # page server takes them as a proxy and refuses them.
                frame = s.start_to_frame(s.offline_env())
                # Why, in the status panel's note; the whole of it in the log.
                s.shot(f"odd-settings-{kind.replace(' ', '')}")
                self.assertIn("pathlark.settings: The settings file", s.program_log())
                s.display.activate(frame)
                s.display.key("ctrl+q")
                s.wait_exit(timeout=60)
                after = os.stat(s.settings_path)
                self.assertEqual(stat.S_IFMT(after.st_mode), stat.S_IFMT(before.st_mode))
                self.assertEqual((after.st_size, after.st_mtime_ns), (before.st_size, before.st_mtime_ns))


if __name__ == "__main__":
    unittest.main()
