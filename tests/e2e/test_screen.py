# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys about fitting the screen: the frame at its first start on common
screens, with its windows and panels inside it, coming back where the user
left it, the frame and its dialogs at a large scale, and the tip of the day
and message boxes opening where the user looks. Read from window geometry
(xwininfo), window properties (xprop), the settings file and screenshots."""

import re
import unittest

from harness import region_of_colour, run, wait_until
from journey import Journey

TIP = "Pathlark - Tip of the Day"
GREY = "#c0c0c0"  # the frame's inner area
# The seven start-up pages, each a page of one colour: (address key, on/off key, colour).
STARTUP_PAGES = {
    "Business": ("sthree", "c3", "#ff0000"), "News": ("sone", "c1", "#00c000"), "Tool": ("stwo", "c2", "#0000ff"),
    "Search": ("sfour", "c4", "#c0c000"), "Sift": ("scool", "c6", "#00c0c0"), "Comic": ("sfive", "c5", "#c000c0"),
    "BRintranet": ("snine", "c99", "#ff8000"),
}


def seven_pages(s):
    startup = {}
    for name, (address, check, colour) in STARTUP_PAGES.items():
        startup[address] = s.server.page(f"/{name}.html", name,
                                         f"<style>html,body{{margin:0;height:100%;background:{colour}}}</style>")
        startup[check] = "1"
    return startup


def stacking(s):
    """The program's top-level windows as the window manager stacks them, bottom first."""
    out = run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=s.display.env)
    return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]


def transient_for(s, window):
    out = run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"], env=s.display.env)
    match = re.search(r"window id # (0x[0-9a-f]+)", out)
    return int(match.group(1), 16) if match else None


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


def greeting_ink(png, box):
    """How many pixels of the welcome page's text are dark, counted right of its yellow left edge (so that
    no picture of the toolbar beside it counts), along that edge, in a box of a screenshot."""
    x0, y0, w, h = box
    edge = run(["convert", png, "-crop", f"{w}x{h}+{x0}+{y0}", "+repage", "-fuzz", "8%", "-fill", "black", "+opaque",
                "#F5B700", "-fill", "white", "-opaque", "#F5B700", "-format", "%@", "info:"], timeout=60).strip()
    match = re.match(r"(\d+)x(\d+)\+(\d+)\+(\d+)", edge)
    if not match or int(match.group(2)) < 10:
        return 0
    ew, eh, ex, ey = (int(v) for v in match.groups())
    left, top = x0 + ex + ew, y0 + ey
    width = x0 + w - left
    light = run(["convert", png, "-crop", f"{width}x{eh}+{left}+{top}", "+repage", "-colorspace", "gray", "-threshold",
                 "47%", "-format", "%[fx:mean]", "info:"], timeout=60)
    return round((1 - float(light)) * width * eh)


