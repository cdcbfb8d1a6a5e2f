# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the program's extras: a download saved whole through the
save dialog, a launcher starting a real program, and the Navigator window with
the window switcher that leads back from it."""

import os
import stat
import unittest

from harness import (browse, colour_share, crop_pixels, loaded_page, program_window, region_of_colour, wait_until,
                     wait_loaded)
from journey import Journey


def start(s):
    frame = s.start_to_frame()
    s.display.xdotool("windowsize", str(frame), "1200", "900")
    s.display.xdotool("windowmove", str(frame), "40", "30")
    wait_until(lambda: s.display.geometry(frame)[2:] == (1200, 900), what="the frame at its size")
    return frame


class Download(Journey):
    def test_a_download_is_saved_whole(self):
        s = self.session()
        data = bytes((i * 7919 + i // 251) % 256 for i in range(3 * 1024 * 1024 + 17))
        url = s.server.raw("/files/report.bin", data, "application/octet-stream",
                           {"Content-Disposition": 'attachment; filename="report.bin"'})
        start(s)
        s.menu("alt+f", "n")
        s.server.wait_request("/home.html")
        browse(s, url)
        program_window(s, "Save Download As")
        target = os.path.join(s.home, "saved report.bin")
        s.display.key("ctrl+a")
        s.display.type(target)
        s.display.key("Return")
        s.gone("Save Download As")

        def whole():
            if not os.path.exists(target) or os.path.getsize(target) != len(data):
                return False
            with open(target, "rb") as f:
                return f.read() == data

        wait_until(whole, what="the saved file with every byte")


class Launcher(Journey):
    def test_word_processor_item_starts_the_saved_program(self):
        s = self.session()
        marker = os.path.join(s.root, "started.txt")
        script = os.path.join(s.root, "word-processor.sh")
        with open(script, "w") as out:
            out.write(f'#!/bin/sh\n{{ echo "$0"; for a in "$@"; do echo "arg:$a"; done; }} > "{marker}.tmp"\n'
                      f'mv "{marker}.tmp" "{marker}"\n')
        os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)
        start(s)
        s.menu("alt+i", "o")  # Intranet > Options
        program_window(s, "Intranet applications settings.")
        s.display.type(f"{script} letter.doc")  # the Word Processor box has the focus
        s.display.key("alt+s")
        s.gone("Intranet applications settings.")
        wait_until(lambda: s.settings().get("Startup", {}).get("Word") == f"{script} letter.doc",
                   what="the saved command in the settings file")
        self.assertFalse(os.path.exists(marker))
        s.menu("alt+i", "w")  # Load Word Processor
        wait_until(lambda: os.path.exists(marker), what="the started program's marker file")
        with open(marker) as f:
            self.assertEqual(f.read().splitlines(), [script, "arg:letter.doc"])


# From the frame's corner as the window system reports it; measured on a screenshot.
SWITCHER_NEWS = (109, 237)  # the switcher's second button
SWITCHER_AREA = (60, 220, 1100, 600)  # inside the area a maximized window fills


# The Navigator window's close box, from the corner of the page it shows; measured on a screenshot.
NAVIGATOR_CLOSE_BOX = (-11, -51)
RED, GREEN = "#ff0000", "#00ff80"


def coloured(colour):
    return f"<style>html,body{{margin:0;height:100%;background:{colour}}}</style>"


class NavigatorAndSwitcher(Journey):
    def start_with_a_news_window(self, s):
        """The frame with the News window on a red page, the Navigator's start page green."""
        s.write_settings({"Startup": {"c1": "1", "sone": s.server.page("/red.html", "Red", coloured(RED))}})
        s.server.page("/home.html", "Home", coloured(GREEN))
        frame = start(s)
        s.server.wait_shown("/red.html")
        return frame

    def settled_red(self, s, name):
        """Where the red page shows, once the screen has stopped changing, and the picture."""
        seen = []

        def settled():
            s.display.xdotool("mousemove", "5", "995")  # no button under the pointer lit up
            shot = s.shot(name)
            seen.append(region_of_colour(shot, RED))
            return len(seen) >= 2 and seen[-1] and seen[-1] == seen[-2] and (seen[-1], shot)

        return wait_until(settled, 20, interval=0.3, what=f"the red page to settle ({name})")

    def test_closing_the_navigator_leaves_the_bars_as_they_were(self):
        s = self.session()
        frame = self.start_with_a_news_window(s)
        fx, fy, fw, _ = s.display.geometry(frame)
        red, shot = self.settled_red(s, "navigator-before")
        # The menu bar and the three bands down to the News window's title bar.
        bars = (fx, fy, fw, red[1] - fy - 30)
        before = crop_pixels(shot, bars)
        s.menu("alt+s", "n")  # Surfing > Load Navigator Window: the frame's bars hide
        s.server.wait_shown("/home.html")
        wait_until(lambda: region_of_colour(s.shot("navigator-open"), GREEN), 20, interval=0.3,
                   what="the Navigator's page")
        self.assertLess(region_of_colour(s.shot("navigator-open"), RED)[1], red[1], "the bars did not hide")

        # One click on the close box, found from the page once it has stopped
        # moving, must be taken: a user clicks once.
        seen = []

        def page_settled():
            seen.append(region_of_colour(s.shot("navigator-closing"), GREEN))
            return len(seen) >= 2 and seen[-1] and seen[-1] == seen[-2] and seen[-1]

        page = wait_until(page_settled, 20, interval=0.3, what="the Navigator window to settle")
        s.display.click(page[0] + page[2] + NAVIGATOR_CLOSE_BOX[0], page[1] + NAVIGATOR_CLOSE_BOX[1])
        wait_until(lambda: not region_of_colour(s.shot("navigator-closing"), GREEN), 10, interval=0.3,
                   what="the Navigator window to close by one click on its close box")
        after, shot = self.settled_red(s, "navigator-after")
        self.assertEqual(after, red, "the News window moved: a strip was left above the Go band")
        self.assertEqual(crop_pixels(shot, bars), before, "the bars are not drawn as before the Navigator")

    def test_the_hidden_switcher_leaves_the_window_menu(self):
        s = self.session()
        frame = self.start_with_a_news_window(s)

        def window_menu_height(name):
            s.display.activate(frame)
            s.display.key("alt+w")
            menu = wait_until(lambda: s.popup(), 10, what=f"the Window menu ({name})")
            height = wait_until(lambda: (s.display.geometry(menu) or (0, 0, 0, 0))[3], 10, what="its height")
            s.shot(f"window-menu-{name}")
            s.display.key("Escape")
            wait_until(lambda: not s.popup(), 10, what="the Window menu to close")
            return height

        news_only = window_menu_height("news")
        s.menu("alt+s", "n")
        s.server.wait_shown("/home.html")
        s.menu("alt+n", "b")  # Back to IE Windows: the Navigator closes, the switcher covers the frame
        wait_until(lambda: "Diagnostics" in s.display.name_of(frame), what="the window switcher, maximized")
        with_switcher = window_menu_height("switcher-shown")
        self.assertGreater(with_switcher, news_only, "the shown switcher is not in the Window menu")
        s.display.click(*s.frame_point(*SWITCHER_NEWS))
        wait_until(lambda: "Diagnostics" not in s.display.name_of(frame), what="the switcher to hide")
        self.assertEqual(window_menu_height("switcher-hidden"), news_only,
                         "the hidden switcher is still listed in the Window menu")

    def test_navigator_address_line_then_back_through_the_switcher(self):
        s = self.session()
        elsewhere = loaded_page(s.server, "/nav.html", "Navigated Page", "<p>nav</p>")
        frame = start(s)
        s.menu("alt+s", "n")  # Surfing > Load Navigator Window
        s.server.wait_request("/home.html")  # the Navigator's start page: nothing else asks for it here
        s.menu("alt+g", "l")  # its own Go menu (the frame's own Go is hidden): Open Location
        s.display.type(elsewhere)
        s.display.key("Return")
        wait_loaded(s.server, "/nav.html")

        s.menu("alt+n", "b")  # Navigator > Back to IE Windows: the switcher covers the frame
        wait_until(lambda: "Pathlark Diagnostics Engine (Click here first)" in s.display.name_of(frame),
                   what="the window switcher, maximized")
        requests = len(s.server.requests())
        s.display.click(*s.frame_point(*SWITCHER_NEWS))  # "News & Information"
        wait_until(lambda: "Diagnostics" not in s.display.name_of(frame), what="the switcher to hide")
        # The News window, never opened before, is created empty and maximized
        # over the whole area, without loading a page.
        fx, fy, _, _ = s.display.geometry(frame)
        area = (fx + SWITCHER_AREA[0], fy + SWITCHER_AREA[1], SWITCHER_AREA[2], SWITCHER_AREA[3])
        wait_until(lambda: colour_share(s.shot("switcher-news"), "#ffffff", area) > 0.95,
                   what="an empty window filling the frame's area")
        self.assertEqual(len(s.server.requests()), requests, s.server.requests()[requests:])


if __name__ == "__main__":
    unittest.main()
