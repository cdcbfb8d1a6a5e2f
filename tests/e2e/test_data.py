# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the page databases: Add to Database, Capture, the lookup
panel's two searches and its double-click, and both record editors, each
checked with the stock sqlite3 shell on the stores and the server's log."""

import os
import subprocess
import time
import unittest

from harness import (browse, crop_pixels, crop_sketch, dismiss_message, loaded_page, program_window, region_of_colour,
                     run, sorted_rows, store_rows, wait_loaded, wait_page_load, wait_until)
from journey import Journey

FRAME_AT = (40, 30, 1200, 900)
PAGE_COLOUR = "#ffe0f0"
# Places in a record editor, measured on screenshots, from the geometry the
# window system reports: the Title box's height from its top, the button
# strip's from its bottom. The strip's five buttons share its width equally
# (8 px margins, 6 px between them).
TITLE_BOX_Y = 20
STRIP_Y = -44
ADD, EDIT, DELETE, REFRESH, CLOSE = range(5)


def strip_button(geometry, index):
    x, y, w, h = geometry
    width = (w - 16 - 4 * 6) / 5
    return int(x + 8 + index * (width + 6) + width / 2), y + h + STRIP_Y


def title_box(geometry):
    x, y, w, h = geometry
    return x + w // 2, y + TITLE_BOX_Y
LIST_FIRST_ENTRY = (130, 223)  # from the frame's corner; measured on a screenshot
# The list's first two entries' text, from the frame's corner; measured on a screenshot.
LIST_ENTRY_TEXT = [(20, 217, 600, 12), (20, 235, 600, 12)]
# The status line's text, from the frame's bottom left corner; measured on a screenshot.
STATUS_TEXT = (20, -22, 900, 20)
LONGEST_SEARCH = 32767


def text_width(png, box):
    """How wide the drawing in box (x, y, w, h) of the picture is: the span
    from its first to its last pixel off the background, 0 for none."""
    x, y, w, h = box
    out = run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fuzz", "15%", "-trim",
               "-format", "%w %h", "info:"], timeout=60)
    width, height = (int(v) for v in out.split())
    return 0 if (width, height) == (1, 1) else width


def first_entry(s):
    """The screen box of the text of the lookup panel's first entry."""
    x, y = s.frame_point(*LIST_ENTRY_TEXT[0][:2])
    return (x, y, *LIST_ENTRY_TEXT[0][2:])


def search(s, *keys):
    """Presses keys that start one of the lookup panel's searches, and waits
    until its first result is listed: drawn in the list's first entry, which
    looked otherwise before (empty, or another search's)."""
    entry = first_entry(s)
    before = crop_pixels(s.shot("search-before"), entry)
    s.display.key(*keys)
    wait_until(lambda: (lambda png: text_width(png, entry) > 0 and crop_pixels(png, entry) != before)(
        s.shot("search-listed")), 30, interval=0.2, what="the search's first result listed")


def cpu_ticks(pid):
    """The processor time a process has used so far, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_idle(pid, quiet=0.5):
    """Waits until a process has used (almost) no processor time for a while:
    whatever it was working at is over."""
    last = [cpu_ticks(pid), time.monotonic()]

    def idle():
        now = cpu_ticks(pid)
        if now - last[0] > 2:
            last[:] = [now, time.monotonic()]
            return False
        return time.monotonic() - last[1] >= quiet

    wait_until(idle, 60, interval=0.1, what=f"process {pid} to go idle")


def start(s, launcher=None):
    frame = s.start_to_frame(launcher=launcher)
    s.display.xdotool("windowsize", str(frame), str(FRAME_AT[2]), str(FRAME_AT[3]))
    s.display.xdotool("windowmove", str(frame), str(FRAME_AT[0]), str(FRAME_AT[1]))
    wait_until(lambda: s.display.geometry(frame)[2:] == FRAME_AT[2:], what="the frame at its size")
    s.menu("alt+f", "n")  # a browser window to work in
    s.server.wait_request("/home.html")
    return frame


def visit(s, path, title, body=""):
    url = loaded_page(s.server, path, title, body)
    count = len([r for r in s.server.requests(path) if r[2] == "loaded"])
    browse(s, url)
    wait_loaded(s.server, path, count + 1)
    return url


def bookmark(s, path, title):
    """Visits a page and adds it with Database > Add to Database; returns its address."""
    url = visit(s, path, title)
    s.menu("alt+d", "a")
    dismiss_message(s)
    return url


def capture(s, path, title, text):
    """Visits a page, copies its text and captures it with the lookup panel's button."""
    url = visit(s, path, title, f"<style>html,body{{margin:0;height:100%;background:{PAGE_COLOUR}}}</style>"
                f"<p>{text}</p>")
    # A click in the page gives it the focus; then select all and copy, as the button's caption says.
    box = wait_until(lambda: region_of_colour(s.shot("capture-page"), PAGE_COLOUR), what="the page on the screen")
    s.display.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
    s.display.key("ctrl+a", "ctrl+c")
    s.menu("alt+d", "c")  # the lookup panel, the focus in its search box
    # qry, Search URL, Search Text, the list, Clear, Hide, then the capture button.
    s.display.key(*["Tab"] * 6, "space")
    dismiss_message(s)
    return url


