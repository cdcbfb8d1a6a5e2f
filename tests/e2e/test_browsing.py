# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the browser windows: the address box, the Go menu, File's
windows, finding words in a page and the Window menu's arrangements."""

import os
import time
import unittest

from harness import Session, browse, dismiss_message, page_on_screen, region_of_colour, run, wait_until
from journey import Journey


class AddressBox(Journey):
    def test_enter_navigates_with_and_without_a_scheme(self):
        s = self.session()
        first = s.server.page("/first.html", "First Page", "<p>one</p>")
        s.start_to_frame()
        s.menu("alt+f", "n")  # File > New Window: its home page
        s.server.wait_request("/home.html")

        # A full address, typed and sent with Return.
        s.display.key("ctrl+l")
        s.display.type(first)
        s.display.key("Return")
        s.server.wait_request("/first.html")
        self.assertEqual(len(s.server.requests("/first.html")), 1, "Return navigated more than once")

        # No scheme: still a web address, never a file under the home folder.
        s.display.key("ctrl+l")
        s.display.type(f"127.0.0.1:{s.server.port}/second.html")
        s.display.key("KP_Enter")
        s.server.wait_request("/second.html")

        # The drop-down: the first address again, picked from the list.
        s.display.key("ctrl+l", "alt+Down")
        s.display.key("Home", "Return")
        wait_until(lambda: len(s.server.requests("/first.html")) >= 2 or
                   len(s.server.requests("/home.html")) >= 2, what="an entry chosen from the list")

    def test_go_menu_walks_the_history(self):
        s = self.session()
        pages = [s.server.page(f"/p{i}.html", f"Page {i}") for i in range(2)]
        s.start_to_frame()
        s.menu("alt+f", "n")
        s.server.wait_request("/home.html")
        for page in pages:
            s.display.key("ctrl+l")
            s.display.type(page)
            s.display.key("Return")
            s.server.wait_request(page[page.rindex("/"):])
        s.menu("alt+g", "b")  # Back to page 0
        s.server.wait_request("/p0.html", count=2)
        s.menu("alt+g", "f")  # Forward to page 1
        s.server.wait_request("/p1.html", count=2)
        s.menu("alt+g", "h")  # Home
        s.server.wait_request("/home.html", count=2)

    def test_open_local_file_then_enter(self):
        s = self.session()
        local = os.path.join(s.home, "notes.html")
        with open(local, "w") as out:
            out.write("<html><head><title>My Notes</title></head>"
                      "<body style='margin:0;height:100vh;background:#ff00ff'></body></html>")
        s.start_to_frame()
        s.menu("alt+f", "n")
        s.server.wait_request("/home.html")
        s.menu("alt+f", "l")  # Open Local File...: the file dialog
        dialog = s.window("Open", timeout=20)
        s.display.activate(dialog)
        s.display.key("ctrl+a")
        s.display.type(local)
        s.display.key("Return")
        s.gone("Open")
        # The keyboard back with the frame, as a person waits to see it.
        wait_until(lambda: s.display.active_window() == s.frame(), what="the frame active again")
        # The name is in the address box; Enter opens it, and it shows.
        s.display.key("ctrl+l", "End", "Return")
        wait_until(lambda: (lambda box: box and box[2] > 200 and box)(region_of_colour(s.shot("local-file"), "#ff00ff")),
                   what="the local file's page on the screen")


# The address box in a frame of 1200 x 900, from the frame's inner corner; measured on a screenshot.
ADDRESS_BOX = (340, 134, 800, 26)


def address_picture(s, name):
    """The address box as drawn, once two pictures running agree."""
    fx, fy, _, _ = s.display.geometry(s.frame())
    x, y, w, h = ADDRESS_BOX
    seen = []

    def steady():
        out = run(["convert", s.shot(name), "-crop", f"{w}x{h}+{fx + x}+{fy + y}", "+repage", "-depth", "8", "txt:-"],
                  timeout=60)
        seen.append(out)
        return len(seen) >= 2 and seen[-1] == seen[-2] and out

    return wait_until(steady, 20, interval=0.3, what=f"the address box to settle ({name})")


