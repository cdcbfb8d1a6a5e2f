"""Journeys about fitting the screen: the frame and its dialogs at a large
scale, and message boxes opening where the user looks."""

import unittest

from harness import wait_until
from journey import Journey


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
