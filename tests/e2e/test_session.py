# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the windows that come back: killed with five windows open
and restarted, quit with the option to restore them on, and a session file
that something has damaged."""

import json
import os
import signal
import unittest

from harness import browse, wait_until
from journey import Journey


def session_path(s):
    return os.path.join(s.home, ".local", "share", "pathlark", "session.json")


def session_file(s):
    """The session file as the program last wrote it, or None while there is none to read."""
    try:
        with open(session_path(s), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def recorded(s):
    """The addresses in the session file, and the active one's."""
    session = session_file(s) or {}
    windows = session.get("windows", [])
    active = [w["address"] for w in windows if w.get("active")]
    return [w["address"] for w in windows], (active[0] if active else None)


def open_windows(s, pages):
    """Each page in a window of its own, opened with File > New Window and browsed to."""
    for i, page in enumerate(pages):
        s.display.key("ctrl+n")
        s.server.wait_shown("/home.html", count=i + 1)
        browse(s, page)
        s.server.wait_shown(page[page.rindex("/"):])


def shown(s, path):
    return len(s.server.requests("/shown" + path))


def questions(s):
    """The restore question's boxes now on the screen."""
    return s.display.windows(name="^Restore Windows$", pid=s.program.pid)


class WindowsComeBack(Journey):
    def test_killed_with_five_windows_then_restored_on_yes(self):
        s = self.session()
        paths = [f"/w{i}.html" for i in range(5)]
        pages = [s.server.page(path, f"Window {i}", f"<p>window {i}</p>") for i, path in enumerate(paths)]
        s.start_to_frame()
        open_windows(s, pages)
        # The second window to the front, from the Window menu's list.
        s.menu("alt+w", "2")
        wait_until(lambda: recorded(s) == (pages, pages[1]), 20,
                   what=f"the five windows kept, the second active (file: {session_file(s)})")
        os.killpg(s.program.pid, signal.SIGKILL)
        s.wait_exit()

        s.start()
        # Its OK clicked, not Return pressed until it goes: a press that
        # arrives as the load ends would answer the question, No.
        s.click_splash("ok")
        box = s.window("Restore Windows", timeout=60)
        s.shot("session-restore-question")
        s.display.activate(box)
        s.display.key("alt+y")
        for path in paths:
            s.server.wait_shown(path, count=2)
        # Only the five addresses: no window of the restored ones went home first.
        self.assertEqual(len(s.server.requests("/home.html")), 5)
        s.shot("session-restored")
        # The frame's Refresh reloads the active window's page, and only that.
        s.display.activate(s.frame())
        s.display.key("F5")
        s.server.wait_shown(paths[1], count=3)
        self.assertEqual([shown(s, path) for path in paths], [2, 3, 2, 2, 2])

    def test_the_option_on_restores_after_a_normal_quit_without_asking(self):
        s = self.session()
        paths = ["/kept-a.html", "/kept-b.html"]
        pages = [s.server.page(path, path[1:], "<p>kept</p>") for path in paths]
        s.start_to_frame()
        s.menu("alt+o", "r")  # Options > Restore Windows at Start-up
        wait_until(lambda: s.settings().get("Session", {}).get("Restore Windows at Start-up") == "1", 20,
                   what=f"the option in the settings file ({s.settings().get('Session')})")
        open_windows(s, pages)
        wait_until(lambda: recorded(s) == (pages, pages[1]), 20, what=f"both windows kept ({session_file(s)})")
        s.display.key("ctrl+q")  # File > Exit
        s.wait_exit()
        self.assertTrue(session_file(s)["endedCleanly"], "the quit was not marked as a clean end")

        s.start_to_frame()
        for path in paths:
            s.server.wait_shown(path, count=2)
        self.assertEqual(questions(s), [], "the question was asked")
        self.assertEqual(len(s.server.requests("/home.html")), 2)
        s.display.activate(s.frame())
        s.display.key("F5")
        s.server.wait_shown(paths[1], count=3)
        s.shot("session-restored-by-option")

    def test_a_damaged_session_file_is_a_normal_start(self):
        s = self.session()
        os.makedirs(os.path.dirname(session_path(s)))
        with open(session_path(s), "wb") as f:
            f.write(b'{"version": 1, "windows": [{"address": "javascript:alert(1)", \x00\xff')
        page = s.server.page("/after.html", "After", "<p>after</p>")
        s.start_to_frame()
        s.server.wait_request("/pathlark/pointers/welcome.html")
        self.assertEqual(questions(s), [], "the question was asked")
        # The program goes on as at any start, and keeps this run's window.
        open_windows(s, [page])
        wait_until(lambda: recorded(s) == ([page], page), 20, what=f"the new window kept ({session_file(s)})")
        self.assertIn("The last session's windows are not restored", s.program_log())
        s.shot("session-damaged-file")


if __name__ == "__main__":
    unittest.main()