class LongAddress(Journey):
    def test_the_address_box_shows_the_start_of_a_long_address(self):
        s = self.session()
        start = "/the-start-of-a-long-address/"
        middle = "x" * 300
        second = s.server.page(f"{start}{middle}/two-another-ending.html", "Second Long",
                               "<style>html,body{margin:0;height:100%;background:#00c000}</style>")
        # A red page with a link to the second over its left half; its right
        # half takes a click without following the link.
        first = s.server.page(f"{start}{middle}/one-end-of-it.html", "First Long",
                              "<style>html,body{margin:0;height:100%;background:#ff0000}"
                              "a{position:fixed;left:0;top:0;width:50%;height:100%;background:#0000ff}</style>"
                              f"<a href='{second}'></a>")
        short = s.server.page("/short.html", "Short",
                              "<style>html,body{margin:0;height:100%;background:#c0c000}</style>")
        frame = s.start_to_frame()
        s.display.xdotool("windowsize", str(frame), "1200", "900")
        s.display.xdotool("windowmove", str(frame), "40", "30")
        wait_until(lambda: s.display.geometry(frame)[2:] == (1200, 900), what="the frame at its size")
        s.menu("alt+f", "n")
        s.server.wait_shown("/home.html")

        def click_colour(colour, name):
            box = wait_until(lambda: (lambda b: b and b[2] > 100 and b)(region_of_colour(s.shot(name), colour)), 20,
                             interval=0.3, what=f"{colour} on the screen ({name})")
            s.display.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
            time.sleep(0.5)

        # Typed, sent, then the focus into the page: no text cursor in the box.
        browse(s, first)
        s.server.wait_shown(f"{start}{middle}/one-end-of-it.html")
        click_colour("#ff0000", "long-first")
        typed = address_picture(s, "address-typed")
        # Reached by a link: the same start, another end.
        click_colour("#0000ff", "long-link")
        s.server.wait_shown(f"{start}{middle}/two-another-ending.html")
        click_colour("#00c000", "long-second")
        self.assertEqual(address_picture(s, "address-linked"), typed,
                         "the box shows the ends of the addresses, not their shared start")
        browse(s, short)
        s.server.wait_shown("/short.html")
        click_colour("#c0c000", "short")
        self.assertNotEqual(address_picture(s, "address-short"), typed, "the picture is not of the address box")


def open_in_a_new_window(s, page):
    """The program started to its frame, and the page browsed to in a new window (Ctrl+N)."""
    s.start_to_frame()
    s.display.key("ctrl+n")
    s.server.wait_shown("/home.html")
    browse(s, page)