class AddAndCapture(Journey):
    def test_add_to_database_stores_title_and_address(self):
        s = self.session()
        before = sorted_rows(s, s.store("url.mdb"), "Title, URL")
        start(s)
        url = bookmark(s, "/keep.html", "Kept Page")
        rows = wait_until(lambda: (lambda r: r if len(r) > len(before) else None)(
            sorted_rows(s, s.store("url.mdb"), "Title, URL")), what="the new bookmark row")
        added = [r for r in rows if r not in before]
        self.assertEqual(added, [("Kept Page", url)])

    def test_capture_stores_the_copied_page_text(self):
        s = self.session()
        start(s)
        url = capture(s, "/capture.html", "Captured Page", "Quietly captured words")
        rows = sorted_rows(s, s.store("webcapt.mdb"), "Title, URL, Text")
        mine = [r for r in rows if r[1] == url]
        self.assertEqual(len(mine), 1, rows)
        self.assertEqual(mine[0][0], "Captured Page")
        self.assertIn("Quietly captured words", mine[0][2])

    def test_capture_this_page_stores_the_pages_own_text(self):
        """Database > Capture This Page keeps the page's text in one step,
        whatever the clipboard holds, and a word of it finds the page again."""
        s = self.session()
        start(s)
        s.display.offer_clipboard("clipboard words from another program")
        url = visit(s, "/own-text.html", "Own Text Page", "<h1>Field notes</h1><p>a lone quetzal sang</p>")
        s.menu("alt+d", "p")
        dismiss_message(s)
        rows = sorted_rows(s, s.store("webcapt.mdb"), "Title, URL, Text")
        mine = [r for r in rows if r[1] == url]
        self.assertEqual(len(mine), 1, rows)
        self.assertEqual(mine[0][0], "Own Text Page")
        self.assertIn("Field notes", mine[0][2])
        self.assertIn("a lone quetzal sang", mine[0][2])
        self.assertNotIn("clipboard", mine[0][2])
        # Found by a word only its text has, and opened from the list.
        visit(s, "/elsewhere.html", "Elsewhere")
        s.menu("alt+d", "s")
        s.display.type("quetzal")
        search(s, "Tab", "Tab", "space")
        x, y = s.frame_point(*LIST_FIRST_ENTRY)
        s.display.click(x, y, repeat=2)
        wait_page_load(s.server, "/own-text.html", 2)


