"""Journeys with the keyboard alone: the keys users bring from other programs
and browsers, each checked by its effect outside the program."""

import unittest

from harness import dismiss_message, wait_until
from journey import Journey

TIP_AT_START = {"Startup": {"Show Tips at Startup": "1"}}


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
        page = s.server.page("/kept.html", "Kept By Keys")
        s.start_to_frame()
        s.display.key("ctrl+n")
        s.server.wait_request("/home.html")
        s.display.key("ctrl+l")
        s.display.type(page)
        s.display.key("Return")
        s.server.wait_shown("/kept.html")
        s.display.key("ctrl+d")  # Add to Database, then its confirmation
        dismiss_message(s)
        wait_until(lambda: ("Kept By Keys", page) in s.sqlite(s.store("url.mdb"), "select Title, URL from tURL"),
                   10, what="the bookmark in the store")
        s.display.activate(s.frame())
        s.display.key("ctrl+q")  # Exit
        s.wait_exit()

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
