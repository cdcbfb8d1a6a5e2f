# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the Database menu's bookmark import and export: a Firefox
profile in the user's home, written before the program starts, brought into
the bookmark store with the keyboard; the store written out as an HTML
bookmark file that is then read from the disk; a hostile Firefox profile
listed beside a Chromium one, which is brought in while the other's SQL
never runs."""

import json
import os
import sqlite3
import unittest

from harness import wait_until
from journey import Journey

# moz_places and moz_bookmarks with the columns current Firefox versions give them.
PLACES_SCHEMA = """
CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR,
    visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL,
    frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT,
    foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT,
    preview_image_url TEXT, site_name TEXT, origin_id INTEGER, recalc_frecency INTEGER NOT NULL DEFAULT 0,
    alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, parent INTEGER,
    position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, dateAdded INTEGER,
    lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0,
    syncChangeCounter INTEGER NOT NULL DEFAULT 1);
"""

ROOTS = [(1, 0, "", "root________"), (2, 1, "menu", "menu________"), (3, 1, "toolbar", "toolbar_____"),
         (4, 1, "tags", "tags________"), (5, 1, "unfiled", "unfiled_____"), (6, 1, "mobile", "mobile______")]


def write_firefox_profile(home, server):
    """A profile named in profiles.ini, as Firefox leaves it; gives the pages
    a journey expects to find in the store, as (title, address)."""
    root = os.path.join(home, ".mozilla", "firefox")
    profile = os.path.join(root, "k3x9.default-release")
    os.makedirs(profile)
    with open(os.path.join(root, "profiles.ini"), "w") as out:
        out.write("[Profile0]\nName=default-release\nIsRelative=1\nPath=k3x9.default-release\nDefault=1\n\n"
                  "[General]\nStartWithLastProfile=1\nVersion=2\n")
    db = sqlite3.connect(os.path.join(profile, "places.sqlite"))
    db.executescript(PLACES_SCHEMA)
    for id_, parent, title, guid in ROOTS:
        db.execute("INSERT INTO moz_bookmarks (id, type, parent, position, title, guid) VALUES (?, 2, ?, 0, ?, ?)",
                   (id_, parent, title, guid))
    pages = [
        (10, 2, "News & \"Views\" <daily>", server.url("/news.html")),
        (11, 3, "Café – Zürich", server.url("/caf%C3%A9.html")),
        (12, 5, "Run this", "javascript:alert(1)"),
        (13, 2, "Local notes", "file:///home/user/notes.html"),
    ]
    for id_, parent, title, url in pages:
        db.execute("INSERT INTO moz_places (id, url, title, guid) VALUES (?, ?, ?, ?)", (id_, url, title, f"p{id_}"))
        db.execute("INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid) "
                   "VALUES (?, 1, ?, ?, ?, ?, ?)", (id_, id_, parent, id_, title, f"b{id_:011d}"))
    db.commit()
    db.close()
    return sorted((title, url) for _, _, title, url in pages if not url.startswith("javascript:"))


def write_hostile_firefox_profile(home):
    """A profile whose moz_bookmarks computes its titles with SQL functions:
    read, the file's own SQL would run for every bookmark."""
    root = os.path.join(home, ".mozilla", "firefox")
    profile = os.path.join(root, "h0st.default")
    os.makedirs(profile)
    with open(os.path.join(root, "profiles.ini"), "w") as out:
        out.write("[Profile0]\nName=default\nIsRelative=1\nPath=h0st.default\nDefault=1\n")
    db = sqlite3.connect(os.path.join(profile, "places.sqlite"))
    db.executescript(PLACES_SCHEMA.replace(
        "position INTEGER, title LONGVARCHAR,", "position INTEGER, stored_title LONGVARCHAR,").replace(
        "syncChangeCounter INTEGER NOT NULL DEFAULT 1);",
        "syncChangeCounter INTEGER NOT NULL DEFAULT 1, title TEXT GENERATED ALWAYS AS "
        "(printf('[schema ran: %d] %s', length(zeroblob(2000000)), stored_title)) VIRTUAL);"))
    for id_, parent, title, guid in ROOTS:
        db.execute("INSERT INTO moz_bookmarks (id, type, parent, position, stored_title, guid) "
                   "VALUES (?, 2, ?, 0, ?, ?)", (id_, parent, title, guid))
    db.execute("INSERT INTO moz_places (id, url, title) VALUES (10, 'https://ran.example/', 'Ran')")
    db.execute("INSERT INTO moz_bookmarks (id, type, fk, parent, position, stored_title, guid) "
               "VALUES (10, 1, 10, 2, 0, 'Ran', 'b00000000010')")
    db.commit()
    db.close()


