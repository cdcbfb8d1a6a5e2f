#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Pathlark's start-up against a bare Qt WebEngine MDI program, as whole
processes on a virtual X display, in one run.

    python3 bench/startup_vs_bare.py [BUILD_DIR] [--runs N]

Both programs open the same eight local pages: seven written here (Pathlark's
seven start-up pages, named in a fresh settings file in a temporary HOME) and
the welcome page beside the program (Pathlark's small web view Web2). Each
quits once all eight have loaded. After one warm-up run of each, the two run
in turn N times (Pathlark, bare, Pathlark, bare, ...). For every run the
operating system's own accounting of the finished process tree is read:
wall time (until the last of its processes has gone), CPU time (user +
system of every process of the tree: each run has a process of its own
that adopts and reaps the web engine's helpers, whichever process started
them) and peak memory (the resident size of the largest single process).
Printed: each program's median, min and max, and the ratio Pathlark / bare
pair by pair (median, min, max). It reports; it judges nothing.

Needs Xvfb; openbox is used as the window manager when it is installed.
"""

import argparse
import contextlib
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PAGES = 7

# The start-up page keys of section Startup in the order the pages are written.
ADDRESS_KEYS = ["sone", "stwo", "sthree", "sfour", "sfive", "scool", "snine"]


def write_pages(folder):
    paths = []
    for i in range(PAGES):
        path = os.path.join(folder, f"page{i}.html")
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"<!doctype html><title>Page {i}</title><h1>Start-up page {i}</h1><p>{'x' * 2000}</p>")
        paths.append(path)
    return paths


def write_settings(home, pages):
    config = os.path.join(home, ".config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "plKRT4.ini"), "w", encoding="utf-8") as f:
        f.write("[Startup]\n")
        for key, page in zip(ADDRESS_KEYS, pages):
            f.write(f"{key}=file://{page}\n")


def start_display(work):
    """Xvfb on a display number it picks itself, and openbox on it if present."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
    display = ":" + number.decode().strip()
    helpers = [xvfb]
    if shutil.which("openbox"):
        helpers.append(subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display, HOME=work),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        time.sleep(0.5)
    return display, helpers


def require_built(*paths, hint=""):
    """Stops the benchmark, naming the first of paths the build has not made."""
    for path in paths:
        if not os.path.exists(path):
            raise SystemExit(f"missing {path}: build first{hint}")


@contextlib.contextmanager
def virtual_display(prefix):
    """A work folder with a fresh HOME and runtime folder in it, a virtual X
    display, and the environment the programs run in there, with the same
    engine switches for all so that only the programs differ. Yields (work,
    home, display, env); the display and the folder go at the end."""
    work = tempfile.mkdtemp(prefix=prefix)
    helpers = []
    try:
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "runtime")
        os.makedirs(home)
        os.makedirs(runtime, mode=0o700)
        display, helpers = start_display(work)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "QT_", "QTWEBENGINE_"))}
        env.update(DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = "--disable-background-networking --disable-component-update"
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        yield work, home, display, env
    finally:
        for helper in reversed(helpers):
            helper.terminate()
            helper.wait()
        shutil.rmtree(work, ignore_errors=True)


@contextlib.contextmanager
def running(command, env):
    """The program started in a session of its own, its standard output a
    text pipe; it and every process it started are ended at the end."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               start_new_session=True, text=True)
    try:
        yield process
    finally:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


PR_SET_CHILD_SUBREAPER = 36


def run_and_reap(command, env, stderr_fd):
    """In a forked child: runs command, adopts every process it leaves behind
    and reaps them all, so that the child's own accounting, as its parent reads
    it, covers the whole tree. Exits with the command's exit code."""
    try:
        if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            os._exit(125)
        os.dup2(stderr_fd, 2)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        main = os.posix_spawn(command[0], command, env)
        code = 126
        while True:
            try:
                pid, status = os.wait()
            except ChildProcessError:
                break
            if pid == main:
                code = os.waitstatus_to_exitcode(status)
        os._exit(code)
    except BaseException:
        os._exit(127)


def measure(command, env):
    """One run: wall seconds, CPU seconds of all its processes, peak memory of
    the largest process in MiB."""
    with tempfile.TemporaryFile() as stderr:
        start = time.monotonic()
        pid = os.fork()
        if pid == 0:
            run_and_reap(command, env, stderr.fileno())
        _, status, usage = os.wait4(pid, 0)
        wall = time.monotonic() - start
        stderr.seek(0)
        text = stderr.read().decode(errors="replace")
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise SystemExit(f"{os.path.basename(command[0])} ended with {code}:\n{text}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def summary(values):
    return statistics.median(values), min(values), max(values)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    pathlark = os.path.join(build, "bench", "startup_process")
    bare = os.path.join(build, "bench", "bare_web_shell")
    welcome = os.path.join(build, "site", "pathlark", "pointers", "welcome.html")
    require_built(pathlark, bare, welcome)
    if not shutil.which("Xvfb"):
        raise SystemExit("Xvfb is not installed: run scripts/install-deps")

    with virtual_display("pathlark-startup-") as (work, home, display, env):
        pages = write_pages(work)
        write_settings(home, pages)
        commands = {"pathlark": [pathlark, str(PAGES + 1)], "bare": [bare] + pages + [welcome]}
        for command in commands.values():
            measure(command, env)  # warm-up: the profile folders, the file cache
        runs = {name: [] for name in commands}
        for _ in range(args.runs):
            for name, command in commands.items():
                runs[name].append(measure(command, env))

        figures = [("wall s", 0), ("cpu s", 1), ("peak MiB", 2)]
        print(f"start-up with {PAGES + 1} pages on an X display ({display}), {args.runs} paired runs after a warm-up")
        print(f"{'':10} {'pathlark median (min-max)':>28} {'bare median (min-max)':>28} {'ratio median (min-max)':>26}")
        for label, i in figures:
            a = [run[i] for run in runs["pathlark"]]
            b = [run[i] for run in runs["bare"]]
            ratios = [x / y for x, y in zip(a, b)]
            cells = []
            for values, digits in ((a, 3), (b, 3), (ratios, 2)):
                median, low, high = summary(values)
                cells.append(f"{median:.{digits}f} ({low:.{digits}f}-{high:.{digits}f})")
            print(f"{label:10} {cells[0]:>28} {cells[1]:>28} {cells[2]:>26}")


if __name__ == "__main__":
    sys.exit(main())
