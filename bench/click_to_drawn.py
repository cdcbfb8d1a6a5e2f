#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Click to drawn: Pathlark's frame against a plain Qt window of the same size
with a web view, as whole processes on a virtual X display.

    python3 bench/click_to_drawn.py [BUILD_DIR] [--clicks N] [--sessions S] [--hold MS,...] [--frame PROGRAM]

In Pathlark (bench/click_frame) the click is on the lookup panel's Clear
button; in the plain window (bench/bare_click_window) on a Clear button
beside a search box and a web view; both put text back into the box soon
after it was cleared. bench/x_click_probe waits for a quiet spell, clicks
Clear with XTest and polls the
box's pixels with XGetImage until they change: the time from the button's
release to the box drawn empty. The button is held down 0, 8 and 60 ms in
turn (--hold): sent back to back, as a quick tap and as a mouse click. The
two programs take turns, S sessions of N clicks for each hold; printed are
the medians and their ratio. --frame times another build
of click_frame in Pathlark's place (an earlier one, for a before and after).
It reports; it judges nothing.
"""

import argparse
import os
import statistics
import subprocess
import sys

from startup_vs_bare import require_built, running, virtual_display
from window_memory import write_quiet_settings


def session(command, probe, clicks, holds, env):
    """{hold: [milliseconds, ...]} from one run of the program."""
    with running(command, env) as process:
        words = process.stdout.readline().split()
        if len(words) != 8 or words[0] != "clear" or words[3] != "box":
            raise SystemExit(f"{os.path.basename(command[0])} did not say where to click: {words}")
        times = {}
        for hold in holds:
            args = [probe, str(clicks), str(hold)] + words[1:3] + words[4:]
            out = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120, check=True).stdout
            times[hold] = [float(line) for line in out.split()]
            if any(t < 0 for t in times[hold]):
                raise SystemExit(f"{os.path.basename(command[0])}: a click held {hold} ms was never drawn")
        return times


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
    parser.add_argument("--clicks", type=int, default=10)
    parser.add_argument("--sessions", type=int, default=2)
    parser.add_argument("--hold", default="0,8,60")
    parser.add_argument("--frame", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    frame = os.path.abspath(args.frame) if args.frame else os.path.join(build, "bench", "click_frame")
    bare = os.path.join(build, "bench", "bare_click_window")
    probe = os.path.join(build, "bench", "x_click_probe")
    welcome = os.path.join(build, "site", "pathlark", "pointers", "welcome.html")
    require_built(frame, bare, probe, welcome, hint=" (x_click_probe needs the X11 and XTest libraries)")

    with virtual_display("pathlark-click-") as (_, home, display, env):
        write_quiet_settings(home)
        holds = [int(h) for h in args.hold.split(",")]
        commands = {"pathlark": [frame], "plain": [bare, welcome]}
        times = {(name, hold): [] for name in commands for hold in holds}
        for _ in range(args.sessions):
            for name, command in commands.items():
                for hold, values in session(command, probe, args.clicks, holds, env).items():
                    times[(name, hold)] += values

        print(f"click to drawn on an X display ({display}), {args.sessions} sessions of {args.clicks} clicks "
              "for each hold")
        for hold in holds:
            print(f"button held {hold} ms:")
            for name in commands:
                values = times[(name, hold)]
                print(f"  {name:9} median {statistics.median(values):7.2f} ms   min {min(values):7.2f}   "
                      f"max {max(values):7.2f}   n={len(values)}")
            ratio = statistics.median(times[("pathlark", hold)]) / statistics.median(times[("plain", hold)])
            print(f"  pathlark / plain window, medians: {ratio:.2f}x")


if __name__ == "__main__":
    sys.exit(main())
