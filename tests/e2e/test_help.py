"""Journeys through the Help menu's windows: the tip of the day with a tips
file no one should have written, and About with the program's version. Read
from the window list and geometry, the process list and the text a mouse
selection offers other programs."""

import os
import re
import unittest

from harness import wait_until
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
