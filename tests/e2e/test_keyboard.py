# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys with the keyboard alone: the keys users bring from other programs
and browsers, each checked by its effect outside the program."""

import socket
import threading
import unittest

from harness import browse, crop_sketch, dismiss_message, wait_until
from journey import Journey

TIP_AT_START = {"Startup": {"Show Tips at Startup": "1"}}


class HangingServer:
    """A loopback server that takes every connection and answers nothing: a
    page that never arrives. It notes when the browser gives a connection up."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.opened = 0
        self.closed = 0
        self.lock = threading.Lock()
        threading.Thread(target=self._serve, daemon=True).start()

    def url(self, path="/slow"):
        return f"http://127.0.0.1:{self.port}{path}"

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with self.lock:
                self.opened += 1
            threading.Thread(target=self._hold, args=(conn,), daemon=True).start()

    def _hold(self, conn):
        with conn:
            while True:
                try:
                    if not conn.recv(4096):
                        break
                except OSError:
                    break
        with self.lock:
            self.closed += 1

    def close(self):
        self.sock.close()


def frame_title(s):
    return s.display.name_of(s.frame())


def bookmark_by_keys(s, path, title):
    """A page opened in a new window and kept with Ctrl+D (Add to Database); its address."""
    page = new_window_on(s, path, title)
    s.display.key("ctrl+d")  # Add to Database, then its confirmation
    dismiss_message(s)
    wait_until(lambda: (title, page) in s.sqlite(s.store("url.mdb"), "select Title, URL from tURL"),
               10, what="the bookmark in the store")
    return page


def new_window_on(s, path, title):
    """A new browser window (Ctrl+N) sent to a page of its own, shown; the keys stay in the address box."""
    page = s.server.page(path, title, f"<p>{title}</p>")
    home = len(s.server.requests("/shown/home.html"))
    s.display.key("ctrl+n")
    s.server.wait_shown("/home.html", count=home + 1)
    browse(s, page)
    s.server.wait_shown(path)
    return page


def close_the_tip_with_escape(s):
    """Starts the program, passes the splash and closes the tip of the day with Escape."""
    s.start()
    s.pass_splash()
    tip = s.window("Pathlark - Tip of the Day", timeout=60)
    s.display.activate(tip)
    s.display.key("Escape")
    s.gone("Pathlark - Tip of the Day")


