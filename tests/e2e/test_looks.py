# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys about how the program looks: with a dark palette the panels are
dark and the line pictures light, at scale 2 the close cross is drawn at the
screen's resolution, and the sites bar's close cross is a button the keyboard
reaches and presses. Read from screenshots and the settings file."""

import unittest

from harness import program_window, run, wait_until
from journey import Journey

TIP = "Pathlark - Tip of the Day"
INK = "#0B4F6C"  # the dark blue the line pictures are drawn in on a light palette
DARK = {"PATHLARK_COLOR_SCHEME": "dark"}


def lightness(png, box):
    """The mean lightness (0..1) of a box of a screenshot."""
    x, y, w, h = box
    return float(run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray", "-format",
                      "%[fx:mean]", "info:"], timeout=60))


def share_of(png, colour, box, fuzz="8%", blur=False):
    """The share (0..1) of a box's pixels that have the colour; with blur, of the
    box as it would look drawn at half the resolution and blown up."""
    x, y, w, h = box
    scaled = ["-resize", "50%", "-resize", "200%"] if blur else []
    # Everything else black first, so that white already there is not counted.
    return float(run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", *scaled, "-fuzz", fuzz, "-fill", "black",
                      "+opaque", colour, "-fill", "white", "-opaque", colour, "-colorspace", "gray", "-format",
                      "%[fx:mean]", "info:"], timeout=60))


def bright_share(png, box):
    """The share of a box's pixels that are light (as light text and pictures are on a dark palette)."""
    x, y, w, h = box
    return float(run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray", "-threshold",
                      "75%", "-format", "%[fx:mean]", "info:"], timeout=60))