class Lookup(Journey):
    def test_searches_and_double_click_open_the_found_address(self):
        s = self.session()
        start(s)
        found = bookmark(s, "/alpha.html", "Alpha Findable")
        bookmark(s, "/beta.html", "Beta Other")
        capture(s, "/zebra.html", "Zebra Page", "striped zebra words")
        visit(s, "/elsewhere.html", "Elsewhere")

        # Search URL: part of a title, in another letter case.
        s.menu("alt+d", "s")
        s.display.type("FINDABLE")
        search(s, "Tab", "space")
        self.open_first_result(s)
        wait_page_load(s.server, "/alpha.html", 2)

        # Search Text in Pages: a word of the captured text.
        s.menu("alt+d", "s")
        s.display.key("ctrl+a")
        s.display.type("zebra")
        search(s, "Tab", "Tab", "space")
        self.open_first_result(s)
        wait_page_load(s.server, "/zebra.html", 2)

    def test_a_large_store_is_searched_whole_and_in_order(self):
        """A store large enough to be read in parts side by side: the list
        starts with the store's first row and reaches its last."""
        s = self.session()
        first = loaded_page(s.server, "/row-first.html", "First Row")
        last = loaded_page(s.server, "/row-last.html", "Last Row")
        rows = 60000
        store = s.store("url.mdb")
        store_rows(store, f"""with recursive n(i) as (select 1 union all select i + 1 from n where i < {rows})
            insert into tURL (Title, URL)
            select 'Row ' || i || ' of the pile' || case when i = {rows} then ' q7' else '' end,
                   case i when 1 then '{first}' when {rows} then '{last}' else 'https://row' || i || '.example/' end
            from n""")
        self.assertGreater(os.path.getsize(store), 8 * 1024 * 1024)  # read in two parts at least
        start(s)
        s.menu("alt+d", "s")
        # Two characters are too few for the index: every row is read, and
        # only the last one has them.
        s.display.type("Q7")
        search(s, "Tab", "space")
        self.open_first_result(s)
        wait_page_load(s.server, "/row-last.html", 1)
        # Every row has this word: the first one listed is the store's first.
        s.menu("alt+d", "s")
        s.display.key("ctrl+a")
        s.display.type("PILE")
        search(s, "Tab", "space")
        self.open_first_result(s)
        wait_page_load(s.server, "/row-first.html", 1)

    def test_a_pasted_search_text_too_long_is_cut_and_said(self):
        s = self.session()
        frame = start(s)
        fx, fy, _, fh = s.display.geometry(frame)
        status = (fx + STATUS_TEXT[0], fy + fh + STATUS_TEXT[1], STATUS_TEXT[2], STATUS_TEXT[3])
        s.menu("alt+d", "s")  # the lookup panel, the focus in its search box
        before = text_width(s.shot("lookup-before-paste"), status)
        words = "".join(f"word{i:05d} " for i in range(4000))  # 40,000 characters, each place its own
        self.assertGreater(len(words), LONGEST_SEARCH)
        s.display.offer_clipboard(words)
        s.display.key("ctrl+a", "ctrl+v")
        # The status line says so: a sentence much wider than what it showed before.
        said = wait_until(lambda: (lambda w: w > before + 200 and w)(text_width(s.shot("lookup-cut"), status)),
                          10, interval=0.3, what=f"the status line to report the cut (was {before} px wide)")
        # The box holds exactly the first 32,767 characters: copied back out, as another program pastes them.
        s.display.key("ctrl+a", "ctrl+c")
        kept = wait_until(lambda: (lambda t: t != words and t)(s.display.selection()), 10,
                          what="the search box's text on the clipboard")
        self.assertEqual(len(kept), LONGEST_SEARCH)
        self.assertEqual(kept, words[:LONGEST_SEARCH])
        # A text within the limit is taken whole and the message stays as it was.
        s.display.offer_clipboard(words[:100])
        s.display.key("ctrl+a", "ctrl+v", "ctrl+a", "ctrl+c")
        wait_until(lambda: s.display.selection() == words[:100], 10, what="the short text taken whole")
        self.assertEqual(text_width(s.shot("lookup-short"), status), said)

    def test_a_running_search_gives_way_to_clear_and_to_the_next(self):
        """Over 20,000 captured pages, a word at the end of every one lists
        page after page while the scan runs. Clear pressed during it stops it: the list
        stays empty and the status line never counts the pages. Another
        search started during it lists its own result alone."""
        s = self.session()
        rare = loaded_page(s.server, "/rare.html", "Rare Page")
        store = s.store("webcapt.mdb")
        store_rows(store, f"""with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)
            insert into tURL (Title, URL, Text)
            select 'Page ' || i, 'https://page' || i || '.example/',
                   substr(replace(hex(zeroblob(400)), '00', 'dolor ' || (i % 97) || ' ipsum '), 1, 4000) || ' lorem'
            from n;
            insert into tURL (Title, URL, Text) values ('Rare', '{rare}', 'lorem and a zq word')""")
        # On one processor, and with the word at the end of each page's
        # text, the scan reads every page whole and takes a while.
        frame = start(s, launcher=["taskset", "-c", str(max(os.sched_getaffinity(0)))])
        fx, fy, _, fh = s.display.geometry(frame)
        status = (fx + STATUS_TEXT[0], fy + fh + STATUS_TEXT[1], STATUS_TEXT[2], STATUS_TEXT[3])
        entry = [(fx + x, fy + y, w, h) for x, y, w, h in LIST_ENTRY_TEXT]
        s.menu("alt+d", "s")
        s.display.type("lorem")
        before = crop_sketch(s.shot("running-before"), status)
        # Search Text in Pages, then on through the list to Clear, the keys
        # a millisecond apart: they come while the pages are still being read.
        s.display.xdotool("key", "--delay", "1", "Tab", "Tab", "space", "Tab", "Tab", "space")
        wait_idle(s.program.pid)
        shot = s.shot("running-cleared")
        self.assertEqual(text_width(shot, entry[0]), 0)
        self.assertEqual(crop_sketch(shot, status), before)

        # Again, and this time back to the search box for two letters only
        # the rare page holds.
        s.menu("alt+d", "s")
        s.display.type("lorem")
        s.display.xdotool("key", "--delay", "1", "Tab", "Tab", "space", "shift+Tab", "shift+Tab", "ctrl+a", "z", "q",
                          "Tab", "Tab", "space")
        wait_idle(s.program.pid)
        shot = s.shot("running-replaced")
        self.assertGreater(text_width(shot, entry[0]), 0)
        self.assertEqual(text_width(shot, entry[1]), 0)
        self.open_first_result(s)
        wait_page_load(s.server, "/rare.html", 1)

    def open_first_result(self, s):
        x, y = s.frame_point(*LIST_FIRST_ENTRY)
        s.display.click(x, y, repeat=2)


