# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives the built program as a person does, and reads the results from outside.

Each Session owns a virtual X display (Xvfb on a free display number, with
openbox as its window manager and, when asked, trayer as a notification
area), a loopback page server that logs every request, a private copy of the
application directory, a fresh HOME and runtime directory, and the program
running there as its own process. Input goes in only through the window
system (xdotool, which uses XTest); results come back from the server's log,
the stores read with the stock sqlite3 shell, the settings file, window names
and geometry, screenshots and the process list.
"""

import configparser
import http.server
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

BUILD_DIR = os.environ.get("PATHLARK_BUILD_DIR", "")
DEFAULT_TIMEOUT = 30.0


class JourneyError(AssertionError):
    pass


def wait_until(condition, timeout=DEFAULT_TIMEOUT, interval=0.1, what="condition"):
    """Polls condition() until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        last = condition()
        if last:
            return last
        time.sleep(interval)
    raise JourneyError(f"timed out after {timeout:.0f} s waiting for {what} (last: {last!r})")


def run(args, env=None, check=True, timeout=30, input=None):
    result = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout, input=input)
    if check and result.returncode != 0:
        raise JourneyError(f"{args[0]} failed ({result.returncode}): {result.stderr.strip()}")
    return result.stdout


def require(program):
    if not shutil.which(program):
        raise JourneyError(f"{program} is not installed: run scripts/install-deps")