def inner_area(png, frame):
    """The frame's inner area while no window covers it: the longest run of its grey down the middle of the
    frame, and across the middle of that run; (x, y, w, h)."""
    x, y, w, h = frame

    def longest(px, py, length, across):
        size = f"{length}x1" if across else f"1x{length}"
        out = run(["convert", png, "-crop", f"{size}+{px}+{py}", "+repage", "-depth", "8", "txt:-"], timeout=60)
        grey = [("#C0C0C0" in line.upper()) for line in out.splitlines()[1:]]
        best, start = (0, 0), None
        for i, g in enumerate(grey + [False]):
            if g and start is None:
                start = i
            elif not g and start is not None:
                best = max(best, (i - start, start))
                start = None
        return best[1], best[0]

    top, height = longest(x + w // 2, y, h, False)
    left, width = longest(x, y + top + height // 2, w, True)
    return (x + left, y + top, width, height)


class FirstStart(Journey):
    def test_the_frame_opens_centred_with_its_windows_and_panels_inside(self):
        for width, height in ((1920, 1080), (1366, 768)):
            with self.subTest(screen=f"{width}x{height}"):
                # With no window in it: the inner area at its first size, and
                # with the lookup panel and Additional Sites both open, still
                # room for the windows to work in.
                s = self.session(width=width, height=height)
                frame = s.start_to_frame()
                box = wait_until(lambda: s.display.geometry(frame), 10, what="the frame's geometry")
                x, y, w, h = box
                # Inside the screen with its title bar, and in its middle (the
                # title bar above makes the inside sit a little low).
                self.assertTrue(x >= 0 and y >= 20 and x + w <= width and y + h <= height, box)
                self.assertLessEqual(abs(x + w / 2 - width / 2), 4, box)
                self.assertLessEqual(abs(y + h / 2 - height / 2), 24, box)
                area = wait_until(lambda: (lambda a: a[3] > 100 and a)(
                    inner_area(s.shot(f"inner-area-{width}x{height}"), box)), 20, interval=0.3,
                    what="the inner area")
                self.assertGreaterEqual(area[2], 612, f"the inner area is narrower than its first size: {area}")
                self.assertGreaterEqual(area[3], 528, f"the inner area is lower than its first size: {area}")
                s.display.activate(frame)
                s.display.key("alt+d", "s")
                s.display.activate(frame)
                s.display.key("alt+o", "a")
                left = wait_until(lambda: (lambda a: a[3] < area[3] - 200 and a)(
                    inner_area(s.shot(f"both-panels-{width}x{height}"), box)), 20, interval=0.3,
                    what="the two panels to open")
                self.assertGreaterEqual(left[3], 150, f"the inner area left beside both panels: {left}")
                self.assertEqual(s.display.geometry(frame), box, "the panels moved or resized the frame")
                s.close()

                # The seven start-up windows: each lies inside that area, its
                # page ending short of the area's edges where its border is.
                s = self.session(width=width, height=height)
                s.write_settings({"Startup": seven_pages(s)})
                frame = s.start_to_frame()
                for name in STARTUP_PAGES:
                    s.server.wait_shown(f"/{name}.html", timeout=60)
                self.assertEqual(wait_until(lambda: s.display.geometry(frame), 10, what="the frame"), box)

                def pages():
                    shot = s.shot(f"first-start-{width}x{height}")
                    found = {name: region_of_colour(shot, colour, fuzz="1%")
                             for name, (_, _, colour) in STARTUP_PAGES.items()}
                    return found["Business"] and found

                for name, page in wait_until(pages, 20, interval=0.5, what="the start-up pages drawn").items():
                    if page is None:
                        continue  # behind the others
                    self.assertTrue(area[0] <= page[0] and page[0] + page[2] < area[0] + area[2]
                                    and area[1] <= page[1] and page[1] + page[3] < area[1] + area[3],
                                    f"the {name} window reaches past the inner area {area}: {page}")


class KeptPlace(Journey):
    def exit(self, s, frame):
        s.display.activate(frame)
        s.display.key("alt+f", "x")
        s.wait_exit()

    def test_the_frame_comes_back_where_it_was_left(self):
        s = self.session(width=1920, height=1080)
        frame = s.start_to_frame()
        s.display.xdotool("windowsize", str(frame), "900", "650")
        s.display.xdotool("windowmove", str(frame), "100", "80")
        moved = wait_until(lambda: (lambda g: g and g[2:] == (900, 650) and g[:2] != (0, 0) and g)(
            s.display.geometry(frame)), 10, what="the frame at its new size")
        self.exit(s, frame)
        kept = s.settings().get("Frame", {})
        self.assertEqual((int(kept["Left"]), int(kept["Top"]), int(kept["Width"]), int(kept["Height"])), moved)
        self.assertEqual(kept["Maximized"], "0")

        frame = s.start_to_frame()
        self.assertEqual(wait_until(lambda: s.display.geometry(frame), 10, what="the frame"), moved)
        # Maximised with the window manager's key, it comes back maximised,
        # and un-maximised it takes the place it had before.
        s.display.activate(frame)
        s.display.key("alt+F10")
        wait_until(lambda: s.display.geometry(frame)[2] == 1920, 10, what="the frame maximised")
        self.exit(s, frame)
        kept = s.settings().get("Frame", {})
        self.assertEqual(kept["Maximized"], "1")
        self.assertEqual((int(kept["Left"]), int(kept["Top"]), int(kept["Width"]), int(kept["Height"])), moved)
        frame = s.start_to_frame()
        wait_until(lambda: s.display.geometry(frame)[2] == 1920, 10, what="the frame maximised again")
        s.display.activate(frame)
        s.display.key("alt+F10")
        wait_until(lambda: s.display.geometry(frame) == moved, 10, what="the frame back at its kept place")

    def test_a_place_left_on_another_screen_comes_back_on_this_one(self):
        cases = {"off the screen": {"Left": "2600", "Top": "1500", "Width": "900", "Height": "650"},
                 "from a larger screen": {"Left": "0", "Top": "0", "Width": "1880", "Height": "1020"},
                 "damaged": {"Left": "100", "Top": "eighty", "Width": "900", "Height": "650"}}
        for name, place in cases.items():
            with self.subTest(place=name):
                s = self.session(width=1366, height=768, settings={"Frame": place})
                frame = s.start_to_frame()
                x, y, w, h = wait_until(lambda: s.display.geometry(frame), 10, what="the frame's geometry")
                self.assertTrue(x >= 0 and y >= 20 and x + w <= 1366 and y + h <= 768, (x, y, w, h))
                if name == "off the screen":
                    self.assertEqual((w, h), (900, 650))
                s.shot(f"kept-place-{name.replace(' ', '-')}")


class TipOverTheFrame(Journey):
    def test_the_tip_opens_over_the_frame_and_takes_the_keys(self):
        for tray in (False, True):
            with self.subTest(start="into the tray" if tray else "with the frame in sight"):
                s = self.session(tray=tray, width=1366, height=768,
                                 settings={"Startup": {"Show Tips at Startup": "1"}})
                proc = s.start()
                s.click_splash("ok", proc)
                tip = s.window(TIP, timeout=60)
                tx, ty, tw, th = wait_until(lambda: s.display.geometry(tip), 10, what="the tip's geometry")
                # Keys typed at once go to the tip: its "&Show Tips at Startup"
                # box is cleared and saved (with the frame's keys, Alt+S would
                # open the Surfing menu instead).
                s.display.key("alt+s")
                wait_until(lambda: s.settings().get("Startup", {}).get("Show Tips at Startup") == "0", 10,
                           what="the tip's check box cleared by the keys typed after start-up")
                if tray:
                    # The frame waits in the tray, to show in the middle of the screen.
                    self.assertIsNone(s.frame(proc))
                    self.assertLessEqual(abs(tx + tw / 2 - 683), 4, (tx, ty, tw, th))
                    icon = wait_until(lambda: s.tray_icon(proc), 60, what="the icon in the notification area")
                    s.display.click(*s.centre(icon), repeat=2)
                frame = wait_until(lambda: s.frame(proc), 30, what="the frame")
                fx, fy, fw, fh = wait_until(lambda: s.display.geometry(frame), 10, what="the frame's geometry")
                self.assertLessEqual(abs((tx + tw / 2) - (fx + fw / 2)), 4, "the tip is not over the frame's middle")
                self.assertLessEqual(abs((ty + th / 2) - (fy + fh / 2)), 4, "the tip is not over the frame's middle")
                # A window of the frame's, kept in front of it, also once the frame is maximised.
                wait_until(lambda: transient_for(s, tip) == frame, 10, what="the tip to belong to the frame")
                s.display.activate(frame)
                s.display.key("alt+F10")
                wait_until(lambda: s.display.geometry(frame)[2] == 1366, 10, what="the frame maximised")
                order = stacking(s)
                self.assertGreater(order.index(tip), order.index(frame), "the frame covers the tip")
                s.display.activate(tip)
                s.display.key("Escape")
                s.gone(TIP)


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

    def welcome_ink(self, width, height, env):
        """The dark text of the program's own welcome page in its strip, on a screen of a size, with the
        frame as the first start leaves it."""
        s = self.session(width=width, height=height)
        s.write_settings({"Web": {"Server": ""}})
        frame = s.start_to_frame(env_extra=env)
        fx, fy, fw, _ = wait_until(lambda: s.display.geometry(frame), 10, what="the frame's geometry")
        seen = []

        def steady():
            # Once the page has laid its words out: two pictures alike.
            box = (fx + fw * 3 // 5, fy, fw * 2 // 5, 200)
            png = s.shot("welcome-strip-ink")
            page = dict(welcome_strip(png, box), ink=greeting_ink(png, box))
            seen.append(page)
            return page["ink"] > 50 and len(seen) > 1 and seen[-2] == page and page

        page = wait_until(steady, 30, interval=0.5, what="the welcome page's words in its strip")
        s.close()
        return page

    def test_the_welcome_strip_shows_its_whole_greeting_on_every_screen(self):
        # On the large screen the strip has room for the greeting on one line; on the small one it has
        # less, and shows the same words (as much ink), not a part of them, and none past its edge.
        for scale in ({}, {"QT_SCALE_FACTOR": "2"}, {"QT_FONT_DPI": "144"}):
            with self.subTest(scale=scale):
                roomy = self.welcome_ink(1920, 1080, scale)
                small = self.welcome_ink(1366, 768, scale)
                self.assertGreater(small["ink"], 0.85 * roomy["ink"],
                                   f"part of the greeting is missing: {small['ink']} dark pixels, {roomy['ink']} "
                                   f"with room")
                self.assertEqual(small["dark_at_edge"], 0, "the words run on to the strip's edge")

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
