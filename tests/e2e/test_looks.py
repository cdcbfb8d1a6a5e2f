# SPDX-License-Identifier: GPL-3.0-or-later
"""Journeys about how the program looks and what a screen reader hears: with
a dark palette (the program's own, or Adwaita-Dark through Qt's GTK platform
theme) the panels are dark and the line pictures light, at scale 2
the close cross is drawn at the screen's resolution, the sites bar's close
cross is a button the keyboard reaches and presses, and the accessibility
tree (AT-SPI, read with gdbus on a session bus of the journey's own) names
the controls and presents the dialogs as dialogs. Read from screenshots, the
settings file and the AT-SPI bus."""

import os
import re
import subprocess
import unittest

from harness import JourneyError, program_window, require, run, wait_until
from journey import Journey

TIP = "Pathlark - Tip of the Day"
INK = "#0B4F6C"  # the dark blue the line pictures are drawn in on a light palette
DARK = {"PATHLARK_COLOR_SCHEME": "dark"}
# A GNOME user's Adwaita-Dark: the palette comes from the GTK theme, the style stays Qt's own.
ADWAITA_DARK = {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"}


def require_gtk_platform_theme():
    require("qtpaths6")
    plugins = run(["qtpaths6", "--query", "QT_INSTALL_PLUGINS"]).strip()
    if not os.path.exists(os.path.join(plugins, "platformthemes", "libqgtk3.so")):
        raise JourneyError("Qt's GTK platform theme is not installed: run scripts/install-deps")


def lightness(png, box):
    """The mean lightness (0..1) of a box of a screenshot."""
    x, y, w, h = box
    return float(run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray", "-format",
                      "%[fx:mean]", "info:"], timeout=60))


def share_of(png, colour, box, fuzz="8%", blur=False):
    """The share (0..1) of a box's pixels that have the colour; with blur, of the
    box as it would look drawn at half the resolution and blown up."""
    x, y, w, h = box
    scaled = ["-resize", "50%", "-resize", "200%"] if blur else []
    # Everything else black first, so that white already there is not counted.
    return float(run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", *scaled, "-fuzz", fuzz, "-fill", "black",
                      "+opaque", colour, "-fill", "white", "-opaque", colour, "-colorspace", "gray", "-format",
                      "%[fx:mean]", "info:"], timeout=60))


def bright_share(png, box):
    """The share of a box's pixels that are light (as light text and pictures are on a dark palette)."""
    x, y, w, h = box
    return float(run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray", "-threshold",
                      "75%", "-format", "%[fx:mean]", "info:"], timeout=60))


class AccessibilityBus:
    """A session bus of the journey's own, the accessibility bus it starts,
    and the program's accessible tree on it, read with gdbus."""

    def __init__(self, s):
        require("dbus-daemon")
        require("gdbus")
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                       env=s.program_env())
        self.address = self.daemon.stdout.readline().strip()
        self.a11y = None

    def program_env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def close(self):
        self.daemon.terminate()
        self.daemon.wait(10)

    def _gdbus(self, *args, address=None):
        done = subprocess.run(["gdbus", "call", "--address", address or self.a11y, *args], capture_output=True,
                              text=True, timeout=20)
        return done.stdout if done.returncode == 0 else None

    def _call(self, dest, path, method, *args):
        return self._gdbus("--dest", dest, "--object-path", path, "--method", method, *args)

    def program(self):
        """The program's name on the accessibility bus, once its tree is there."""
        if not self.a11y:
            got = self._gdbus("--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method",
                              "org.a11y.Bus.GetAddress", address=self.address)
            self.a11y = got and re.search(r"'([^']*)'", got).group(1)
            if not self.a11y:
                return None
        names = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames") or ""
        for name in re.findall(r"'(:\d+\.\d+)'", names):
            root = self._call(name, "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Properties.Get",
                              "org.a11y.atspi.Accessible", "Name")
            if root and "pathlark" in root:
                return name
        return None

    def focused(self, path):
        """Whether an object of the program's tree says it has the focus."""
        state = self._call(self.program(), path, "org.a11y.atspi.Accessible.GetState") or ""
        words = [int(w) for w in re.findall(r"(?<![a-z0-9])\d+", state)]
        return bool(words) and bool(words[0] & (1 << 12))  # ATSPI_STATE_FOCUSED

    def tree(self, limit=3000):
        """Every node under the program's root as (role, name, focusable, path), depth first."""
        app = wait_until(self.program, 30, interval=0.5, what="the program's tree on the accessibility bus")
        nodes, stack = [], ["/org/a11y/atspi/accessible/root"]
        while stack and len(nodes) < limit:
            path = stack.pop()
            role = self._call(app, path, "org.a11y.atspi.Accessible.GetRoleName") or ""
            name = self._call(app, path, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible",
                              "Name") or ""
            role = (re.search(r"'([^']*)'", role) or [None, ""])[1]
            name = (re.search(r"<'(.*)'>", name) or [None, ""])[1]
            focusable = False
            if role in ("push button", "check box", "toggle button"):
                state = self._call(app, path, "org.a11y.atspi.Accessible.GetState") or ""
                words = [int(w) for w in re.findall(r"(?<![a-z0-9])\d+", state)]
                focusable = bool(words) and bool(words[0] & (1 << 11))  # ATSPI_STATE_FOCUSABLE
            nodes.append((role, name, focusable, path))
            children = self._call(app, path, "org.a11y.atspi.Accessible.GetChildren") or ""
            stack.extend(reversed(re.findall(r"'(/org/a11y/atspi/accessible/[^']+)'", children)))
        return nodes