def write_chromium_profile(home, server):
    """A Chromium profile's Bookmarks file; gives its pages as (title, address)."""
    pages = [("Tab\there – Ελληνικά", server.url("/tab.html")), ("  Blanks at both ends  ", server.url("/blank.html"))]
    children = [{"id": str(10 + i), "name": title, "type": "url", "url": url} for i, (title, url) in enumerate(pages)]
    bookmarks = {"roots": {"bookmark_bar": {"children": children, "id": "1", "name": "Bookmarks bar",
                                            "type": "folder"}}, "version": 1}
    folder = os.path.join(home, ".config", "chromium", "Default")
    os.makedirs(folder)
    with open(os.path.join(folder, "Bookmarks"), "w", encoding="utf-8") as out:
        json.dump(bookmarks, out, ensure_ascii=False, indent=3)
    return sorted(pages)


def export_store(s):
    """Database > Export Bookmarks... with a file name typed into the save
    dialog; gives the file's text once it is there."""
    target = os.path.join(s.home, "exported.html")
    s.menu("alt+d", "x")  # Database > Export Bookmarks..., in a dialog of that name
    save = s.window("Export Bookmarks", timeout=20)
    s.display.activate(save)
    s.display.key("ctrl+a")
    s.display.type(target)
    s.display.key("Return")
    wait_until(lambda: os.path.exists(target), what="the exported file")
    with open(target, encoding="utf-8") as f:
        return f.read()


class BookmarkTransfer(Journey):
    def test_import_a_firefox_profile_then_export(self):
        s = self.session()
        expected = write_firefox_profile(s.home, s.server)
        store = s.store("url.mdb")
        self.assertEqual(s.sqlite(store, "select URL from tURL"), [])
        s.start_to_frame()

        s.menu("alt+d", "i")  # Database > Import Bookmarks...
        dialog = s.window("Import Bookmarks")

        # The profile is listed once the dialog has read it; Import takes the
        # highlighted source when none is ticked.
        def imported():
            s.display.activate(dialog)
            s.display.key("alt+i")
            return s.sqlite(store, "select Title, URL from tURL order by URL")

        rows = wait_until(imported, 30, interval=1.0, what="the imported bookmarks in url.mdb")
        self.assertEqual(sorted(rows), expected)
        s.display.key("Escape")
        s.gone("Import Bookmarks")

        html = export_store(s)
        self.assertTrue(html.startswith("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"))
        self.assertIn('CONTENT="text/html; charset=UTF-8"', html)
        self.assertIn('<A HREF="%s">News &amp; &quot;Views&quot; &lt;daily&gt;</A>' % s.server.url("/news.html"), html)
        self.assertIn('<A HREF="%s">Café – Zürich</A>' % s.server.url("/caf%C3%A9.html"), html)
        self.assertEqual(html.count("<DT><A HREF="), len(expected))

    def test_a_hostile_profile_is_listed_and_the_other_imported_then_exported(self):
        s = self.session()
        write_hostile_firefox_profile(s.home)
        expected = write_chromium_profile(s.home, s.server)
        store = s.store("url.mdb")
        s.start_to_frame()

        s.menu("alt+d", "i")  # Database > Import Bookmarks...
        dialog = s.window("Import Bookmarks")

        # The Firefox profile comes first, listed with why it is not read;
        # the Chromium one under it is highlighted and imported.
        def imported():
            s.display.activate(dialog)
            s.display.key("alt+t", "Home", "Down", "alt+i")
            return s.sqlite(store, "select Title, URL from tURL order by URL")

        rows = wait_until(imported, 30, interval=1.0, what="the Chromium bookmarks in url.mdb")
        self.assertEqual(sorted(rows), expected)
        s.shot("import-hostile-profile-listed")
        s.display.key("Escape")
        s.gone("Import Bookmarks")

        html = export_store(s)
        # As Chromium's importer reads it too: no numeric references, the
        # tab and the blanks as they are.
        self.assertNotIn("&#", html)
        self.assertIn('<A HREF="%s">Tab\there – Ελληνικά</A>' % s.server.url("/tab.html"), html)
        self.assertIn('<A HREF="%s">  Blanks at both ends  </A>' % s.server.url("/blank.html"), html)


if __name__ == "__main__":
    unittest.main()