class KeyboardHabits(Journey):
    def test_escape_closes_the_tip_of_the_day(self):
        s = self.session(settings=TIP_AT_START)
        close_the_tip_with_escape(s)

    def test_a_start_with_the_tip_leaves_a_hand_edited_settings_file_alone(self):
        # The tip window shows its check box as the file has it; that alone
        # must not rewrite the file, which would drop the user's own comment.
        # The frame comes back where the file says and is kept there: that
        # writes nothing either.
        place = {"Frame": {"Left": "100", "Top": "100", "Width": "800", "Height": "600", "Maximized": "0"}}
        s = self.session(settings={**TIP_AT_START, **place})
        with open(s.settings_path, "r+", encoding="utf-8") as f:
            kept = "; my own notes, kept by hand\n" + f.read()
            f.seek(0)
            f.write(kept)
        close_the_tip_with_escape(s)
        s.display.activate(s.frame())
        s.display.key("ctrl+q")
        s.wait_exit()
        with open(s.settings_path, encoding="utf-8") as f:
            self.assertEqual(f.read(), kept)

    def test_browser_keys_act_wherever_the_frame_has_the_focus(self):
        s = self.session()
        page = s.server.page("/page.html", "A Page")
        s.start_to_frame()
        s.display.key("ctrl+n")  # New Window
        s.server.wait_shown("/home.html")
        s.display.key("ctrl+l")
        s.display.type(page)
        s.display.key("Return")
        s.server.wait_shown("/page.html")
        # The focus is still in the address box, outside any page.
        s.display.key("F5")
        s.server.wait_shown("/page.html", count=2)
        s.display.key("alt+Left")
        s.server.wait_shown("/home.html", count=2)
        s.display.key("alt+Right")
        s.server.wait_shown("/page.html", count=3)
        s.display.key("F1")  # Help: first a word that the help page comes
        dismiss_message(s)
        s.server.wait_request("/pathlark/help/index.htm")

    def test_ctrl_d_keeps_the_page_and_ctrl_q_exits(self):
        s = self.session()
        s.start_to_frame()
        bookmark_by_keys(s, "/kept.html", "Kept By Keys")
        s.display.activate(s.frame())
        s.display.key("ctrl+q")  # Exit
        s.wait_exit()

    def test_ctrl_f_from_the_address_box_finds_in_the_page(self):
        # The focus stays in the address box after Enter; Ctrl+F from there
        # opens the page's find bar, and what is typed goes into it, not into
        # the address box.
        s = self.session()
        gap = "<div style='height:3000px'></div>"
        page = s.server.page("/find.html", "Find Me", (
            f"<p>top</p>{gap}<p>needle here</p>{gap}"
            "<script>let t; addEventListener('scroll', () => { clearTimeout(t); t = setTimeout(() =>"
            " { new Image().src = '/scrolled?' + Math.round(scrollY); }, 300); });</script>"))
        s.start_to_frame()
        s.display.key("ctrl+n")
        s.server.wait_shown("/home.html")
        browse(s, page)
        s.server.wait_shown("/find.html")
        s.display.key("ctrl+f")
        s.display.type("needle")
        wait_until(lambda: any(int(q) > 2500 for _, _, q in s.server.requests("/scrolled")), 20,
                   what="the page scrolled to the match")
        # The address box still holds the page's address: F6 and Enter load it again.
        s.display.key("Escape", "F6", "Return")
        s.server.wait_shown("/find.html", count=2)
        self.assertEqual(len(s.server.requests("/find.html")), 2, s.server.requests()[-8:])

    def test_ctrl_w_and_ctrl_f4_close_the_active_window(self):
        # Which window is active, and which are left, shows in what F5
        # (refresh the active window) and Ctrl+F6 (the next window) ask for.
        s = self.session()
        s.start_to_frame()
        new_window_on(s, "/a.html", "Window A")
        new_window_on(s, "/b.html", "Window B")
        s.display.key("ctrl+w")  # from the address box: B goes, A is active
        s.display.key("F5")
        s.server.wait_shown("/a.html", count=2)
        s.display.key("ctrl+F6", "F5")  # no other window to go to
        s.server.wait_shown("/a.html", count=3)
        self.assertEqual(len(s.server.requests("/shown/b.html")), 1, "the closed window came back")
        # Ctrl+F4 from the page of A (the next-window key gave it the focus).
        s.display.key("ctrl+F4")
        s.display.key("ctrl+n")
        s.server.wait_shown("/home.html", count=3)
        s.display.key("ctrl+F6", "F5")
        s.server.wait_shown("/home.html", count=4)
        self.assertEqual(len(s.server.requests("/shown/a.html")), 3, "the closed window came back")

    def test_ctrl_f6_and_ctrl_tab_go_round_the_windows(self):
        # With the windows maximised the frame's title names the active one,
        # which takes its page's title as it is activated. Every page has
        # loaded before a key is pressed.
        s = self.session()
        s.start_to_frame()
        new_window_on(s, "/two.html", "Two")
        new_window_on(s, "/three.html", "Three")
        s.display.key("F1")  # Help: a maximised window, after the other two
        dismiss_message(s)
        s.server.wait_shown("/pathlark/help/index.htm")
        wait_until(lambda: frame_title(s) == "Pathlark - [Pathlark Help Page]", 20, what="the help window in front")
        steps = [("ctrl+l", "ctrl+F6", "Two"),  # from the address box, round past the end
                 (None, "ctrl+Tab", "Three"),  # from the page the last key went to
                 ("ctrl+l", "ctrl+shift+F6", "Two"),
                 (None, "ctrl+shift+Tab", "Help")]
        for before, key, title in steps:
            if before:
                s.display.key(before)
            s.display.key(key)
            wait_until(lambda: frame_title(s) == f"Pathlark - [{title}]", 20,
                       what=f"{key} to bring up '{title}' (the frame says '{frame_title(s)}')")

    def test_f6_and_ctrl_l_take_an_address(self):
        s = self.session()
        s.start_to_frame()
        s.display.key("ctrl+n")
        s.server.wait_shown("/home.html")
        for key, path in (("F6", "/one.html"), ("ctrl+l", "/two.html")):
            s.display.key(key)  # the address box, its text selected to be typed over
            s.display.type(s.server.page(path, path))
            s.display.key("Return")
            s.server.wait_shown(path)

    def test_escape_stops_the_load_and_leaves_the_caption(self):
        hanging = HangingServer()
        self.addCleanup(hanging.close)
        s = self.session()
        s.start_to_frame()
        s.display.key("ctrl+n")
        s.server.wait_shown("/home.html")
        self.assertEqual(frame_title(s), "Pathlark")
        browse(s, hanging.url())
        wait_until(lambda: hanging.opened >= 1, 20, what="the page asked for")
        s.display.key("Escape")  # from the address box
        wait_until(lambda: hanging.closed >= hanging.opened, 20, what="the load given up")
        # Esc is handled in full by the time the load is given up.
        self.assertEqual(frame_title(s), "Pathlark")

    def test_return_opens_a_found_address(self):
        s = self.session()
        other = s.server.page("/other.html", "Somewhere Else")
        s.start_to_frame()
        bookmark_by_keys(s, "/found.html", "Findable By Keys")
        s.display.activate(s.frame())
        browse(s, other)
        s.server.wait_shown("/other.html")
        s.menu("alt+d", "s")  # Search Database: the keys in the search box
        s.display.type("by keys")
        # Search URL; once the status line has counted what it found, past
        # Search Text in Pages into the list, onto the one address found,
        # and open it.
        fx, fy, _, fh = s.display.geometry(s.frame())
        status = (fx + 20, fy + fh - 22, 900, 20)
        before = crop_sketch(s.shot("keys-before-search"), status)
        s.display.key("Tab", "space")
        wait_until(lambda: crop_sketch(s.shot("keys-searched"), status) != before, 20, interval=0.2,
                   what="the search's count on the status line")
        s.display.key("Tab", "Tab", "Down", "Return")
        s.server.wait_shown("/found.html", count=2)

    def test_the_additional_sites_panel_saves_with_its_own_key(self):
        s = self.session()
        s.start_to_frame()
        s.display.key("ctrl+shift+s")  # Options > Edit Additional Sites...
        wait_until(lambda: s.display.active_window() == s.frame(), 10, what="the frame active")
        # Straight into the first site's box; Alt+A saves the panel (Alt+S is
        # the Surfing menu's).
        s.display.type("example.org/extra")
        s.display.key("alt+a")
        wait_until(lambda: s.settings().get("Startup1", {}).get("sone") == "example.org/extra", 10,
                   what="the additional site in the settings file")


if __name__ == "__main__":
    unittest.main()