class PageServer:
    """A loopback HTTP server that serves the pages a journey writes and logs
    every request, query included, in the order they arrive."""

    def __init__(self, port=0):
        self.pages = {}
        self.log = []
        # Requests meant for addresses beyond loopback, when the program is
        # started with this server as its proxy (offline_env): the target as
        # asked for ("CONNECT host:443", "GET http://host/path"), never passed on.
        self.proxied = []
        self.lock = threading.Lock()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def _answer(self, with_body):
                if not self.path.startswith("/"):
                    return self._refuse()
                parsed = urllib.parse.urlsplit(self.path)
                with server.lock:
                    server.log.append((self.command, parsed.path, parsed.query))
                    page = server.pages.get(parsed.path)
                if page is None:
                    body, status, kind, extra = b"<html><head><title>Not here</title></head></html>", 404, "text/html", {}
                else:
                    body, kind, extra = page
                    status = 200
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                for name, value in extra.items():
                    self.send_header(name, value)
                self.end_headers()
                if with_body:
                    self.wfile.write(body)

            def _refuse(self):
                with server.lock:
                    server.proxied.append(f"{self.command} {self.path}")
                self.send_response(403)
                self.send_header("Content-Length", "0")
                self.end_headers()

            def do_CONNECT(self):
                self._refuse()

            def do_GET(self):
                self._answer(True)

            def do_HEAD(self):
                self._answer(False)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                data = self.rfile.read(length).decode("utf-8", "replace")
                parsed = urllib.parse.urlsplit(self.path)
                with server.lock:
                    server.log.append(("POST", parsed.path, data))
                self._answer_after_post()

            def _answer_after_post(self):
                body = b"<html><head><title>Sent</title></head><body>Sent</body></html>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def page(self, path, title, body="", kind="text/html; charset=utf-8", headers=None):
        # The hidden picture at the end is asked for only once the page itself
        # has arrived and is being shown: wait_shown waits for it.
        html = (f"<!DOCTYPE html><html><head><meta charset='utf-8'><title>{title}</title></head>"
                f"<body>{body}<img src='/shown{path}' style='display:none' alt=''></body></html>")
        self.raw(path, html.encode("utf-8"), kind, headers)
        return self.url(path)

    def raw(self, path, data, kind, headers=None):
        with self.lock:
            self.pages[path] = (data, kind, headers or {})
        return self.url(path)

    def requests(self, path=None):
        with self.lock:
            return [entry for entry in self.log if path is None or entry[1] == path]

    def wait_request(self, path, timeout=DEFAULT_TIMEOUT, count=1):
        return wait_until(lambda: len(self.requests(path)) >= count and self.requests(path),
                          timeout, what=f"a request for {path} (log: {self.requests()[-8:]})")

    def wait_shown(self, path, timeout=DEFAULT_TIMEOUT, count=1):
        """Waits until a page made by page() has been shown count times."""
        return self.wait_request("/shown" + path, timeout, count)

    def wait_proxied(self, fragment, timeout=DEFAULT_TIMEOUT):
        def seen():
            with self.lock:
                return [target for target in self.proxied if fragment in target]
        return wait_until(seen, timeout, what=f"a request beyond loopback for {fragment} (log: {self.proxied[-8:]})")

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Display:
    """Xvfb on a display number it picks itself (-displayfd), openbox, and an
    optional notification area."""

    def __init__(self, root, width=1600, height=1000, tray=False):
        for program in ("Xvfb", "openbox", "xdotool", "xmodmap", "xwininfo", "import"):
            require(program)
        self.procs = []
        self.root = root
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or self.xvfb.poll() is not None:
                os.close(read_fd)
                raise JourneyError("Xvfb did not start: no display number reported")
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_fd)
        if not number.strip():
            raise JourneyError("Xvfb did not start: no display number reported")
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.procs.append(self.xvfb)
        self.openbox = self._start(["openbox", "--sm-disable", "--config-file", self._openbox_config()])
        wait_until(lambda: self._wm_running(), 20, what="openbox to manage the display")
        if tray:
            require("trayer")
            self._start(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "200",
                         "--height", "32", "--SetDockType", "true", "--transparent", "false"])
            wait_until(lambda: self.windows(cls="trayer"), 20, what="trayer to take the notification area")

    def _openbox_config(self):
        # No desktop margins or animations: windows land where asked, at once.
        path = os.path.join(self.root, "openbox-rc.xml")
        with open(path, "w") as out:
            out.write("""<?xml version="1.0"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><animateIconify>no</animateIconify></theme>
  <desktops><number>1</number></desktops>
  <keyboard><keybind key="A-F4"><action name="Close"/></keybind>
    <keybind key="A-F10"><action name="ToggleMaximize"/></keybind></keyboard>
</openbox_config>
""")
        return path

    def _start(self, args):
        proc = subprocess.Popen(args, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(proc)
        return proc

    def _wm_running(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                             text=True).stdout
        return "window id" in out

    # --- windows -----------------------------------------------------------------
    def xdotool(self, *args, check=True):
        return run(["xdotool", *args], env=self.env, check=check)

    def windows(self, name=None, cls=None, visible=True, pid=None):
        # Every condition must hold (xdotool's default is any one of them).
        args = ["search", "--all"]
        if visible:
            args.append("--onlyvisible")
        if pid is not None:
            args += ["--pid", str(pid)]
        if name is not None:
            args += ["--name", name]
        elif cls is not None:
            args += ["--class", cls]
        elif pid is None:
            args += ["--name", "."]
        out = self.xdotool(*args, check=False)
        return [int(w) for w in out.split()]

    def name_of(self, window):
        return self.xdotool("getwindowname", str(window), check=False).strip()

    def geometry(self, window):
        """The window's inner area on the screen: (x, y, width, height), or None
        once it has gone. xwininfo's absolute corner is the one to trust; xdotool
        counts a reparenting window manager's frame twice."""
        out = run(["xwininfo", "-id", str(window)], env=self.env, check=False)
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        try:
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]))
        except (KeyError, ValueError):
            return None

    def window_type(self, window):
        """The window's kind as it tells the window manager: NORMAL, DIALOG, ..."""
        out = run(["xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE"], env=self.env, check=False)
        match = re.search(r"_NET_WM_WINDOW_TYPE_(\w+)", out)
        return match.group(1) if match else None

    def active_window(self):
        out = self.xdotool("getactivewindow", check=False).strip()
        return int(out) if out else None

    # --- input -------------------------------------------------------------------
    def key(self, *keys, window=None):
        args = ["key", "--delay", "40"]
        self.xdotool(*args, *keys)

    def map_characters(self, text):
        """Gives every letter beyond ASCII in the text a key of its own. xdotool
        would otherwise remap a key for each such letter and take the mapping
        back at once, and a program that reads the new keyboard map a moment
        late sees a key with nothing on it. Best done before the program starts."""
        if not hasattr(self, "_mapped"):
            self._mapped = set()
            out = run(["xmodmap", "-pke"], env=self.env)
            self._free = [int(line.split()[1]) for line in out.splitlines()
                          if len(line.split()) == 3 and int(line.split()[1]) > 8]
        changed = False
        for ch in dict.fromkeys(text):
            if ord(ch) < 128 or ch in self._mapped:
                continue
            if not self._free:
                raise JourneyError("no free key left for the letters beyond ASCII")
            keysym = f"U{ord(ch):04X}"
            run(["xmodmap", "-e", f"keycode {self._free.pop(0)} = {keysym} {keysym}"], env=self.env)
            self._mapped.add(ch)
            changed = True
        return changed

    def type(self, text):
        if self.map_characters(text):
            time.sleep(0.5)  # a running program reads the new keyboard map
        self.xdotool("type", "--delay", "30", "--", text)

    def click(self, x, y, button=1, repeat=1):
        self.xdotool("mousemove", "--sync", str(x), str(y))
        time.sleep(0.05)
        self.xdotool("click", "--repeat", str(repeat), "--delay", "80", str(button))

    def activate(self, window):
        self.xdotool("windowactivate", "--sync", str(window), check=False)

    def close_window(self, window):
        # What the close box does: the window manager asks the window to close
        # (Alt+F4, bound to openbox's Close). xdotool's windowclose would destroy
        # the X window under the program instead, which no user can do.
        self.activate(window)
        self.key("alt+F4")

    # --- the clipboard, as another program on the desktop sees it ---------------------
    _TK = "import sys, tkinter\nroot = tkinter.Tk()\nroot.withdraw()\n"

    def selection(self, which="CLIPBOARD"):
        """The text another program gets when it pastes: from the clipboard, or
        from the primary selection (what a mouse selection offers), "" if none."""
        script = self._TK + ("try:\n    sys.stdout.write(root.selection_get(selection=sys.argv[1], type='UTF8_STRING'))\n"
                             "except tkinter.TclError:\n    pass\n")
        return run([sys.executable, "-c", script, which], env=self.env)

    def offer_clipboard(self, text):
        """Puts text on the clipboard from a program of its own, which keeps
        offering it until the display closes (X has no clipboard store)."""
        script = self._TK + ("root.clipboard_clear()\nroot.clipboard_append(sys.stdin.read())\nroot.update()\n"
                             "print('offered', flush=True)\nroot.mainloop()\n")
        proc = subprocess.Popen([sys.executable, "-c", script], env=self.env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, text=True)
        self.procs.append(proc)
        proc.stdin.write(text)
        proc.stdin.close()
        if proc.stdout.readline().strip() != "offered":
            raise JourneyError("the clipboard's owner did not start")

    def screenshot(self, path):
        run(["import", "-display", self.name, "-window", "root", path], env=self.env, timeout=60)
        return path

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
        for proc in reversed(self.procs):
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()


