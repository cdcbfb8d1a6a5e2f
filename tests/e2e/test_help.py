# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the Help menu's windows: the tip of the day with a tips
file no one should have written, and About with the program's version. Read
from the window list and geometry, the process list and the text a mouse
selection offers other programs."""

import os
import re
import unittest

from harness import dismiss_message, region_of_colour, wait_until
from journey import Journey

TIP = "Pathlark - Tip of the Day"
SOURCE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def project_version():
    with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as f:
        return re.search(r"project\(\s*\w+\s+VERSION\s+([\d.]+)", f.read()).group(1)


def huge(path):
    # One line of 20 MB without a blank: past what a tips file may be.
    with open(path, "wb") as out:
        for _ in range(20):
            out.write(b"y" * (1024 * 1024))


def binary(path):
    with open(path, "wb") as out:
        out.write(bytes((i * 131 + 7) % 256 for i in range(200_000)))


def odd_characters(path):
    lines = [b"\x00\x01\x02 tab\there \x1b[31m escape \x7f",
             b"\xe9\xe8\x80\x9f\xff Latin and Windows letters",
             b"<b>not bold</b> &amp; \xe2\x80\xae right to left override",
             b"z" * 5000,
             b"\r\r\n\n"]
    with open(path, "wb") as out:
        out.write(b"\r\n".join(lines * 3))


def missing(path):
    os.remove(path)


def fifo(path):
    # A pipe that no one writes to: opening it to read waits for ever.
    os.remove(path)
    os.mkfifo(path)


class HostileTips(Journey):
    CASES = {"huge": huge, "binary": binary, "odd characters": odd_characters, "missing": missing,
             "a pipe": fifo}

    def test_the_tip_window_opens_inside_the_screen_whatever_the_file(self):
        for name, make in self.CASES.items():
            with self.subTest(tips=name):
                s = self.session(settings={"Startup": {"Show Tips at Startup": "1"}})
                make(s.store("TIPOFDAY.TXT"))
                s.start()
                s.pass_splash()
                tip = s.window(TIP, timeout=60)
                x, y, w, h = wait_until(lambda: s.display.geometry(tip), 10, what="the tip window's geometry")
                self.assertTrue(x >= 0 and y >= 0 and x + w <= s.screen[0] and y + h <= s.screen[1],
                                f"the tip window is not inside the screen: {(x, y, w, h)}")
                s.shot(f"tips-{name.replace(' ', '-')}")
                # Still answering: Next Tip, then Escape closes it (pressed again
                # while the end of the start-up may still take the focus to the
                # frame), and Exit ends the program.
                s.display.activate(tip)
                s.display.key("alt+n")

                def closed():
                    if not s.display.windows(name="^" + re.escape(TIP) + "$", pid=s.program.pid):
                        return True
                    s.display.activate(tip)
                    s.display.key("Escape")
                    return False

                wait_until(closed, 30, interval=1.0, what="the tip window to close with Escape")
                s.display.activate(s.frame())
                s.display.key("ctrl+q")
                s.wait_exit(timeout=30)


class HelpWindow(Journey):
    def test_help_again_keeps_the_help_windows_caption(self):
        # Each Help asks first, in a message box that takes the focus from
        # the help page; the focus comes back to the page once the window
        # has its caption, and must leave it as it is.
        s = self.session()
        colour = "#c8f0d8"
        s.server.page("/pathlark/help/index.htm", "Help",
                      f"<style>html,body{{margin:0;height:100%;background:{colour}}}</style><p>help</p>")
        s.start_to_frame()
        for n in range(1, 5):
            s.display.key("F1")
            dismiss_message(s)
            s.server.wait_shown("/pathlark/help/index.htm", count=2 * n - 1)  # each F5 shows it too
            wait_until(lambda: s.display.active_window() == s.frame(), 20, what="the frame active again")
            if n == 1:
                # Into the page, so that the focus is the help page's when the next box comes.
                box = wait_until(lambda: (lambda b: b and b[2] > 200 and b)(region_of_colour(s.shot("help"), colour)),
                                 20, interval=0.3, what="the help page on the screen")
                s.display.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
            # F5 reloads the page: by the time it is asked for, the focus that
            # came back with the frame has been handled.
            s.display.key("F5")
            s.server.wait_request("/pathlark/help/index.htm", count=2 * n)
            self.assertEqual(s.display.name_of(s.frame()), "Pathlark - [Pathlark Help Page]", f"Help number {n}")


class About(Journey):
    # Where the version line starts in the About window, from its inner corner.
    VERSION_LINE = (136, 118)

    def test_about_shows_the_program_version(self):
        s = self.session()
        s.start_to_frame()
        s.menu("alt+h", "b")  # Help > About Pathlark
        about = s.window("What About It?")
        s.display.activate(about)
        x, y = s.origin(about)
        # Selected with the mouse, as a user copies it into a question.
        lx, ly = x + self.VERSION_LINE[0], y + self.VERSION_LINE[1]
        s.display.xdotool("mousemove", "--sync", str(lx), str(ly))
        s.display.xdotool("mousedown", "1")
        s.display.xdotool("mousemove", "--sync", str(lx + 120), str(ly))
        s.display.xdotool("mousemove", "--sync", str(lx + 215), str(ly))
        s.display.xdotool("mouseup", "1")
        text = wait_until(lambda: s.display.selection("PRIMARY"), 10, what="the selected version line")
        self.assertEqual(text.strip(), f"Version {project_version()}")
        s.display.key("Return")  # OK
        s.gone("What About It?")


if __name__ == "__main__":
    unittest.main()
