# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the personal details: typed into the editor, kept in the
settings file, and typed by the Personal menu into a page's field and into the
address box, chosen with the mouse and with the keyboard."""

import unittest
import urllib.parse

from harness import region_of_colour, wait_until
from journey import Journey

FIRST = "Zoë (a+b) ^%~{x}"
SURNAME = "Ångström"
EMAIL = "a+b@example.com"
PHONE = "+61 (2) 9999 ~ 1234"

# Where the Personal menu and its first item sit, from the frame's inner corner
# (the menu bar is the same on every run: one font, one style).
PERSONAL_MENU = (33, 9)
FIRST_NAME_ITEM = (66, 29)

FORM = ("<style>html,body{margin:0;height:100%;background:#ff00ff}"
        "input{position:fixed;left:10%;top:10%;width:80%;height:80%;font-size:24px;background:#ff00ff;border:0}"
        "</style><form action='/got' method='get'><input name='f' autocomplete='off'></form>")


class PersonalDetails(Journey):
    def fill_details(self, s, url_detail):
        s.display.key("ctrl+shift+d")  # Options > Modify Personal Details...
        editor = s.window("My Personal Details")
        s.display.activate(editor)
        # First name, family name, e-mail, URL, then on to the phone.
        for value in (FIRST, SURNAME, EMAIL, url_detail):
            s.display.type(value)
            s.display.key("Tab")
        for _ in range(5):  # street, city, state, zip, country stay empty
            s.display.key("Tab")
        s.display.type(PHONE)
        s.display.key("alt+s")  # Save
        s.gone("My Personal Details")
        saved = wait_until(lambda: s.settings().get("personal", {}).get("pdten"), 10,
                           what="the details in the settings file")
        personal = s.settings()["personal"]
        self.assertEqual(personal["pdone"], FIRST)
        self.assertEqual(personal["pdtwo"], SURNAME)
        self.assertEqual(personal["pdthree"], EMAIL)
        self.assertEqual(personal["pdfour"], url_detail)
        self.assertEqual(saved, PHONE)

    def open_form(self, s, count):
        s.display.key("ctrl+l")
        s.display.type(s.server.url("/form.html"))
        s.display.key("Return")
        s.server.wait_request("/form.html", count=count)
        box = wait_until(lambda: (lambda b: b and b[2] > 100 and b)(region_of_colour(s.shot("form"), "#ff00ff")),
                         what="the form on the screen")
        # Into the field, which covers most of the page.
        s.display.click(box[0] + box[2] // 2, box[1] + box[3] // 2)

    def sent(self, s, count):
        requests = s.server.wait_request("/got", count=count)
        return urllib.parse.parse_qs(requests[count - 1][2], keep_blank_values=True)["f"][0]

    def test_details_typed_from_the_menu_by_mouse_and_by_keyboard(self):
        s = self.session()
        s.server.page("/form.html", "Form", FORM)
        target = s.server.page("/from-details.html", "From Details")
        s.display.map_characters(FIRST + SURNAME + EMAIL + PHONE)
        s.start_to_frame()
        self.fill_details(s, target)
        s.display.key("ctrl+shift+p")  # Surfing > Show / Hide Personal Details Menu
        s.display.key("ctrl+n")  # a browser window to type into
        s.server.wait_request("/home.html")

        # With the mouse: the menu's title, then its first item.
        self.open_form(s, 1)
        s.click_menu(PERSONAL_MENU, FIRST_NAME_ITEM)
        s.display.key("Return")
        self.assertEqual(self.sent(s, 1), FIRST)

        # With the keyboard: Alt+P, then the item's letter.
        self.open_form(s, 2)
        s.display.key("alt+p", "s")
        s.display.key("Return")
        self.assertEqual(self.sent(s, 2), SURNAME)

        self.open_form(s, 3)
        s.display.key("alt+p", "p")
        s.display.key("Return")
        self.assertEqual(self.sent(s, 3), PHONE)

        # Into the address box: the URL detail, then Enter goes there.
        s.display.key("ctrl+l", "ctrl+a", "BackSpace")
        s.display.key("alt+p", "u")
        s.display.key("Return")
        s.server.wait_request("/from-details.html")


if __name__ == "__main__":
    unittest.main()
