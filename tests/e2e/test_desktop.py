# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys of Pathlark as the desktop's browser: addresses on its command
line, a later start handing its addresses to the copy that runs (in the tray,
after a copy was killed, never without addresses), and xdg-open with
Pathlark as the default browser. Read from the page server's log, the window
list, the process list and exit statuses."""

import os
import re
import signal
import subprocess
import time
import unittest

from harness import page_on_screen, require, run, wait_until
from journey import Journey

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def socket_path(s):
    return os.path.join(s.runtime, f"pathlark-{os.geteuid()}.socket")


def shown_count(s, path):
    return len(s.server.requests("/shown" + path))


class Started:
    """The program as another one started it (xdg-open runs the desktop
    entry's command as its child): what the session's helpers need of a process."""

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        try:
            with open(f"/proc/{self.pid}/stat") as f:
                return 0 if f.read().split(") ")[-1].startswith("Z") else None
        except FileNotFoundError:
            return 0


def program_under(launcher):
    """The Pathlark process a launcher started, in the launcher's process group."""
    def found():
        out = subprocess.run(["ps", "-eo", "pid=,pgid=,comm="], capture_output=True, text=True).stdout
        for line in out.splitlines():
            pid, pgid, comm = line.split(None, 2)
            if int(pgid) == launcher.pid and comm.strip() == "pathlark":
                return Started(int(pid))
        return None

    return wait_until(found, 30, what="the program the launcher started")


class CommandLine(Journey):
    def test_addresses_on_a_fresh_start_open_without_the_splash(self):
        s = self.session(tray=True)
        # A file named from the caller's folder, in a colour nothing of the
        # frame has (a local page may not reach the server), then a web page.
        colour = "#ffd0f0"
        docs = os.path.join(s.home, "docs")
        os.makedirs(docs)
        with open(os.path.join(docs, "local page.html"), "w") as out:
            out.write(f"<title>Local</title><style>html,body{{margin:0;height:100%;background:{colour}}}</style>")
        web = s.server.page("/web.html", "From the web")
        proc = s.start(args=["local page.html", web], cwd=docs)
        splashes = []

        def frame_with_the_web_page():
            if s.splash(proc):
                splashes.append(True)
            return shown_count(s, "/web.html") and s.frame(proc)

        frame = wait_until(frame_with_the_web_page, 60, interval=0.05, what="the frame with the web page")
        page_on_screen(s, colour, "local-page", "the local page in a window of its own")
        self.assertEqual(splashes, [], "a splash was shown")
        # Out of the tray at the end of the load sequence, in sight.
        wait_until(lambda: not s.tray_icon(proc), 20, what="the icon to leave the notification area")
        self.assertEqual(s.display.name_of(frame), "Pathlark")
        # The last address is the active window: the frame's Refresh reloads it.
        s.display.activate(frame)
        s.display.key("F5")
        s.server.wait_shown("/web.html", count=2)

    def test_help_version_and_a_wrong_option(self):
        s = self.session()
        env = s.program_env()
        program = os.path.join(s.app_dir, "pathlark")
        with open(os.path.join(SOURCE_DIR, "CMakeLists.txt")) as f:
            version = re.search(r"project\(Pathlark VERSION (\S+)", f.read()).group(1)
        self.assertEqual(run([program, "--version"], env=env).strip(), f"pathlark {version}")
        help_text = run([program, "--help"], env=env)
        self.assertIn("[options] [URL|FILE]...", help_text)
        for option in ("--help", "--version"):
            self.assertIn(option, help_text)
        wrong = subprocess.run([program, "--no-such-option"], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(wrong.returncode, 1)
        self.assertIn("Unknown option 'no-such-option'", wrong.stderr)
        self.assertEqual(s.display.windows(name="Pathlark", visible=False), [], "a window was opened")


class HandOver(Journey):
    def test_a_second_start_hands_its_address_to_the_copy_in_the_tray(self):
        s = self.session(tray=True)
        page = s.server.page("/handed.html", "Handed over")
        first = s.start()
        s.click_splash("ok", first)
        wait_until(lambda: s.tray_icon(first), 60, what="the icon in the notification area")
        wait_until(lambda: not s.frame(first), 30, what="the frame to be hidden")
        second = s.start(args=[page])
        # On its own, with no splash to pass: it hands over and ends.
        self.assertEqual(s.wait_exit(second, timeout=30), 0)
        s.server.wait_shown("/handed.html")
        frame = wait_until(lambda: s.frame(first), 30, what="the running copy's frame out of the tray")
        wait_until(lambda: not s.tray_icon(first), 20, what="the icon to leave the notification area")
        wait_until(lambda: s.display.active_window() == frame, 20, what="the frame to come to the front")
        self.assertTrue(s.alive(first))

    def test_a_killed_copys_socket_is_replaced(self):
        s = self.session()
        pages = [s.server.page(f"/p{i}.html", f"Page {i}") for i in range(3)]
        killed = s.start(args=[pages[0]])
        s.server.wait_shown("/p0.html")
        wait_until(lambda: os.path.exists(socket_path(s)), 30, what="the copy's socket")
        os.killpg(killed.pid, signal.SIGKILL)
        s.wait_exit(killed)
        self.assertTrue(os.path.exists(socket_path(s)), "the killed copy's socket went with it")
        # Nobody answers on it: this start runs as the copy, and takes the socket over.
        running = s.start(args=[pages[1]])
        s.server.wait_shown("/p1.html")
        wait_until(lambda: s.frame(running), 60, what="the new copy's frame")
        third = s.start(args=[pages[2]])
        self.assertEqual(s.wait_exit(third, timeout=30), 0)
        s.server.wait_shown("/p2.html")
        self.assertTrue(s.alive(running))

    def test_a_plain_second_start_still_asks_the_question(self):
        s = self.session()
        page = s.server.page("/first.html", "First")
        first = s.start(args=[page])
        s.server.wait_shown("/first.html")
        first_frame = wait_until(lambda: s.frame(first), 60, what="the first copy's frame")
        second = s.start()
        s.click_splash("ok", second)
        box = s.window("Already running", proc=second, timeout=60)
        s.display.activate(box)
        s.display.key("Return")  # No, the default answer
        s.wait_exit(second, timeout=60)
        self.assertTrue(s.alive(first))
        self.assertEqual(s.frame(first), first_frame)
        self.assertEqual(shown_count(s, "/first.html"), 1)


class DefaultBrowser(Journey):
    def make_default(self, s):
        """Pathlark's own desktop entry, pointed at the built program, made
        the default browser in the session's home with xdg-settings."""
        require("xdg-settings")
        applications = os.path.join(s.home, ".local", "share", "applications")
        os.makedirs(applications)
        with open(os.path.join(SOURCE_DIR, "assets", "linux", "pathlark.desktop")) as f:
            entry = f.read()
        entry, replaced = re.subn(r"^Exec=pathlark ", f"Exec={os.path.join(s.app_dir, 'pathlark')} ", entry,
                                  flags=re.M)
        self.assertEqual(replaced, 1, "the desktop entry has no Exec=pathlark line")
        with open(os.path.join(applications, "pathlark.desktop"), "w") as out:
            out.write(entry)
        env = s.program_env()
        run(["xdg-settings", "set", "default-web-browser", "pathlark.desktop"], env=env)
        self.assertEqual(run(["xdg-settings", "get", "default-web-browser"], env=env).strip(), "pathlark.desktop")
        for kind in ("x-scheme-handler/http", "text/html"):
            self.assertEqual(run(["xdg-mime", "query", "default", kind], env=env).strip(), "pathlark.desktop")

    def test_xdg_open_starts_pathlark_then_hands_it_the_next_page(self):
        s = self.session()
        self.make_default(s)
        first_page = s.server.page("/x.html", "Opened from elsewhere")
        second_page = s.server.page("/y.html", "Opened again")
        # No copy runs: xdg-open starts one, and waits for it as its parent.
        opener = s.start(launcher=["xdg-open"], args=[first_page])
        s.server.wait_shown("/x.html")
        browser = program_under(opener)
        wait_until(lambda: s.frame(browser), 60, what="the started copy's frame")
        # With it running, xdg-open's start hands the page over and ends at once.
        again = subprocess.run(["xdg-open", second_page], env=s.program_env(), capture_output=True, text=True,
                               timeout=60)
        self.assertEqual(again.returncode, 0, again.stderr)
        s.server.wait_shown("/y.html")
        self.assertTrue(s.alive(browser))
        self.assertEqual(shown_count(s, "/x.html"), 1)


if __name__ == "__main__":
    unittest.main()
