# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the site directory: the category toolbar's buttons, a
catalogue entry, the Startup Options and Toolbar Captions dialogs kept across a
restart, and those fixed-size dialogs under the pointer. Read from the page
server's log (loopback pages, and the refused requests beyond loopback), the
settings file, window geometry and screenshots."""

import re
import unittest

from harness import crop_pixels, crop_sketch, differing_cells, region_of_colour, run, wait_until
from journey import Journey

# Start-up rows: (address key, on/off key, page colour), and the toolbar button
# (offset from the frame's inside) that shows the same window.
PAGES = {
    "Business": ("sthree", "c3", "#ff0000", 51),
    "News": ("sone", "c1", "#00c000", 105),
    "Tool": ("stwo", "c2", "#0000ff", 153),
    "Search": ("sfour", "c4", "#c0c000", 213),
    "Sift": ("scool", "c6", "#00c0c0", 289),
    "Comic": ("sfive", "c5", "#c000c0", 367),
    "BRintranet": ("snine", "c99", "#ff8000", 418),
}
BUTTON_ROW = 50
ICQ_BUTTON = 468
NAVIGATOR_BUTTON = 508
FINANCE_LIST = (103, 105)


def mean_level(png, box):
    x, y, w, h = box
    return float(run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray", "-format",
                      "%[fx:mean]", "info:"], timeout=60).strip())


def xwin_size(s, window):
    out = run(["xwininfo", "-id", str(window)], env=s.display.env)
    return (int(re.search(r"Width:\s+(\d+)", out).group(1)), int(re.search(r"Height:\s+(\d+)", out).group(1)))


class CategoryToolbar(Journey):
    def test_each_button_shows_its_window_on_its_page(self):
        s = self.session()
        startup = {}
        for name, (address, check, colour, _) in PAGES.items():
            startup[address] = s.server.page(f"/{name}.html", name,
                                             f"<style>html,body{{margin:0;height:100%;background:{colour}}}</style>")
            startup[check] = "1"
        s.write_settings({"Startup": startup})
        frame = s.start_to_frame(s.offline_env())
        for name in PAGES:
            s.server.wait_request(f"/{name}.html")
        s.display.xdotool("windowsize", str(frame), "1000", "800")
        ox, oy = s.origin(frame)
        for name, (_, _, colour, dx) in PAGES.items():
            with self.subTest(button=name):
                s.display.click(ox + dx, oy + BUTTON_ROW)
                # Shown maximized: its page fills the frame's inner area.
                wait_until(lambda: (lambda box: box and box[2] > 600 and box[3] > 300 and box)(
                    region_of_colour(s.shot(f"button-{name}"), colour)), 20, interval=0.3,
                    what=f"the {name} window maximized on its page")
        # ICQ: its window loads its messenger site (refused here: nothing leaves the machine).
        s.display.click(ox + ICQ_BUTTON, oy + BUTTON_ROW)
        s.server.wait_proxied("web.telegram.org")
        # Navigator: its window opens in the frame (the frame's title names the maximized child).
        s.display.click(ox + NAVIGATOR_BUTTON, oy + BUTTON_ROW)
        wait_until(lambda: "Navigator" in s.display.name_of(frame) or
                   s.display.windows(name="Navigator", pid=s.program.pid), 20,
                   what=f"the Navigator window (frame: {s.display.name_of(frame)!r})")

    def test_a_catalogue_entry_opens_its_site_in_the_category_window(self):
        s = self.session()
        frame = s.start_to_frame(s.offline_env())
        ox, oy = s.origin(frame)
        s.display.click(ox + FINANCE_LIST[0], oy + FINANCE_LIST[1])
        s.display.type("Bloomberg")
        s.display.key("Return")
        s.server.wait_proxied("www.bloomberg.com")
        # The Business window came to the front, maximized: its (error) page covers the frame's
        # grey inner area.
        wait_until(lambda: (lambda box: box and box[2] > 450 and box[3] > 350 and box)(
            region_of_colour(s.shot("catalogue-entry"), "#ffffff")), 20, interval=0.3,
            what="the Business window maximized in front")


class OptionsKept(Journey):
    def test_startup_options_are_kept_across_a_restart(self):
        s = self.session()
        news = s.server.page("/my-news.html", "My News")
        frame = s.start_to_frame()
        s.display.activate(frame)
        s.display.key("alt+o", "s")  # Options > Startup Options...
        dialog = s.window("Startup Options")
        s.display.activate(dialog)
        s.display.type(news)        # the first box: "Auto News"
        s.display.key("Tab", "space")  # its check box, off until now
        s.display.key("alt+s")      # &Save
        s.gone("Startup Options")
        startup = wait_until(lambda: (lambda st: st.get("sone") == news and st)(s.settings().get("Startup", {})),
                             10, what="the saved start-up page in the settings file")
        self.assertEqual(startup["c1"], "1")
        self.assertEqual(s.server.requests("/my-news.html"), [], "saving reloaded nothing now")
        s.display.activate(frame)
        s.display.key("alt+f", "x")
        s.wait_exit()
        s.start_to_frame()
        s.server.wait_request("/my-news.html")

    def test_button_texts_are_kept_across_a_restart(self):
        s = self.session()
        frame = s.start_to_frame()
        ox, oy = s.origin(frame)
        button = (ox + PAGES["Business"][3] - 30, oy + BUTTON_ROW + 12, 60, 16)  # the text under the icon
        default = crop_sketch(s.shot("texts-default"), button)
        s.display.activate(frame)
        s.display.key("alt+o", "t")  # Options > Configure Tooltips
        dialog = s.window("Toolbar Captions")
        s.display.activate(dialog)
        s.display.key("ctrl+a")
        s.display.type("Money")
        s.display.key("alt+s")
        s.gone("Toolbar Captions")
        wait_until(lambda: s.settings().get("Buts", {}).get("tsone") == "Money", 10,
                   what="the new text in the settings file")
        changed = wait_until(lambda: (lambda sig: sig != default and sig)(crop_sketch(s.shot("texts-saved"), button)),
                             10, interval=0.3, what="the button's text to change at once")
        s.display.activate(frame)
        s.display.key("alt+f", "x")
        s.wait_exit()
        frame = s.start_to_frame()
        ox, oy = s.origin(frame)
        button = (ox + PAGES["Business"][3] - 30, oy + BUTTON_ROW + 12, 60, 16)
        wait_until(lambda: crop_sketch(s.shot("texts-restarted"), button) == changed, 20, interval=0.5,
                   what="the saved text on the button after the restart")

    def test_the_welcome_strip_moves_with_longer_button_texts(self):
        s = self.session()
        s.server.page("/pathlark/pointers/welcome.html", "Welcome",
                      "<style>html,body{margin:0;height:100%;background:#00ffff}</style>")
        frame = s.start_to_frame()
        s.server.wait_shown("/pathlark/pointers/welcome.html")
        before = wait_until(lambda: region_of_colour(s.shot("strip-before"), "#00ffff"), 20, interval=0.3,
                            what="the welcome strip on the screen")
        s.display.activate(frame)
        s.display.key("alt+o", "t")  # Options > Configure Tooltips
        dialog = s.window("Toolbar Captions")
        s.display.activate(dialog)
        s.display.key("ctrl+a")
        s.display.type("Business News")
        s.display.key("alt+s")
        s.gone("Toolbar Captions")
        # At once, not at the next start: the strip starts after the wider buttons.
        after = wait_until(lambda: (lambda box: box and box[0] > before[0] + 20 and box)(
            region_of_colour(s.shot("strip-after"), "#00ffff")), 10, interval=0.3,
            what=f"the welcome strip to move right of the wider buttons (was {before})")
        self.assertEqual(after[1], before[1], "the strip moved up or down")


class StartupOptionsDefaults(Journey):
    def test_empty_address_boxes_show_the_pages_they_stand_for(self):
        # The same dialog with every address empty, and with every address a
        # blank (which stands for itself): the empty boxes are not blank.
        pictures = {}
        for name, address in (("empty", ""), ("blank", " ")):
            s = self.session()
            s.write_settings({"Startup": {key: address for key, _, _, _ in PAGES.values()}})
            frame = s.start_to_frame()
            s.display.activate(frame)
            s.display.key("alt+o", "s")  # Options > Startup Options...
            dialog = s.window("Startup Options")
            box = wait_until(lambda: s.display.geometry(dialog), 10, what="the dialog's place")
            shot = s.shot(f"startup-options-{name}")
            pictures[name] = (box, mean_level(shot, box))
            s.display.activate(dialog)
            s.display.key("Escape")
            s.gone("Startup Options")
            # Nothing was stored for them.
            self.assertEqual(s.settings()["Startup"]["sone"], address)
            s.close()
        self.assertEqual(pictures["empty"][0][2:], pictures["blank"][0][2:])
        self.assertLess(pictures["empty"][1], pictures["blank"][1] - 0.002,
                        "the empty boxes show nothing in them")


class PanelsLeaveTheWindowsAsTheyWere(Journey):
    def test_closing_additional_sites_keeps_the_window_worked_in_at_the_front(self):
        # Save is S&ave (Alt+S is the Surfing menu's), Close is &Close.
        for button, key in (("Save", "alt+a"), ("Close", "alt+c")):
            with self.subTest(button=button):
                s = self.session()
                startup = {}
                # The intranet window opens first, the Business window last and in front.
                for name in ("BRintranet", "Business"):
                    address, check, colour, _ = PAGES[name]
                    startup[address] = s.server.page(
                        f"/{name}.html", name, f"<style>html,body{{margin:0;height:100%;background:{colour}}}</style>")
                    startup[check] = "1"
                s.write_settings({"Startup": startup})
                frame = s.start_to_frame()
                for name in ("BRintranet", "Business"):
                    s.server.wait_shown(f"/{name}.html")
                business = wait_until(lambda: region_of_colour(s.shot("panel-before"), PAGES["Business"][2]), 20,
                                      interval=0.3, what="the Business window")
                # Working in the Business window's page, come to from the
                # address box (its caption then follows its page's title).
                s.display.key("ctrl+l")
                s.display.click(business[0] + business[2] // 2, business[1] + business[3] // 2)
                box = s.display.geometry(frame)
                shots = []

                def steady():
                    shots.append(s.shot(f"panel-before-{len(shots) % 2}"))
                    return len(shots) >= 2 and not differing_cells(shots[-1], shots[-2], box)

                wait_until(steady, 20, interval=0.5, what="the frame to settle")
                before = shots[-1]
                s.display.key("alt+o", "a")  # Options > Edit Additional Sites...
                wait_until(lambda: differing_cells(s.shot("panel-open"), before, box), 10, interval=0.3,
                           what="the panel to open")
                s.display.key(key)
                # Back as it was: the Business window in front and active, the
                # intranet window behind it.
                wait_until(lambda: not differing_cells(s.shot(f"panel-closed-{button}"), before, box), 10,
                           interval=0.3, what=f"the frame as it was before the panel (after {button})")
                s.close()


class FixedSizeDialogs(Journey):
    def test_dialogs_keep_their_size_under_a_long_hint(self):
        s = self.session()
        frame = s.start_to_frame()
        for keys, title in ((("alt+o", "t"), "Toolbar Captions"), (("alt+o", "s"), "Startup Options")):
            with self.subTest(dialog=title):
                s.display.activate(frame)
                s.display.key(*keys)
                dialog = s.window(title)
                s.display.activate(dialog)
                size = wait_until(lambda: xwin_size(s, dialog), 10, what="the dialog's size")
                x, y = s.origin(dialog)
                bar = (x + 4, y + size[1] - 18, size[0] - 8, 14)  # the status bar's hint
                blank = crop_sketch(s.shot(f"hint-before-{title}"), bar)
                # Over the first frame's labels: its hint is the long one. The pointer keeps
                # moving there (as a hand does) until the hint is drawn.
                steps = iter(range(1000))

                def hinted():
                    i = next(steps)
                    s.display.xdotool("mousemove", "--sync", str(x + 20 + i % 5 * 2), str(y + 150 + i % 3))
                    return crop_sketch(s.shot(f"hint-after-{title}"), bar) != blank or xwin_size(s, dialog) != size

                wait_until(hinted, 15, interval=0.2, what="the hint to show")
                # Then until the dialog has settled: the same size and picture three times running.
                seen = []

                def settled():
                    seen.append((xwin_size(s, dialog), crop_sketch(s.shot(f"hint-settled-{title}"), bar)))
                    return len(seen) >= 3 and seen[-1] == seen[-2] == seen[-3]

                wait_until(settled, 15, interval=0.2, what="the dialog to settle under the hint")
                self.assertEqual(xwin_size(s, dialog), size, f"{title} changed its size under the hint")
                s.display.key("Escape")
                s.gone(title)


if __name__ == "__main__":
    unittest.main()


def white_runs(png, x, y, length, across=False):
    """The white runs, as (start, length) in screen pixels, down one column of a screenshot from (x, y), or
    along one row with across: text boxes on a grey dialog."""
    size = f"{length}x1" if across else f"1x{length}"
    out = run(["convert", png, "-crop", f"{size}+{x}+{y}", "+repage", "-depth", "8", "txt:-"], timeout=60)
    white = [("#FFFFFF" in line.upper()) for line in out.splitlines()[1:]]
    first = x if across else y
    runs, start = [], None
    for i, w in enumerate(white + [False]):
        if w and start is None:
            start = i
        elif not w and start is not None:
            runs.append((first + start, i - start))
            start = None
    return runs


class LongEntries(Journey):
    def test_startup_options_show_the_start_of_long_addresses(self):
        s = self.session()
        start = "http://127.0.0.1/the-start-of-a-long-start-up-address/" + "x" * 200
        # The first box and "Newsgroups" hold a blank, which stands for itself:
        # an empty box would show its default page, greyed.
        s.write_settings({"Startup": {"stwo": start + "/one-ending.html", "sthree": start + "/another-end.html",
                                      "sfour": "http://127.0.0.1/short.html", "sone": " ", "scool": " "}})
        frame = s.start_to_frame()
        s.display.activate(frame)
        s.display.key("alt+o", "s")  # Options > Startup Options...
        dialog = s.window("Startup Options")
        wait_until(lambda: s.display.geometry(dialog), 10, what="the dialog's place")
        dx, dy, dw, dh = s.display.geometry(dialog)

        def boxes():
            shot = s.shot("startup-options-long")
            # Down the middle an empty box is one white run: the first (it has the text cursor), then
            # "Newsgroups". The column just inside that one's left edge, where no text is drawn,
            # crosses every box of the page list whole.
            middle = [r for r in white_runs(shot, dx + dw // 2, dy, dh) if 15 <= r[1] <= 60]
            if len(middle) < 2:
                return False
            left, width = max(white_runs(shot, dx, middle[1][0] + middle[1][1] // 2, dw, across=True),
                              key=lambda r: r[1])
            # The three boxes just above "Newsgroups": the two long addresses, then the short one.
            rows = [r for r in white_runs(shot, left, dy, dh) if 15 <= r[1] <= 60 and r[0] < middle[1][0]][-3:]
            return len(rows) == 3 and (shot, left, width, rows)

        shot, left, width, rows = wait_until(
            boxes, 20, interval=0.3, what="the address boxes, each with the blank a box shows before its text starts")
        # Each picture is of the box's inside alone, not its label.
        pictures = [crop_pixels(shot, (left, y, width, h)) for y, h in rows]
        self.assertEqual(pictures[0], pictures[1], "the boxes show the ends of the addresses, not their shared start")
        self.assertNotEqual(pictures[0], pictures[2], "the pictures are not of the address boxes")
        s.display.key("Escape")
        s.gone("Startup Options")
