# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys through the file dialogs: where each one starts (the folder last
used in it, else the home folder, never the program's own folder) and what a
cancelled browse leaves. A bare file name typed into a dialog is taken from
the folder the dialog shows, so the file that opens, the path saved in the
settings file and the place a download lands tell from outside where it started."""

import os
import unittest

from harness import browse, program_window, region_of_colour, wait_until
from journey import Journey


def coloured_file(path, colour):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write(f"<html><body style='margin:0;height:100vh;background:{colour}'></body></html>")
    return path


def choose(s, title, name):
    """Types a file name into the file dialog now open and takes it."""
    program_window(s, title, timeout=20)
    s.display.key("ctrl+a")
    s.display.type(name)
    s.display.key("Return")
    s.gone(title)


def cancel(s, title):
    program_window(s, title, timeout=20)
    s.display.key("Escape")
    s.gone(title)


class OpenLocalFile(Journey):
    def open_local(self, s, name, colour):
        s.menu("alt+f", "l")  # File > Open Local File...
        choose(s, "Open", name)
        wait_until(lambda: s.display.active_window() == s.frame(), what="the frame active again")
        s.display.key("ctrl+l", "End", "Return")
        wait_until(lambda: (lambda box: box and box[2] > 200 and box)(region_of_colour(s.shot(name.replace("/", "-")),
                                                                                         colour)),
                   what=f"the page of {name} ({colour}) on the screen")

    def test_it_starts_at_home_then_in_the_folder_last_used(self):
        s = self.session()
        coloured_file(os.path.join(s.home, "notes.html"), "#ff00ff")
        coloured_file(os.path.join(s.app_dir, "notes.html"), "#00ffff")  # the program's folder: never offered
        kept = coloured_file(os.path.join(s.home, "kept", "other.html"), "#ffff00")
        coloured_file(os.path.join(s.home, "kept", "notes.html"), "#00ff00")
        s.start_to_frame()
        s.menu("alt+f", "n")
        s.server.wait_request("/home.html")
        self.open_local(s, "notes.html", "#ff00ff")  # first use: the home folder
        self.open_local(s, kept, "#ffff00")
        self.open_local(s, "notes.html", "#00ff00")  # then where the last file was


class StartupOptionsBrowse(Journey):
    def browse_unzip(self, s):
        # From the first address box: seven rows of box and check box, then the
        # UnZip box, then its "..." button.
        s.display.key(*["Tab"] * 15, "space")

    def open_options(self, s):
        s.display.activate(s.frame())
        s.display.key("alt+o", "s")  # Options > Startup Options...
        program_window(s, "Startup Options")

    def save_options(self, s, zip_path):
        program_window(s, "Startup Options")
        s.display.key("alt+s")
        s.gone("Startup Options")
        return wait_until(lambda: (lambda st: st.get("Zip") == zip_path and st)(s.settings().get("Startup", {})), 10,
                          what=f"Zip={zip_path!r} in the settings file (now {s.settings().get('Startup')})")

    def test_a_cancelled_browse_keeps_the_box_and_a_name_is_taken_from_the_last_folder(self):
        s = self.session()
        local = coloured_file(os.path.join(s.home, "tools", "page.html"), "#ff00ff")
        unzip = os.path.join(s.home, "tools", "unzip-tool")
        with open(unzip, "w") as out:
            out.write("#!/bin/sh\n")
        s.start_to_frame()
        s.menu("alt+f", "l")  # a file chosen for another purpose
        choose(s, "Open", local)
        wait_until(lambda: s.display.active_window() == s.frame(), what="the frame active again")

        self.open_options(s)
        self.browse_unzip(s)
        cancel(s, "Open")  # nothing chosen in this dialog yet: the box stays empty
        startup = self.save_options(s, "")
        self.assertEqual(startup.get("ftp"), "")

        self.open_options(s)
        self.browse_unzip(s)
        choose(s, "Open", "unzip-tool")  # a bare name: from the folder the local page came from
        program_window(s, "Startup Options")
        s.display.key("space")  # the focus is back on the "..." button
        cancel(s, "Open")  # the box keeps the file just chosen
        self.save_options(s, unzip)


class DownloadDialog(Journey):
    def download(self, s, path, name):
        url = s.server.raw(path, b"saved bytes\n", "application/octet-stream",
                           {"Content-Disposition": f'attachment; filename="{os.path.basename(path)}"'})
        browse(s, url)
        choose(s, "Save Download As", name)

    def test_it_starts_at_home_then_in_the_folder_last_saved_to(self):
        s = self.session()
        kept = os.path.join(s.home, "kept")
        os.makedirs(kept)
        s.start_to_frame()
        s.menu("alt+f", "n")
        s.server.wait_request("/home.html")
        self.download(s, "/files/a.bin", "first.bin")
        wait_until(lambda: os.path.exists(os.path.join(s.home, "first.bin")), what="first.bin in the home folder")
        self.download(s, "/files/b.bin", os.path.join(kept, "second.bin"))
        wait_until(lambda: os.path.exists(os.path.join(kept, "second.bin")), what="second.bin where it was typed")
        self.download(s, "/files/c.bin", "third.bin")
        wait_until(lambda: os.path.exists(os.path.join(kept, "third.bin")), what="third.bin beside second.bin")
        self.assertFalse([name for name in os.listdir(s.app_dir) if name.endswith(".bin")],
                         "a download went to the program's folder")


if __name__ == "__main__":
    unittest.main()