class LooksJourney(Journey):
    def bars_and_editor(self, env):
        """The frame's bars and the bookmark editor's record arrows, each as
        (screenshot, box), after the tip was looked at: (tip, bars, arrows)."""
        s = self.session(width=1920, height=1080)
        s.write_settings({"Startup": {"Show Tips at Startup": "1"}})
        s.start(env)
        s.pass_splash()
        tip = program_window(s, TIP, timeout=60)
        tx, ty, tw, th = wait_until(lambda: s.display.geometry(tip), 10, what="the tip's geometry")
        # The text panel's lower left, below the tip's few lines of text.
        tip_shot = (s.shot("looks-tip"), (tx + 20, ty + th * 2 // 3, tw // 3, 12))
        s.display.key("Escape")
        s.gone(TIP)
        frame = wait_until(lambda: s.frame(), 60, what="the main frame")
        s.display.activate(frame)
        fx, fy, fw, fh = s.display.geometry(frame)
        frame_png = s.shot("looks-frame")
        bars = (frame_png, (fx, fy + 30, fw * 2 // 3, 160))
        workspace = (frame_png, (fx + fw // 3, fy + fh // 2, fw // 3, fh // 4))
        s.display.key("alt+d", "u")  # Edit Bookmark DB
        editor = program_window(s, "Edit Bookmark DB")
        ex, ey, ew, eh = wait_until(lambda: s.display.geometry(editor), 10, what="the editor's geometry")
        # The record arrows' row along the bottom: First and Previous at its left.
        arrows = (s.shot("looks-editor"), (ex + 2, ey + eh - 22, 40, 18))
        return tip_shot, bars, workspace, arrows

    def test_a_dark_palette_darkens_the_panels_and_lightens_the_pictures(self):
        tip, bars, workspace, arrows = self.bars_and_editor(DARK)
        self.assertLess(lightness(*tip), 0.25, "the tip's text panel stays light")
        self.assertLess(lightness(*workspace), 0.25, "the area behind the child windows stays light")
        # No picture keeps the dark blue ink that vanishes on the dark bars (a
        # few pixels where teal fades into the bar come near it; a picture in
        # the ink is ten times as many); the arrows are light.
        self.assertLess(share_of(bars[0], INK, bars[1]), 0.001, "dark blue pictures on the dark bars")
        self.assertEqual(share_of(arrows[0], INK, arrows[1]), 0.0, "dark blue record arrows")
        self.assertGreater(bright_share(*arrows), 0.1, "the record arrows are not light")
        self.assertLess(lightness(*arrows), 0.5, "the record arrows' buttons are not dark")

    def test_a_light_palette_keeps_the_pictures_dark_blue(self):
        # The control of the journey above: the same places, light, with the ink in them.
        tip, bars, workspace, arrows = self.bars_and_editor({})
        self.assertGreater(lightness(*tip), 0.9, "the tip's text panel is not white")
        self.assertGreater(lightness(*workspace), 0.6, "the area behind the child windows is not light grey")
        self.assertGreater(share_of(bars[0], INK, bars[1]), 0.01, "no dark blue pictures on the bars")
        self.assertGreater(share_of(arrows[0], INK, arrows[1]), 0.05, "no dark blue record arrows")

    def close_cross(self, s, frame):
        """The box of the sites bar's close cross: the dark blue at the frame's right end, below the menus."""
        fx, fy, fw, fh = s.display.geometry(frame)
        strip = (fx + fw - 80, fy + 40, 80, fh // 2)
        png = s.shot("looks-close-cross")
        x, y, w, h = strip
        cut = run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fuzz", "8%", "-fill", "black",
                   "+opaque", INK, "-fill", "white", "-opaque", INK, "-format", "%@", "info:"], timeout=60).strip()
        cw, ch, cx, cy = (int(v) for v in cut.replace("x", "+").split("+"))
        return png, (x + cx - 2, y + cy - 2, cw + 4, ch + 4)

    def test_the_close_cross_is_sharp_at_scale_two(self):
        s = self.session(width=1920, height=1080)
        frame = s.start_to_frame(env_extra={"QT_SCALE_FACTOR": "2"})
        png, box = wait_until(lambda: self.close_cross(s, frame), 20, interval=0.5, what="the close cross")
        # Drawn for 16 pixels and blown up, a 2-pixel stroke is 4 pixels of blur;
        # drawn at the screen's resolution its middle is solid ink.
        self.assertGreaterEqual(box[2], 14, f"the cross is small: {box}")
        solid = share_of(png, INK, box)
        blurred = share_of(png, INK, box, blur=True)
        self.assertGreater(solid, 2 * blurred, f"the cross is blurred: {solid:.3f} of its box solid, "
                                               f"{blurred:.3f} at half the resolution")

    def test_the_close_cross_is_reached_and_pressed_by_keyboard(self):
        s = self.session(width=1920, height=1080)
        s.write_settings({"Startup": {"Show Builtins": "1"}})
        frame = s.start_to_frame()
        png, (x, y, w, h) = wait_until(lambda: self.close_cross(s, frame), 20, interval=0.5, what="the close cross")
        # Into the Tools list beside it (its list opened by the click is closed
        # again), then Tab to the cross and press it: Space, and Enter.
        for key in ("space", "Return"):
            s.display.click(x - 60, y + h // 2)
            s.display.key("Escape")
            s.display.key("Tab")
            s.display.key(key)
            wait_until(lambda: s.settings().get("Startup", {}).get("Show Builtins") == "0", 10,
                       what=f"{key} on the cross to hide the sites bar")
            wait_until(lambda: share_of(s.shot("looks-bar-hidden"), INK, (x, y, w, h)) == 0.0, 10,
                       what=f"the cross to go after {key}")
            s.menu("alt+t", "b")  # Toolbars > Built-in Sites: back again
            wait_until(lambda: s.settings()["Startup"].get("Show Builtins") == "1", 10,
                       what="the sites bar to come back")
            wait_until(lambda: share_of(s.shot("looks-bar-back"), INK, (x, y, w, h)) > 0, 10,
                       what="the cross to show again")


if __name__ == "__main__":
    unittest.main()
