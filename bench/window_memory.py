#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Memory with many windows open: Pathlark against a bare Qt WebEngine MDI
program, as whole processes on a virtual X display.

    python3 bench/window_memory.py [BUILD_DIR] [--windows N] [--runs R]

Pathlark (bench/window_process) opens N browser windows, each on a local
page written here, beside its small web view Web2; the bare program
(bench/bare_web_shell --stay) opens the same N pages and the welcome page
Web2 shows, one MDI child window each: N + 1 web views in both. Once all
have loaded and two seconds have passed, the resident (RSS) and proportional
(PSS) sizes are read from /proc/PID/smaps_rollup for the main process alone
and summed over all its processes (the web engine's helpers included). The
same is read with one window, and the difference divided by N - 1 is the
memory each further window costs. The two programs run in turn R times;
medians are printed with the ratio Pathlark / bare. It reports; it judges
nothing.
"""

import argparse
import os
import statistics
import sys
import time

from startup_vs_bare import require_built, running, virtual_display

SETTLE_S = 2.0


def write_pages(folder, count):
    paths = []
    for i in range(count):
        path = os.path.join(folder, f"window{i}.html")
        with open(path, "w", encoding="utf-8") as f:
            f.write(f"<!doctype html><title>Window {i}</title><h1>Window {i}</h1><p>{'text ' * 400}</p>")
        paths.append(path)
    return paths


def write_quiet_settings(home):
    config = os.path.join(home, ".config")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "plKRT4.ini"), "w", encoding="utf-8") as f:
        f.write("[Startup]\nc1=0\nc2=0\nc3=0\nc4=0\nc5=0\nc6=0\nc99=0\nShow%20Tips%20at%20Startup=0\n")


def rollup(pid):
    """(RSS, PSS) of one process in MiB, or None once it has gone."""
    sizes = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as f:
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("Rss", "Pss"):
                    sizes[key] = int(rest.split()[0]) / 1024.0
    except (FileNotFoundError, ProcessLookupError, PermissionError):
        return None
    return sizes.get("Rss", 0.0), sizes.get("Pss", 0.0)


def descendants(root):
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", encoding="ascii", errors="replace") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            parents[int(entry)] = int(fields[1])
        except (FileNotFoundError, ProcessLookupError, IndexError):
            continue
    tree, grew = {root}, True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in tree and pid not in tree:
                tree.add(pid)
                grew = True
    return tree


def measure(command, env):
    """(main RSS, main PSS, all RSS, all PSS) in MiB once every page has loaded."""
    with running(command, env) as process:
        line = process.stdout.readline()
        if line.strip() != "loaded":
            raise SystemExit(f"{os.path.basename(command[0])} did not load its pages ({process.poll()})")
        time.sleep(SETTLE_S)
        main = rollup(process.pid)
        every = [rollup(pid) for pid in descendants(process.pid)]
        every = [sizes for sizes in every if sizes]
        return (main[0], main[1], sum(s[0] for s in every), sum(s[1] for s in every))

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
    parser.add_argument("--windows", type=int, default=50)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    pathlark = os.path.join(build, "bench", "window_process")
    bare = os.path.join(build, "bench", "bare_web_shell")
    welcome = os.path.join(build, "site", "pathlark", "pointers", "welcome.html")
    require_built(pathlark, bare, welcome)

    with virtual_display("pathlark-windows-") as (work, home, display, env):
        pages = write_pages(work, args.windows)
        write_quiet_settings(home)

        def commands(count):
            return {"pathlark": [pathlark] + pages[:count], "bare": [bare, "--stay"] + pages[:count] + [welcome]}

        runs = {(name, count): [] for name in ("pathlark", "bare") for count in (1, args.windows)}
        for _ in range(args.runs):
            for count in (1, args.windows):
                for name, command in commands(count).items():
                    runs[(name, count)].append(measure(command, env))

        labels = ["main RSS", "main PSS", "all RSS", "all PSS"]
        print(f"memory in MiB on an X display ({display}), medians of {args.runs} runs each")
        print(f"{'':28} {'pathlark':>10} {'bare':>10} {'ratio':>7}")
        for i, label in enumerate(labels):
            a = statistics.median(r[i] for r in runs[("pathlark", args.windows)])
            b = statistics.median(r[i] for r in runs[("bare", args.windows)])
            print(f"{label + f' at {args.windows} windows':28} {a:10.1f} {b:10.1f} {a / b:7.2f}")
        for i, label in enumerate(labels):
            per = {}
            for name in ("pathlark", "bare"):
                many = statistics.median(r[i] for r in runs[(name, args.windows)])
                one = statistics.median(r[i] for r in runs[(name, 1)])
                per[name] = (many - one) / (args.windows - 1)
            ratio = per["pathlark"] / per["bare"] if per["bare"] > 0 else float("nan")
            print(f"{label + ' per further window':28} {per['pathlark']:10.2f} {per['bare']:10.2f} {ratio:7.2f}")


if __name__ == "__main__":
    sys.exit(main())