def crop_pixels(png, box):
    """Every pixel of a box of a screenshot, as text: equal only when drawn alike to the pixel."""
    x, y, w, h = box
    return run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "txt:-"], timeout=60)


def crop_sketch(png, box):
    """A coarse grey sketch of a box of a screenshot: it changes when text or pictures there change,
    not with a pixel of anti-aliasing."""
    x, y, w, h = box
    return run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "gray", "-scale", "64x8!",
                "-depth", "4", "txt:-"], timeout=60)


def region_of_colour(png, colour, fuzz="3%"):
    """The bounding box (x, y, w, h) of the pixels of one colour in a picture,
    or None when the colour is not there."""
    out = run(["convert", png, "-fill", "black", "-fuzz", fuzz, "+opaque", colour, "-fill", "white", "-opaque",
               colour, "-format", "%@", "info:"], timeout=60).strip()
    match = re.match(r"(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", out)
    if not match:
        return None
    w, h, x, y = (int(v) for v in match.groups())
    if w <= 1 and h <= 1:
        return None
    return (x, y, w, h)


def page_on_screen(s, colour, shot, what):
    """The box of a page of one colour on the screen: the page drawn, not some
    small patch of a similar colour."""
    return wait_until(lambda: (lambda b: b and b[2] > 200 and b[3] > 200 and b)(
        region_of_colour(s.shot(shot), colour)), 20, interval=0.3, what=what)


