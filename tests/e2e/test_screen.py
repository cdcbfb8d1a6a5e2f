"""Journeys about fitting the screen: the frame and its dialogs at a large
scale, and message boxes opening where the user looks."""

import unittest

import re

from harness import run, wait_until
from journey import Journey


def welcome_strip(png, box):
    """Where the welcome page shows in a box of a screenshot (its pale blue-white, set apart from the grey
    of the bars by more blue than red), and how many of its pixels are dark text, in all and in its last
    four columns on the right, where a word cut by the frame's edge would run out."""
    x0, y0, w, h = box
    out = run(["convert", png, "-crop", f"{w}x{h}+{x0}+{y0}", "+repage", "-depth", "8", "txt:-"], timeout=60)
    pixels = {}
    for line in out.splitlines()[1:]:
        m = re.match(r"(\d+),(\d+): \((\d+),(\d+),(\d+)", line)
        if m:
            x, y, r, g, b = map(int, m.groups())
            pixels[(x, y)] = (r, g, b)
    page = [(x, y) for (x, y), (r, g, b) in pixels.items() if b - r >= 6 and r > 200]
    if not page:
        return {"pixels": 0, "dark": 0}
    left, right = min(x for x, _ in page), max(x for x, _ in page)
    top, bottom = min(y for _, y in page), max(y for _, y in page)
    dark = [(x, y) for (x, y), rgb in pixels.items() if left <= x <= right and top <= y <= bottom and max(rgb) < 120]
    return {"pixels": len(page), "dark": len(dark), "right": x0 + right,
            "dark_at_edge": sum(1 for x, _ in dark if x > right - 4)}


class ScreenFit(Journey):
    def assert_inside(self, s, window, what):
        x, y, w, h = wait_until(lambda: s.display.geometry(window), 10, what=f"{what}'s geometry")
        self.assertGreaterEqual(x, 0, f"{what} starts left of the screen: {(x, y, w, h)}")
        self.assertGreaterEqual(y, 0, f"{what} starts above the screen: {(x, y, w, h)}")
        self.assertLessEqual(x + w, s.screen[0], f"{what} ends right of the screen: {(x, y, w, h)}")
        self.assertLessEqual(y + h, s.screen[1], f"{what} ends below the screen: {(x, y, w, h)}")

    def test_the_frame_fits_a_small_screen_at_scale_two(self):
        s = self.session(width=1920, height=1080)
        frame = s.start_to_frame(env_extra={"QT_SCALE_FACTOR": "2"})
        self.assert_inside(s, frame, "the frame")
        s.shot("frame-scale-2")

    def test_the_welcome_strip_keeps_its_words_inside_the_frame_at_scale_two(self):
        # The program's own welcome page, as it ships, in the strip beside the category buttons.
        s = self.session(width=1920, height=1080)
        s.write_settings({"Web": {"Server": ""}})
        frame = s.start_to_frame(env_extra={"QT_SCALE_FACTOR": "2"})
        fx, fy, fw, _ = wait_until(lambda: s.display.geometry(frame), 10, what="the frame's geometry")

        def strip():
            # The strip lies in the right part of the top band.
            page = welcome_strip(s.shot("welcome-strip-scale-2"), (fx + fw * 3 // 5, fy, fw * 2 // 5, 200))
            return page["pixels"] > 2000 and page["dark"] > 50 and page

        page = wait_until(strip, 30, interval=0.5, what="the welcome page's words in its strip")
        self.assertEqual(page["dark_at_edge"], 0,
                         f"the words run on to the strip's edge at the frame's side ({page['right']} of {fx + fw})")

    def test_the_frame_fits_with_large_fonts(self):
        s = self.session(width=1600, height=1000)
        frame = s.start_to_frame(env_extra={"QT_FONT_DPI": "144"})
        self.assert_inside(s, frame, "the frame")
        s.shot("frame-dpi-144")

    def test_the_already_running_box_opens_centred(self):
        s = self.session()
        first = s.start()
        s.pass_splash(first)
        wait_until(lambda: s.frame(first), 60, what="the first instance's frame")
        second = s.start()
        s.pass_splash(second)
        box = s.window("Already running", proc=second, timeout=60)
        x, y, w, h = wait_until(lambda: s.display.geometry(box), 10, what="the box's geometry")
        cx, cy = x + w / 2, y + h / 2
        self.assertLess(abs(cx - s.screen[0] / 2), s.screen[0] * 0.1, f"box not centred: {(x, y, w, h)}")
        self.assertLess(abs(cy - s.screen[1] / 2), s.screen[1] * 0.1, f"box not centred: {(x, y, w, h)}")
        s.display.activate(box)
        s.display.key("alt+n")  # No: the new instance ends, the first runs on
        s.wait_exit(second)
        self.assertTrue(s.alive(first))


if __name__ == "__main__":
    unittest.main()
