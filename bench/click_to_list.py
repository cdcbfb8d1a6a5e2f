#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The lookup panel's click to list in the running program, next to grep and
sqlite3 as whole processes over the same texts.

    python3 bench/click_to_list.py [BUILD_DIR] [--runs N]

bench/store_search (app) makes 100,000 bookmarks (url.mdb, their titles of
page_data.h's real words) and 20,000 captured pages of about 4 KB of the
same words (webcapt.mdb) in the program's own folder, a copy of the build's
in a work folder under /tmp, as tests/e2e/harness.py sets one up with its
quiet settings (no start-up pages, no tip); the folder goes at the end. The
built program runs there on a virtual X display (Xvfb, openbox), started as
the data journeys start it (tests/e2e/test_data.py: the frame at a fixed
size, one browser window on a loopback page), and the lookup panel opened
with Alt+D, S. One untimed search of each store comes first. Then, for each
store and each text (a rare word, in 5 rows; a common word; two letters,
which the index cannot narrow, in a few dozen rows) N runs in a row: Clear
is clicked and the text typed into the search box with xdotool, and
bench/x_click_probe waits 800 ms, presses Search URL (bookmarks) or Search
Text in Pages (pages) with XTest for 60 ms, as a mouse click, and polls the
list's area, scroll bar included, with XGetImage: the time from the button's
release to the area's last change, after which it stayed the same for 1 s
(rows beyond the list's sight show only in its scroll bar).
The runs follow each other by about 2 s, so the program's connections to the
store are kept ones; the first search after start or after an idle spell is
not among them.

Next to it, each run N times after one warm-up run, in a UTF-8 locale: grep
-c -i -F over the same texts (titles.txt, pages.txt: one row a line);
sqlite3 count(*) with FTS5 MATCH on the store's index (texts of three
characters or more; search_vs_grep.fts_query: on an index without positions
all of the text's trigrams, which a few more rows may hold); sqlite3
count(*) with LIKE '%text%' over the searched column. These are whole
processes, started and ended each time; the program's figure is a search in
a running process, drawn. Printed: medians and the ratios program / grep, /
MATCH, / LIKE. It reports; it judges nothing.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

from search_vs_grep import fts_query, run, sql_text
from startup_vs_bare import require_built

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "tests", "e2e")

SETTLE_MS = 1000
# Too few for the index, so every row is read; in a few dozen rows of each
# store, so that the list has something to draw when the reading is over.
TWO_LETTERS = "wq"
# Places in the frame sized as test_data.FRAME_AT, from its corner; measured
# on a screenshot.
SEARCH_BOX = (490, 201)
CLEAR = (1119, 226)
LIST_AREA = (16, 219, 1033, 70)

STORES = [
    # label, store, searched column, grep's text file, the button's place
    ("bookmarks 100k", "url.mdb", "Title", "titles.txt", (1010, 201)),  # Search URL
    ("pages 20k", "webcapt.mdb", "Text", "pages.txt", (1120, 201)),  # Search Text in Pages
]


def whole_process_times(commands, runs, env):
    """{name: (median ms, what it printed)} of commands run in turn runs
    times after a warm-up round."""
    times = {name: [] for name in commands}
    printed = {}
    for round_ in range(runs + 1):
        for name, command in commands.items():
            ms, out, _ = run(command, env=env)
            printed[name] = out.strip()
            if round_:
                times[name].append(ms)
    return {name: (statistics.median(values), printed[name]) for name, values in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    # The journeys' harness reads the build's place when it is first imported.
    os.environ["PATHLARK_BUILD_DIR"] = build
    sys.path.insert(0, E2E)
    from harness import Session
    import test_data

    probe = os.path.join(build, "bench", "x_click_probe")
    maker = os.path.join(build, "bench", "store_search")
    require_built(os.path.join(build, "pathlark"), probe, maker,
                  hint=" (x_click_probe needs the X11 and XTest libraries)")

    s = Session("click-to-list")
    try:
        folder = s.app_dir
        subprocess.run([maker, "app", folder], check=True, stdout=subprocess.DEVNULL)
        words = dict(line.split(" ", 1) for line in open(os.path.join(folder, "words.txt"), encoding="utf-8")
                     .read().splitlines())
        texts = [("rare", words["rare"]), ("common", words["common"]), ("two letters", TWO_LETTERS)]

        test_data.start(s)
        s.menu("alt+d", "s")
        time.sleep(1)
        env = s.display.env

        area = (*s.frame_point(*LIST_AREA[:2]), *LIST_AREA[2:])

        def click_to_list(button, text, runs):
            values = []
            for _ in range(runs):
                s.display.click(*s.frame_point(*CLEAR))
                s.display.click(*s.frame_point(*SEARCH_BOX))
                s.display.type(text)
                x, y = s.frame_point(*button)
                out = subprocess.run([probe, "1", "60", str(x), str(y), *(str(v) for v in area), str(SETTLE_MS)],
                                     env=env, capture_output=True, text=True, timeout=120, check=True).stdout
                ms = float(out.split()[0])
                if ms < 0:
                    raise SystemExit(f"the list never settled after a search for {text!r}")
                values.append(ms)
            return values

        for _, _, _, _, button in STORES:
            click_to_list(button, words["rare"], 1)

        grep_env = dict(os.environ, LC_ALL="C.UTF-8")
        rows = []
        for label, store_name, column, lines, button in STORES:
            store = os.path.join(folder, store_name)
            for kind, text in texts:
                listed = statistics.median(click_to_list(button, text, args.runs))
                commands = {
                    "grep": ["grep", "-c", "-i", "-F", text, os.path.join(folder, lines)],
                    "like": ["sqlite3", "-readonly", store,
                             f"select count(*) from tURL where {column} like {sql_text('%' + text + '%')}"],
                }
                if len(text) >= 3:
                    commands["match"] = ["sqlite3", "-readonly", store,
                                         "select count(*) from tURL_search where tURL_search match "
                                         f"{sql_text(fts_query(store, text))}"]
                others = whole_process_times(commands, args.runs, grep_env)
                rows.append((label, kind, text, listed, others))
                print(f"{label} {kind} done", flush=True)
    finally:
        s.close()

    print(f"\nClick to list drawn in the running program against whole processes, medians of {args.runs} runs, ms")
    print(f"{'store':<15} {'text':<12} {'listed':>8} {'grep':>8} {'match':>8} {'like':>8} "
          f"{'/grep':>7} {'/match':>7} {'/like':>7}   found (grep / match / like)")
    for label, kind, text, listed, others in rows:
        match = others.get("match")
        cells = [f"{others['grep'][0]:8.1f}", f"{match[0]:8.1f}" if match else "       -", f"{others['like'][0]:8.1f}"]
        ratios = [f"{listed / others['grep'][0]:7.2f}", f"{listed / match[0]:7.2f}" if match else "      -",
                  f"{listed / others['like'][0]:7.2f}"]
        found = " / ".join(others[n][1] if n in others else "-" for n in ("grep", "match", "like"))
        print(f"{label:<15} {kind:<12} {listed:8.1f} {' '.join(cells)} {' '.join(ratios)}   ({found})")


if __name__ == "__main__":
    sys.exit(main())