def differing_cells(png_a, png_b, box, cell=(32, 16)):
    """The cells of a grid over box (x, y, w, h) where two screenshots differ by
    as much as one pixel, as screen boxes, top to bottom."""
    x, y, w, h = box
    columns, rows = -(-w // cell[0]), -(-h // cell[1])
    # Padded to whole cells, so that each is averaged over its own pixels alone.
    out = run(["convert", png_a, png_b, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-background", "black", "-extent",
               f"{columns * cell[0]}x{rows * cell[1]}", "-compose", "difference", "-composite", "-colorspace", "gray",
               "-threshold", "0", "-scale", f"{columns}x{rows}!", "-depth", "16", "txt:-"], timeout=60)
    cells = []
    for line in out.splitlines()[1:]:
        match = re.match(r"(\d+),(\d+): \((\d+)", line)
        if match and int(match.group(3)) > 0:
            cx, cy = int(match.group(1)), int(match.group(2))
            cells.append((x + cx * cell[0], y + cy * cell[1], cell[0], cell[1]))
    return sorted(cells, key=lambda c: (c[1], c[0]))


def colour_share(png, colour, box, fuzz="3%"):
    """The share (0..1) of the pixels in box that have the colour."""
    x, y, w, h = box
    out = run(["convert", png, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fuzz", fuzz, "-fill", "white", "-opaque",
               colour, "-fill", "black", "+opaque", "white", "-colorspace", "gray", "-format", "%[fx:mean]",
               "info:"], timeout=60).strip()
    return float(out)


class Session:
    """One person's desktop with Pathlark on it."""

    def __init__(self, test_name, tray=False, settings=None, width=1600, height=1000, keep_dir=None, port=0):
        if not BUILD_DIR or not os.path.exists(os.path.join(BUILD_DIR, "pathlark")):
            raise JourneyError("PATHLARK_BUILD_DIR does not name a build with the program in it")
        self.root = tempfile.mkdtemp(prefix=f"pathlark-e2e-{test_name}-")
        self.home = os.path.join(self.root, "home")
        # A short path of its own: the program's local socket lives there,
        # and a socket's path may be at most 107 bytes long.
        self.runtime = tempfile.mkdtemp(prefix="plk-run-")
        self.app_dir = os.path.join(self.root, "app")
        os.makedirs(os.path.join(self.home, ".config"))
        self._copy_app_dir()
        # A port of the journey's choice: two sessions compared picture by
        # picture show the same addresses.
        self.server = PageServer(port)
        self.display = None
        self.screen = (width, height)
        self.procs = []
        self.program = None
        try:
            self.display = Display(self.root, width, height, tray)
        except Exception:
            self.server.close()
            raise
        self.write_settings(settings or {})

    # --- the application directory and the user's files ----------------------------
    def _copy_app_dir(self):
        os.makedirs(self.app_dir)
        for name in ("pathlark", "TIPOFDAY.TXT", "intranet.gif", "url.mdb", "webcapt.mdb"):
            source = os.path.join(BUILD_DIR, name)
            target = os.path.join(self.app_dir, name)
            if name == "pathlark":
                try:
                    os.link(source, target)  # the program's copy, cheaply
                    continue
                except OSError:
                    pass
            shutil.copy2(source, target)
        shutil.copytree(os.path.join(BUILD_DIR, "site"), os.path.join(self.app_dir, "site"))

    @property
    def settings_path(self):
        return os.path.join(self.home, ".config", "plKRT4.ini")

    def store(self, name):
        return os.path.join(self.app_dir, name)

    def write_settings(self, sections):
        """Writes the settings file the program reads, as a user's earlier runs left it.
        Start-up pages are off unless the journey names them, and no tip is shown."""
        quiet = {
            "Startup": {"c1": "0", "c2": "0", "c3": "0", "c4": "0", "c5": "0", "c6": "0", "c99": "0",
                        "Show Tips at Startup": "0"},
            "Web": {"Server": f"http://127.0.0.1:{self.server.port}", "Home Page": self.server.url("/home.html"),
                    "Search Page": self.server.url("/search.html")},
        }
        for section, values in sections.items():
            quiet.setdefault(section, {}).update(values)
        self.server.page("/home.html", "Home Page", "<p>home</p>")
        self.server.page("/search.html", "Search Page", "<p>search</p>")
        self.server.page("/pathlark/pointers/welcome.html", "Welcome", "<p>welcome</p>")
        self.server.page("/pathlark/help/index.htm", "Help", "<p>help</p>")
        with open(self.settings_path, "w", encoding="utf-8") as out:
            for section, values in quiet.items():
                out.write(f"[{section}]\n")
                for key, value in values.items():
                    out.write(f"{_ini_key(key)}={_ini_value(value)}\n")
                out.write("\n")

    def settings(self):
        parser = configparser.RawConfigParser(strict=False, interpolation=None)
        parser.optionxform = str
        parser.read(self.settings_path, encoding="utf-8")
        return {section: {urllib.parse.unquote(k): _ini_unquote(v) for k, v in parser.items(section)}
                for section in parser.sections()}

    def sqlite(self, store, sql):
        """Rows of a query, read with the stock sqlite3 shell."""
        require("sqlite3")
        out = run(["sqlite3", "-bail", "-separator", "\x1f", "-newline", "\x1e", store, sql])
        return [tuple(row.split("\x1f")) for row in out.split("\x1e") if row != ""]

    # --- the program -------------------------------------------------------------
    def program_env(self):
        env = dict(self.display.env)
        for name in list(env):
            if name.startswith(("XDG_", "QT_", "PATHLARK_", "DBUS_")):
                env.pop(name)
        env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        return env

    def offline_env(self):
        """Start-up environment that sends every address beyond loopback to the
        page server as a proxy, which logs and refuses it: the program can try
        the catalogue's real sites without reaching the internet."""
        return {"QTWEBENGINE_CHROMIUM_FLAGS": f"--proxy-server=http://127.0.0.1:{self.server.port}"}

    def origin(self, window):
        """The absolute position of a window's inside."""
        return self.display.geometry(window)[:2]

    def start(self, env_extra=None, args=(), cwd=None, launcher=None):
        """Starts the program with the given arguments, in cwd (by default its
        own folder, as a desktop launcher starts it: a dialog that falls back
        on the working directory shows the program's files), or the launcher
        command (xdg-open, say) with the arguments instead."""
        env = self.program_env()
        env.update(env_extra or {})
        log = open(os.path.join(self.root, f"program-{len(self.procs)}.log"), "w")
        command = list(launcher) if launcher else [os.path.join(self.app_dir, "pathlark")]
        proc = subprocess.Popen(command + list(args), env=env, stdout=log, stderr=log,
                                cwd=cwd or self.app_dir, start_new_session=True)
        self.procs.append(proc)
        self.program = proc
        return proc

    def program_log(self, index=-1):
        path = os.path.join(self.root, f"program-{len(self.procs) - 1 if index == -1 else index}.log")
        with open(path, errors="replace") as f:
            return f.read()

    def alive(self, proc=None):
        return (proc or self.program).poll() is None

    def wait_exit(self, proc=None, timeout=DEFAULT_TIMEOUT):
        proc = proc or self.program
        wait_until(lambda: proc.poll() is not None, timeout, what=f"process {proc.pid} to end")
        # Nothing of it may stay behind: no web engine helper either.
        wait_until(lambda: not self._descendants_of(proc.pid), 15, what="the program's helper processes to end")
        return proc.returncode

    def _descendants_of(self, pid):
        out = subprocess.run(["ps", "-eo", "pid=,pgid="], capture_output=True, text=True).stdout
        return [int(p) for p, g in (line.split() for line in out.splitlines()) if int(g) == pid]

    def splash(self, proc=None):
        """The splash: the program's frameless dialog named "Pathlark"."""
        proc = proc or self.program
        for window in self.display.windows(name="^Pathlark$", pid=proc.pid):
            if self.display.window_type(window) == "DIALOG":
                return window
        return None

    def frame(self, proc=None, visible=True):
        """The main frame: the program's largest ordinary top-level window (its
        caption can change, so it is not found by name)."""
        proc = proc or self.program
        best, best_area = None, 0
        for window in self.display.windows(pid=proc.pid, visible=visible):
            if self.display.window_type(window) != "NORMAL":
                continue
            geometry = self.display.geometry(window)
            if geometry and geometry[2] * geometry[3] > best_area:
                best, best_area = window, geometry[2] * geometry[3]
        return best

    def window(self, title, proc=None, timeout=DEFAULT_TIMEOUT):
        proc = proc or self.program
        pattern = "^" + re.escape(title) + "$"
        return wait_until(lambda: (self.display.windows(name=pattern, pid=proc.pid) or [None])[0], timeout,
                          what=f"the window '{title}'")

    def gone(self, title, proc=None, timeout=DEFAULT_TIMEOUT):
        proc = proc or self.program
        pattern = "^" + re.escape(title) + "$"
        wait_until(lambda: not self.display.windows(name=pattern, pid=proc.pid), timeout,
                   what=f"the window '{title}' to close")

    def pass_splash(self, proc=None):
        """Waits for the splash, then presses Return (which chooses OK once the
        buttons are shown) until the splash has gone."""
        proc = proc or self.program
        splash = wait_until(lambda: self.splash(proc), 60, what="the splash window")
        self.display.activate(splash)

        def pressed():
            if not self.splash(proc):
                return True
            self.display.activate(splash)
            self.display.key("Return")
            return False

        wait_until(pressed, 30, interval=0.5, what="the splash's OK")

    # The splash's buttons, as the window lays them out: E&xit at 144, &OK at 216, both 293 px down.
    SPLASH_BUTTONS = {"exit": (144 + 28, 293 + 12), "ok": (216 + 28, 293 + 12)}

    def click_splash(self, button, proc=None, timeout=30):
        """Clicks the splash's OK or Exit (shown only after its first four seconds) until the splash goes."""
        proc = proc or self.program
        splash = wait_until(lambda: self.splash(proc), 60, what="the splash window")
        dx, dy = self.SPLASH_BUTTONS[button]

        def clicked():
            if not self.splash(proc):
                return True
            geometry = self.display.geometry(splash)
            if geometry:
                self.display.click(geometry[0] + dx, geometry[1] + dy)
            return False

        wait_until(clicked, timeout, interval=0.5, what=f"the splash's {button} button")

    def tray_icon(self, proc=None):
        """The program's icon window inside the notification area (trayer), or None."""
        proc = proc or self.program
        areas = [self.display.geometry(w) for w in self.display.windows(cls="trayer")]
        for window in self.display.windows(pid=proc.pid):
            g = self.display.geometry(window)
            if g and any(a and a[0] <= g[0] and g[0] + g[2] <= a[0] + a[2] and a[1] <= g[1]
                         and g[1] + g[3] <= a[1] + a[3] for a in areas):
                return window
        return None

    def popup(self, proc=None, besides=()):
        """A shown menu of the program (a borderless window that is not its frame or tray icon), or None.
        A menu is narrower than half the screen: the Window menu, with its
        shortcuts beside a long window caption, is some 420 px wide."""
        proc = proc or self.program
        for window in self.display.windows(pid=proc.pid):
            if window in besides:
                continue
            g = self.display.geometry(window)
            if g and g[3] > 60 and g[2] < self.screen[0] // 2 and "Pathlark" not in self.display.name_of(window):
                return window
        return None

    def centre(self, window):
        x, y, w, h = self.display.geometry(window)
        return x + w // 2, y + h // 2

    def start_to_frame(self, env_extra=None, launcher=None):
        """Starts the program (through launcher, when given: a command put
        before the program's path) and goes through the splash to the shown
        main frame."""
        proc = self.start(env_extra, launcher=launcher and [*launcher, os.path.join(self.app_dir, "pathlark")])
        self.pass_splash(proc)
        frame = wait_until(lambda: self.frame(proc), 60, what="the main frame")
        self.display.activate(frame)
        return frame

    def menu(self, *keys):
        """Opens a menu of the main frame with its Alt mnemonic and picks items by their keys."""
        frame = self.frame()
        self.display.activate(frame)
        self.display.key(*keys)

    def click_menu(self, title_point, item_point):
        """Opens a menu of the frame with a click on its title, waits for it to
        show, and clicks one of its items (both points from the frame's corner)."""
        before = set(self.display.windows(pid=self.program.pid))
        self.display.click(*self.frame_point(*title_point))
        wait_until(lambda: set(self.display.windows(pid=self.program.pid)) - before, 10,
                   what="the menu to open")
        self.display.click(*self.frame_point(*item_point))
        wait_until(lambda: not (set(self.display.windows(pid=self.program.pid)) - before), 10,
                   what="the menu to close")

    def frame_point(self, dx, dy):
        x, y, _, _ = self.display.geometry(self.frame())
        return x + dx, y + dy

    def shot(self, name):
        path = os.path.join(SHOTS_DIR, f"{name}.png")
        os.makedirs(SHOTS_DIR, exist_ok=True)
        return self.display.screenshot(path)

    def close(self):
        for proc in self.procs:
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in self.procs:
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait(5)
        if self.display:
            self.display.close()
        self.server.close()
        if not os.environ.get("PATHLARK_E2E_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)
            shutil.rmtree(self.runtime, ignore_errors=True)


SHOTS_DIR = os.environ.get("PATHLARK_E2E_SHOTS", os.path.join(tempfile.gettempdir(), "pathlark-e2e-shots"))


def _ini_key(key):
    # QSettings writes a blank in a key as %20.
    return key.replace("%", "%25").replace(" ", "%20")


def _ini_value(value):
    if value == "" or re.search(r'[;,"=\\#]|^\s|\s$', value):
        return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'
    return value


def _ini_unquote(value):
    if len(value) >= 2 and value.startswith('"') and value.endswith('"'):
        return value[1:-1].replace('\\"', '"').replace("\\\\", "\\")
    return value


# --- helpers shared by the data and extras journeys ------------------------------

def loaded_page(server, path, title, body=""):
    """Serves a page that reports, by a request for path + "?loaded", that it
    has finished loading (its title is known to the browser by then)."""
    script = f"<script>addEventListener('load', () => fetch('{path}?loaded'))</script>"
    return server.page(path, title, body + script)


def wait_loaded(server, path, count=1, timeout=DEFAULT_TIMEOUT):
    return wait_until(lambda: len([r for r in server.requests(path) if r[2] == "loaded"]) >= count, timeout,
                      what=f"{path} to finish loading (log: {server.requests()[-8:]})")


def browse(s, url):
    """Types an address into the address box of the active window and sends it with Return."""
    s.display.key("ctrl+l")
    s.display.type(url)
    s.display.key("Return")


def store_rows(store, sql, busy_ms=10000):
    """Rows of a query, read with the stock sqlite3 shell, which waits while
    the program holds the store's lock for a write (a bare shell fails at once
    with "database is locked")."""
    require("sqlite3")
    out = run(["sqlite3", "-bail", "-cmd", f".timeout {busy_ms}", "-separator", "\x1f", "-newline", "\x1e", store,
               sql])
    return [tuple(row.split("\x1f")) for row in out.split("\x1e") if row != ""]


def sorted_rows(s, store, columns):
    """Every row of tURL, sorted here so the query needs none of the store's collations."""
    return sorted(store_rows(store, f"select {columns} from tURL"))


def program_window(s, title, timeout=DEFAULT_TIMEOUT):
    """The top-level window of the program with this exact name, active."""
    window = s.window(title, timeout=timeout)
    s.display.activate(window)
    return window


def message_box(s, timeout=DEFAULT_TIMEOUT):
    """A message box titled with the application's title: a small window named
    "Pathlark" that is not the main frame."""
    def found():
        frame = s.frame()
        for window in s.display.windows(name="^Pathlark$", pid=s.program.pid):
            geometry = s.display.geometry(window)
            if window != frame and geometry and geometry[2] < 700 and geometry[3] < 400:
                return window
        return None

    return wait_until(found, timeout, what="a message box")


def dismiss_message(s, timeout=DEFAULT_TIMEOUT):
    box = message_box(s, timeout)
    s.display.activate(box)
    s.display.key("Return")
    wait_until(lambda: box not in s.display.windows(name="^Pathlark$", pid=s.program.pid), timeout,
               what="the message box to close")


def page_loads(server, path):
    """How often the page itself was asked for (its loaded reports left out)."""
    return len([r for r in server.requests(path) if r[2] != "loaded"])


def wait_page_load(server, path, count, timeout=DEFAULT_TIMEOUT):
    return wait_until(lambda: page_loads(server, path) >= count, timeout,
                      what=f"request {count} for {path} (log: {server.requests()[-8:]})")