class IndexBuild(Journey):
    def test_a_menu_opens_while_an_old_store_is_indexed(self):
        """A capture store of 20,000 pages from an earlier build, without its
        search index: the first search has the index built in the
        background, and meanwhile the Database menu opens at once."""
        s = self.session()
        store = s.store("webcapt.mdb")
        store_rows(store, """drop trigger if exists tURL_search_insert; drop trigger if exists tURL_search_delete;
            drop trigger if exists tURL_search_update; drop table if exists tURL_search;
            drop table if exists tURL_search_nul; drop table if exists tURL_search_state;
            with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)
            insert into tURL (Title, URL, Text)
            select 'Page ' || i, 'https://page' || i || '.example/',
                   'page ' || i || ' ' || substr(replace(hex(zeroblob(400)), '00', 'lorem ' || (i % 97) || ' ipsum '),
                                               1, 4000)
            from n""")
        complete = str(2 ** 63 - 1)

        def built():
            try:
                rows = store_rows(store, "select built from tURL_search_state")
            except subprocess.CalledProcessError:
                return None  # not made yet
            return rows[0][0] if rows and rows[0][0] != "" else None

        start(s)
        s.menu("alt+d", "s")
        s.display.type("lorem 5 ipsum")
        s.display.key("Tab", "Tab", "space")  # Search Text in Pages: its open starts the build
        wait_until(lambda: built() not in (None, complete), 60, what="the index build under way")

        def open_menu():
            """Opens the Database menu; how long it took to show, in ms, as seen from here."""
            before = set(s.display.windows(pid=s.program.pid))
            s.display.activate(s.frame())
            asked = time.monotonic()
            s.display.key("alt+d")
            wait_until(lambda: set(s.display.windows(pid=s.program.pid)) - before, 10, interval=0.005,
                       what="the Database menu to open")
            return (time.monotonic() - asked) * 1000

        during = open_menu()
        self.assertNotEqual(built(), complete, "the build was over before the menu opened")
        s.shot("menu-during-index-build")
        s.display.key("Escape")
        wait_until(lambda: built() == complete, 300, interval=1, what="the index build to finish")
        idle = open_menu()
        s.display.key("Escape")
        # Both include starting xdotool twice and asking the window system, from here.
        print(f"\nthe Database menu opened {during:.0f} ms after its key while the index was built, {idle:.0f} ms idle")