class LooksJourney(Journey):
    def bars_and_editor(self, env):
        """Four places, each as (screenshot, box): the tip's text panel, the
        frame's bars, the area behind the child windows and the bookmark
        editor's record arrows."""
        s = self.session(width=1920, height=1080)
        s.write_settings({"Startup": {"Show Tips at Startup": "1"}})
        s.start(env)
        s.pass_splash()
        tip = program_window(s, TIP, timeout=60)
        tx, ty, tw, th = wait_until(lambda: s.display.geometry(tip), 10, what="the tip's geometry")
        # The text panel's lower left, below the tip's few lines of text.
        tip_shot = (s.shot("looks-tip"), (tx + 20, ty + th * 2 // 3, tw // 3, 12))
        s.display.key("Escape")
        s.gone(TIP)
        frame = wait_until(lambda: s.frame(), 60, what="the main frame")
        s.display.activate(frame)
        fx, fy, fw, fh = s.display.geometry(frame)
        frame_png = s.shot("looks-frame")
        bars = (frame_png, (fx, fy + 30, fw * 2 // 3, 160))
        workspace = (frame_png, (fx + fw // 3, fy + fh // 2, fw // 3, fh // 4))
        s.display.key("alt+d", "u")  # Edit Bookmark DB
        editor = program_window(s, "Edit Bookmark DB")
        ex, ey, ew, eh = wait_until(lambda: s.display.geometry(editor), 10, what="the editor's geometry")
        # The record arrows' row along the bottom: First and Previous at its left.
        arrows = (s.shot("looks-editor"), (ex + 2, ey + eh - 22, 40, 18))
        return tip_shot, bars, workspace, arrows

    def assert_dark_looks(self, env):
        tip, bars, workspace, arrows = self.bars_and_editor(env)
        self.assertLess(lightness(*tip), 0.25, "the tip's text panel stays light")
        self.assertLess(lightness(*workspace), 0.25, "the area behind the child windows stays light")
        # No picture keeps the dark blue ink that vanishes on the dark bars (a
        # few pixels where teal fades into the bar come near it; a picture in
        # the ink is ten times as many); the arrows are light.
        self.assertLess(share_of(bars[0], INK, bars[1]), 0.001, "dark blue pictures on the dark bars")
        self.assertEqual(share_of(arrows[0], INK, arrows[1]), 0.0, "dark blue record arrows")
        self.assertGreater(bright_share(*arrows), 0.1, "the record arrows are not light")
        self.assertLess(lightness(*arrows), 0.5, "the record arrows' buttons are not dark")

    def test_a_dark_palette_darkens_the_panels_and_lightens_the_pictures(self):
        self.assert_dark_looks(DARK)

    def test_adwaita_dark_darkens_the_panels_and_lightens_the_pictures(self):
        require_gtk_platform_theme()
        self.assert_dark_looks(ADWAITA_DARK)

    def test_a_light_palette_keeps_the_pictures_dark_blue(self):
        # The control of the journey above: the same places, light, with the ink in them.
        tip, bars, workspace, arrows = self.bars_and_editor({})
        self.assertGreater(lightness(*tip), 0.9, "the tip's text panel is not white")
        self.assertGreater(lightness(*workspace), 0.6, "the area behind the child windows is not light grey")
        self.assertGreater(share_of(bars[0], INK, bars[1]), 0.01, "no dark blue pictures on the bars")
        self.assertGreater(share_of(arrows[0], INK, arrows[1]), 0.05, "no dark blue record arrows")

    def found(self, s, colour, box):
        """The box around the pixels of a colour inside a box of a fresh screenshot, with the screenshot."""
        png = s.shot("looks-found")
        x, y, w, h = box
        cut = run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fuzz", "8%", "-fill", "black",
                   "+opaque", colour, "-fill", "white", "-opaque", colour, "-format", "%@", "info:"],
                  timeout=60).strip()
        cw, ch, cx, cy = (int(v) for v in cut.replace("x", "+").split("+"))
        if cw <= 1 and ch <= 1:
            return None
        return png, (x + cx - 2, y + cy - 2, cw + 4, ch + 4)

    def close_cross(self, s, frame):
        """The box of the sites bar's close cross: the dark blue at the frame's right end, below the menus."""
        fx, fy, fw, fh = s.display.geometry(frame)
        return self.found(s, INK, (fx + fw - 80, fy + 40, 80, fh // 2))

    def test_the_close_cross_is_sharp_at_scale_two(self):
        s = self.session(width=1920, height=1080)
        frame = s.start_to_frame(env_extra={"QT_SCALE_FACTOR": "2"})
        png, box = wait_until(lambda: self.close_cross(s, frame), 20, interval=0.5, what="the close cross")
        # Drawn for 16 pixels and blown up, a 2-pixel stroke is 4 pixels of blur;
        # drawn at the screen's resolution its middle is solid ink.
        self.assertGreaterEqual(box[2], 14, f"the cross is small: {box}")
        solid = share_of(png, INK, box)
        blurred = share_of(png, INK, box, blur=True)
        self.assertGreater(solid, 2 * blurred, f"the cross is blurred: {solid:.3f} of its box solid, "
                                               f"{blurred:.3f} at half the resolution")

    def test_the_close_cross_is_reached_and_pressed_by_keyboard(self):
        s = self.session(width=1920, height=1080)
        s.write_settings({"Startup": {"Show Builtins": "1"}})
        frame = s.start_to_frame()
        png, (x, y, w, h) = wait_until(lambda: self.close_cross(s, frame), 20, interval=0.5, what="the close cross")
        # Into the Tools list beside it (its list opened by the click is closed
        # again), then Tab to the cross and press it: Space, and Enter.
        for key in ("space", "Return"):
            s.display.click(x - 60, y + h // 2)
            s.display.key("Escape")
            s.display.key("Tab")
            s.display.key(key)
            wait_until(lambda: s.settings().get("Startup", {}).get("Show Builtins") == "0", 10,
                       what=f"{key} on the cross to hide the sites bar")
            wait_until(lambda: share_of(s.shot("looks-bar-hidden"), INK, (x, y, w, h)) == 0.0, 10,
                       what=f"the cross to go after {key}")
            s.menu("alt+t", "b")  # Toolbars > Built-in Sites: back again
            wait_until(lambda: s.settings()["Startup"].get("Show Builtins") == "1", 10,
                       what="the sites bar to come back")
            wait_until(lambda: share_of(s.shot("looks-bar-back"), INK, (x, y, w, h)) > 0, 10,
                       what="the cross to show again")

    def started_with_a_reader(self, settings):
        """A session with its accessibility bus, the program started on it and past the splash."""
        s = self.session(width=1920, height=1080)
        bus = AccessibilityBus(s)
        self.addCleanup(bus.close)
        s.write_settings(settings)
        s.start(bus.program_env())
        s.pass_splash()
        return s, bus

    def test_a_screen_reader_hears_a_name_for_every_control(self):
        s, bus = self.started_with_a_reader({"Startup": {"Show Tips at Startup": "1"}})
        program_window(s, TIP, timeout=60)
        seen = {}

        def listing(what):
            nodes = bus.tree()
            print(f"\n--- {what}: {len(nodes)} accessible objects ---")
            # The containers without a name, and the catalogue's 148 sites in
            # the lists' items, left out.
            for role, name, focusable, _ in nodes:
                if (role not in ("filler", "panel", "unknown") or name) and role != "list item":
                    print(f"{role:>14} {'(focusable) ' if focusable else ''}{name!r}")
            seen[what] = nodes
            return nodes

        def having(nodes, role, name=None):
            return [n for n in nodes if n[0] == role and (name is None or n[1] == name)]

        nodes = listing("the frame with the tip")
        self.assertTrue(having(nodes, "dialog", TIP), "the tip is no dialog")
        s.display.key("Escape")
        s.gone(TIP)
        frame = wait_until(lambda: s.frame(), 60, what="the main frame")
        s.display.activate(frame)
        nodes = listing("the frame")
        self.assertTrue(having(nodes, "combo box", "Address"), "the address box has no name")
        self.assertTrue(having(nodes, "text", "Address"), "the address box's field has no name")
        for toolbar in ("Go", "Main Toolbar"):
            self.assertTrue(having(nodes, "tool bar", toolbar), f"no toolbar {toolbar!r}")
        for picture in ("Pathlark", "Idle"):
            self.assertTrue(having(nodes, "graphic", picture), f"no picture {picture!r}")
        self.assertFalse(having(nodes, "graphic", ""), "a picture without a name")
        # Each combo box's list, which a screen reader reads once it drops down.
        lists = [n[1] for n in nodes if n[0] == "list"]
        print(f"lists: {lists}")
        self.assertNotIn("", lists, "a list without a name")
        for name in ("Address", "Business sites", "News sites", "Tool sites"):
            self.assertIn(name, lists, f"no list {name!r}")
        close = having(nodes, "push button", "Hide the built-in site menus.")
        self.assertTrue(close and close[0][2], "the sites bar's close cross is no focusable button")
        sites = [n[1] for n in nodes if n[0] in ("text", "check box") and "dditional site" in n[1]]
        self.assertEqual(len(set(sites)), 12, f"the Additional Sites controls: {sites}")

        s.display.key("alt+o", "s")  # Startup Options
        program_window(s, "Startup Options")
        nodes = listing("Startup Options")
        self.assertTrue(having(nodes, "dialog", "Startup Options"))
        checks = [n[1] for n in nodes
                  if n[0] == "check box" and n[1].startswith("Load ") and "additional site" not in n[1]]
        self.assertEqual(len(set(checks)), 7, f"the start-up check boxes: {checks}")
        s.display.key("Escape")
        s.gone("Startup Options")

        s.display.activate(frame)
        s.display.key("alt+d", "u")  # Edit Bookmark DB
        program_window(s, "Edit Bookmark DB")
        nodes = listing("the bookmark editor")
        self.assertTrue(having(nodes, "dialog", "Edit Bookmark DB"), "the record editor is no dialog")
        for arrow in ("First record", "Previous record", "Next record", "Last record"):
            self.assertTrue(having(nodes, "push button", arrow), f"no button {arrow!r}")

    def test_the_welcome_strip_is_focused_only_while_it_has_the_focus(self):
        # The program's own welcome page in the strip, and no other page open.
        s, bus = self.started_with_a_reader({"Web": {"Server": ""}})
        frame = wait_until(lambda: s.frame(), 60, what="the main frame")
        s.display.activate(frame)

        def strip():
            found = [n for n in bus.tree() if n[0] == "web document" and n[1] == "Interesting Information"]
            return found and found[0][3]

        path = wait_until(strip, 30, interval=0.5, what="the strip's document in the accessible tree")
        self.assertFalse(bus.focused(path), "the strip says it has the focus before anyone went there")
        fx, fy, fw, _ = s.display.geometry(frame)
        s.display.click(fx + fw - 100, fy + 52)  # into the strip, right of the category buttons
        wait_until(lambda: bus.focused(path), 10, what="the strip to say it has the focus once clicked")
        s.display.key("ctrl+l")  # to the address box
        wait_until(lambda: not bus.focused(path), 10, what="the strip to give the focus up")
        self.assertTrue([n for n in bus.tree() if n[0] == "text" and n[1] == "Address" and bus.focused(n[3])],
                        "the address box does not say it has the focus")


if __name__ == "__main__":
    unittest.main()