class FindInPage(Journey):
    def test_ctrl_f_finds_words_down_the_page(self):
        # The page reports where it has been scrolled to: finding a word far
        # below the fold scrolls it into view, and Enter goes on to the next.
        s = self.session()
        colour = "#ffd0f0"  # a pink nothing of the frame's own has
        gap = "<div style='height:3000px'></div>"
        page = s.server.page("/find.html", "Find Me", (
            f"<style>html,body{{margin:0;background:{colour}}}</style>"
            f"<p>top</p>{gap}<p id='first'>needle one</p>{gap}<p>needle two</p>{gap}"
            "<script>let t; addEventListener('scroll', () => { clearTimeout(t); t = setTimeout(() =>"
            " { new Image().src = '/scrolled?' + Math.round(scrollY); }, 300); });</script>"))
        open_in_a_new_window(s, page)
        s.server.wait_shown("/find.html")
        box = page_on_screen(s, colour, "find-page", "the page on the screen")
        s.display.click(box[0] + box[2] // 2, box[1] + box[3] // 2)

        def scrolled_to():
            reports = s.server.requests("/scrolled")
            return int(reports[-1][2]) if reports else None

        s.display.key("ctrl+f")
        s.display.type("needle")
        first = wait_until(lambda: (lambda y: y if y and y > 2500 else None)(scrolled_to()), 20,
                           what="the page scrolled to the first match")
        self.assertLess(first, 3300, "the first match is the one shown")
        s.display.key("Return")
        wait_until(lambda: (lambda y: y if y and y > first + 2500 else None)(scrolled_to()), 20,
                   what="the page scrolled on to the second match")
        # Esc closes the bar and gives the page the keys again: Home goes back up.
        s.display.key("Escape")
        s.display.key("Home")
        wait_until(lambda: scrolled_to() == 0, 20, what="Home in the page after the find bar closed")


class Drawing(Journey):
    def test_a_page_changing_faster_than_the_screen_is_left_drawn_as_it_ended(self):
        # The frame is composed at most once a screen refresh; a page whose
        # picture changes every few milliseconds, then stops, must still be on
        # the screen as it ended, not as it was at the last refresh.
        s = self.session()
        final = "#30d0a0"  # a green nothing of the frame's own has
        page = s.server.page("/flicker.html", "Flicker", (
            "<style>html,body{margin:0;height:100%}</style><script>"
            "const colours = ['#ff0000', '#0000ff', '#ffff00']; let n = 0;"
            "const t = setInterval(() => { document.body.style.background = colours[n++ % 3];"
            f" if (n == 300) {{ clearInterval(t); document.body.style.background = '{final}';"
            " requestAnimationFrame(() => requestAnimationFrame(() => { new Image().src = '/settled'; })); }"
            " }, 3);</script>"))
        open_in_a_new_window(s, page)
        s.server.wait_request("/settled")
        page_on_screen(s, final, "settled", "the page in its last colour")


class Arrangement(Journey):
    COLOURS = ["#ff0000", "#00c000", "#0000ff", "#c0c000"]

    def open_coloured_windows(self, s):
        s.start_to_frame()
        frame = s.frame()
        s.display.xdotool("windowsize", str(frame), "1200", "900")
        s.display.xdotool("windowmove", str(frame), "100", "40")
        for i, colour in enumerate(self.COLOURS):
            page = s.server.page(f"/c{i}.html", f"Colour {i}",
                                 f"<style>html,body{{margin:0;height:100%;background:{colour}}}</style>")
            s.menu("alt+f", "n")
            s.server.wait_request("/home.html", count=i + 1)
            s.display.key("ctrl+l")
            s.display.type(page)
            s.display.key("Return")
            s.server.wait_request(f"/c{i}.html")
        return frame

    def regions(self, s, name):
        """Where each window's page shows, once the screen has stopped changing."""
        previous = {}

        def settled():
            nonlocal previous
            shot = s.shot(name)
            now = {colour: region_of_colour(shot, colour) for colour in self.COLOURS}
            same = now == previous and all(now.values())
            previous = now
            return same and now

        return wait_until(settled, 20, interval=0.3, what=f"every window's page to show after {name}")

    def test_tile_gives_disjoint_windows_filling_the_area(self):
        s = self.session()
        self.open_coloured_windows(s)
        for keys, name in ((("alt+w", "v"), "tile-vertical"), (("alt+w", "h"), "tile-horizontal")):
            s.menu(*keys)
            boxes = self.regions(s, name)
            self.assert_disjoint(boxes.values())
            for box in boxes.values():
                self.assertGreaterEqual(box[2], 150, f"{name}: a window too narrow: {box}")
                self.assertGreaterEqual(box[3], 100, f"{name}: a window too low: {box}")
            area = sum(b[2] * b[3] for b in boxes.values())
            left = min(b[0] for b in boxes.values())
            top = min(b[1] for b in boxes.values())
            right = max(b[0] + b[2] for b in boxes.values())
            bottom = max(b[1] + b[3] for b in boxes.values())
            self.assertGreater(area, 0.8 * (right - left) * (bottom - top), f"{name} leaves holes: {boxes}")

    def test_cascade_gives_offset_windows_of_a_usable_size(self):
        s = self.session()
        frame = self.open_coloured_windows(s)
        s.menu("alt+w", "c")
        fx, fy, fw, fh = s.display.geometry(frame)
        # The front window shows whole; every other one shows at least its strip.
        boxes = self.regions(s, "cascade")
        front = boxes[self.COLOURS[-1]]
        self.assertGreaterEqual(front[2], fw * 0.4, f"front window too narrow: {front}")
        self.assertGreaterEqual(front[3], fh * 0.3, f"front window too low: {front}")
        corners = sorted((b[0], b[1]) for b in boxes.values())
        for (x0, y0), (x1, y1) in zip(corners, corners[1:]):
            self.assertGreater(x1, x0, f"windows not offset: {corners}")
            self.assertGreater(y1, y0, f"windows not offset: {corners}")
        for box in boxes.values():
            self.assertTrue(fx <= box[0] and box[0] + box[2] <= fx + fw and fy <= box[1]
                            and box[1] + box[3] <= fy + fh, f"window outside the frame: {box}")

    def assert_disjoint(self, boxes):
        boxes = list(boxes)
        for i, a in enumerate(boxes):
            for b in boxes[i + 1:]:
                overlap_w = min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0])
                overlap_h = min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1])
                self.assertFalse(overlap_w > 2 and overlap_h > 2, f"windows overlap: {a} {b}")


class Environment(Journey):
    def test_no_variable_moves_the_program_files(self):
        s = self.session()
        elsewhere = os.path.join(s.root, "elsewhere")
        os.makedirs(elsewhere)
        page = s.server.page("/kept.html", "Kept Page")
        s.start_to_frame(env_extra={"PATHLARK_APP_DIR": elsewhere})
        s.menu("alt+f", "n")
        s.server.wait_request("/home.html")
        s.display.key("ctrl+l")
        s.display.type(page)
        s.display.key("Return")
        s.server.wait_shown("/kept.html")
        s.menu("alt+d", "a")  # Database > Add to Database
        dismiss_message(s)
        rows = wait_until(lambda: s.sqlite(s.store("url.mdb"), "select Title, URL from tURL"), 10,
                          what="the bookmark beside the program")
        self.assertIn(("Kept Page", page), rows)
        self.assertEqual(os.listdir(elsewhere), [])


if __name__ == "__main__":
    unittest.main()