class RecordEditors(Journey):
    """Walk, edit, add and delete in each editor; after each step the store,
    read with sqlite3, shows which row was current."""

    def test_bookmark_editor(self):
        s = self.session()
        start(s)
        urls = {title: bookmark(s, f"/{title.lower()}.html", title) for title in ("Bravo", "Alpha", "Charlie")}
        s.menu("alt+d", "u")
        self.walk_edit_add_delete(s, "Edit Bookmark DB", s.store("url.mdb"), "Title, URL", urls)

    def test_capture_editor(self):
        s = self.session()
        start(s)
        urls = {title: capture(s, f"/{title.lower()}.html", title, f"{title} words")
                for title in ("Bravo", "Alpha", "Charlie")}
        s.menu("alt+d", "t")
        self.walk_edit_add_delete(s, "Edit Web Capture DB", s.store("webcapt.mdb"), "Title, URL", urls,
                                  text="New words")

    def walk_edit_add_delete(self, s, caption, store, columns, urls, text=None):
        titles = lambda: sorted(r[0] for r in sorted_rows(s, store, "Title"))
        self.assertEqual(titles(), ["Alpha", "Bravo", "Charlie"])
        editor = program_window(s, caption)
        s.shot("editor-open")
        geometry = s.display.geometry(editor)

        # Last, then Previous: the middle row by title. Edit its title and Update.
        s.display.key("End", "Up")
        s.display.key("alt+e")
        s.display.click(*title_box(s.display.geometry(editor)))
        s.display.key("ctrl+a")
        s.display.type("Bravo Edited")
        s.display.key("alt+u")
        wait_until(lambda: titles() == ["Alpha", "Bravo Edited", "Charlie"], what="the edited title in the store")
        s.shot("editor-updated")
        self.assertEqual(s.display.geometry(editor), geometry, "the editor changed its size on Update")

        # Refresh, clicked where it showed before Update: back on the first
        # row by title, nothing deleted.
        s.display.click(*strip_button(geometry, REFRESH))
        s.display.key("alt+d")  # Delete: the row current after Refresh
        wait_until(lambda: titles() == ["Bravo Edited", "Charlie"], what="the first row deleted after Refresh")

        # Add a row; it is saved with what was typed. (The mnemonic would press
        # Add a moment later, after the first typed keys.)
        s.display.click(*strip_button(geometry, ADD))
        s.display.click(*title_box(geometry))
        s.display.type("Delta New")
        s.display.key("Tab")
        s.display.type("http://example.test/delta")
        if text is not None:
            s.display.key("Tab")
            s.display.type(text)
        s.display.key("alt+u")
        wait_until(lambda: titles() == ["Bravo Edited", "Charlie", "Delta New"], what="the added row in the store")
        added = [r for r in sorted_rows(s, store, columns) if r[0] == "Delta New"]
        self.assertEqual(added, [("Delta New", "http://example.test/delta")])
        if text is not None:
            self.assertEqual(store_rows(store, "select Text from tURL where URL = 'http://example.test/delta'"),
                             [(text,)])

        # First, then Next: the second row by title goes.
        s.display.key("Home", "Down", "alt+d")
        wait_until(lambda: titles() == ["Bravo Edited", "Delta New"], what="the second row deleted")
        self.assertEqual(sorted(r[1] for r in sorted_rows(s, store, "Title, URL") if r[0] == "Bravo Edited"),
                         [urls["Bravo"]])

        s.display.key("Escape")
        s.gone(caption)


if __name__ == "__main__":
    unittest.main()


class ResultTips(Journey):
    """Resting the mouse on a search result shows its page: the title, and
    after a text search the words around the match."""

    def tooltip(self, s):
        """The geometry of the program's tooltip window, once one shows."""
        def shown():
            for window in s.display.windows(pid=s.program.pid):
                if s.display.window_type(window) == "TOOLTIP":
                    geometry = s.display.geometry(window)
                    if geometry and geometry[2] > 1:
                        return geometry
            return None
        return wait_until(shown, what="a tooltip")

    def no_tooltip(self, s):
        wait_until(lambda: not [w for w in s.display.windows(pid=s.program.pid)
                                if s.display.window_type(w) == "TOOLTIP"], what="the tooltip to go")

    def rest_on_first_result(self, s):
        x, y = s.frame_point(*LIST_FIRST_ENTRY)
        s.display.xdotool("mousemove", "--sync", str(x + 40), str(y + 400))
        self.no_tooltip(s)
        s.display.xdotool("mousemove", "--sync", str(x), str(y))
        return self.tooltip(s)

    def test_a_text_search_tooltip_shows_the_words_around_the_match(self):
        s = self.session()
        words = " ".join(f"word{i}" for i in range(400))
        words = words.replace("word200 ", "word200 Quixotically ")
        store_rows(s.store("url.mdb"), "insert into tURL (Title, URL) values ('Quixotic Bookmark', "
                                       "'https://bookmark.example/')")
        store_rows(s.store("webcapt.mdb"), "insert into tURL (Title, URL, Text) values ('Captured <Notes>', "
                                           f"'https://notes.example/', '{words}')")
        start(s)

        # Search URL: the tip is the page's title, one line.
        s.menu("alt+d", "s")
        s.display.type("QUIXOTIC")
        search(s, "Tab", "space")
        title_only = self.rest_on_first_result(s)
        s.shot("result-tooltip-title")

        # Search Text in Pages: the title, then the words around the match.
        s.menu("alt+d", "s")
        search(s, "Tab", "Tab", "space")
        with_words = self.rest_on_first_result(s)
        path = s.shot("result-tooltip-words")
        x, y, w, h = with_words
        run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path.replace(".png", "-tip.png")])
        # A few lines of words under the title: as wide as a tip lets text
        # run, and taller than the title alone.
        self.assertGreater(h, title_only[3] * 2)
        self.assertGreater(w, title_only[2])
