#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The lookup panel's text search against grep and sqlite3, all as whole
processes over the same texts, at 20,000, 100,000 and 200,000 pages.

    PATHLARK_SEARCH_STORES=/tmp/some-folder python3 bench/search_vs_grep.py [BUILD_DIR]
        [--runs N] [--idle] [--keep]

The stores (bench/store_search.cpp make: 4 KB pages of page_data.h's real
words, the smaller stores the first pages of the larger, a rare word in 5
pages of each) are made once in the folder PATHLARK_SEARCH_STORES names and
read again from there; the folder is deleted at the end unless --keep is
given (200,000 pages take about 3 GB with the index).

For each size and search text the programs run in turn N times (Pathlark,
grep, sqlite3 MATCH, sqlite3 LIKE, Pathlark, ...) after one warm-up round,
so that each finds the file cache as the others left it. The warm-up round
also lets Pathlark seal each store's search index (src/store/index_upkeep.h),
so the timed runs find a store it has opened before and nobody has written
to since, as the program finds its stores at most starts:
  - Pathlark: bench/store_search, which opens the store as the program does
    and searches once (the time a user waits for the first search after
    start); then, apart from the rounds, the same in the process (first)
    followed by the same search again on the same connections (warm) and,
    with --idle, after 31 s idle (the searches' thread keeps its
    connections, the rest of the process has gone quiet); and in a process
    of its own the first search 300 ms after the store was opened for
    searches as the lookup panel does when it is shown (opened);
  - grep -c -i -F over the same texts, one page a line, in a UTF-8 locale;
  - sqlite3 count(*) with FTS5 MATCH on the store's own index (only for
    texts of three characters or more, which the trigram index can find):
    the text as a phrase, or where the index keeps no positions (which
    phrases need) all of its trigrams;
  - sqlite3 count(*) with LIKE '%text%' over tURL.Text.
Printed: the medians in ms of the whole processes, Pathlark's own first,
warm and idle search times, its minor page faults and peak memory, and the
ratios Pathlark / grep and Pathlark / MATCH. Then each store's size against
its size without the index (from SQLite's dbstat). It reports; it judges
nothing.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

SIZES = [20000, 100000, 200000]
IDLE_MS = 31000


def run(command, env=None):
    """Wall ms, stdout, and the finished process's rusage."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    out = process.stdout.read()
    err = process.stderr.read()
    _, status, usage = os.wait4(process.pid, 0)
    ms = (time.perf_counter() - start) * 1e3
    if os.waitstatus_to_exitcode(status) not in (0, 1):  # grep says 1 when it finds nothing
        sys.exit(f"{command[0]} failed: {err.decode(errors='replace')}")
    return ms, out.decode(), usage


def searches(out):
    """store_search's lines: what -> [count, ms]."""
    return dict((line.split()[0], line.split()[1:]) for line in out.splitlines())


def fts_query(store, text):
    """The text as one phrase, where the index keeps positions; else (an
    index with detail=none cannot match phrases) every trigram of it."""
    def quoted(term):
        return '"' + term.replace('"', '""') + '"'
    _, out, _ = run(["sqlite3", "-readonly", store, "select sql from sqlite_schema where name = 'tURL_search'"])
    if "detail=none" not in out:
        return quoted(text)
    return " AND ".join(quoted(text[i:i + 3]) for i in range(len(text) - 2))


def sql_text(text):
    return "'" + text.replace("'", "''") + "'"


def index_bytes(store):
    """Bytes of the whole file and of the search index's tables."""
    _, out, _ = run(["sqlite3", "-readonly", store,
                     "select sum(pgsize), sum(case when name like 'tURL_search%' then pgsize else 0 end) from dbstat"])
    whole, index = (int(v) for v in out.strip().split("|"))
    return whole, index


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle", action="store_true", help="also search after 31 s idle (200,000 pages only)")
    parser.add_argument("--keep", action="store_true", help="keep the stores for another run")
    args = parser.parse_args()
    folder = os.environ.get("PATHLARK_SEARCH_STORES")
    if not folder:
        sys.exit("PATHLARK_SEARCH_STORES must name a folder (under /tmp) for the stores")
    program = os.path.join(args.build, "bench", "store_search")
    words_file = os.path.join(folder, "words.txt")
    if not os.path.exists(words_file):
        os.makedirs(folder, exist_ok=True)
        print(f"making the stores in {folder} ...", flush=True)
        subprocess.run([program, "make", folder], check=True)
    words = dict(line.split(" ", 1) for line in open(words_file, encoding="utf-8").read().splitlines())
    texts = [("rare", words["rare"]), ("common", words["common"]), ("two letters", "zq")]
    grep_env = dict(os.environ, LC_ALL="C.UTF-8")

    rows = []
    for size in SIZES:
        store = os.path.join(folder, str(size), "webcapt.mdb")
        pages = os.path.join(folder, str(size), "pages.txt")
        for label, text in texts:
            commands = {
                "pathlark": [program, "search", store, text],
                "grep": ["grep", "-c", "-i", "-F", text, pages],
                "like": ["sqlite3", "-readonly", store,
                         f"select count(*) from tURL where Text like {sql_text('%' + text + '%')}"],
            }
            if len(text) >= 3:
                commands["match"] = ["sqlite3", "-readonly", store,
                                     f"select count(*) from tURL_search where tURL_search match {sql_text(fts_query(store, text))}"]
            times = {name: [] for name in commands}
            inner = {"first": [], "warm": [], "opened": []}
            faults, peak, found = [], [], {}
            for round_ in range(args.runs + 1):
                for name, command in commands.items():
                    ms, out, usage = run(command, env=grep_env if name == "grep" else None)
                    if name == "pathlark":
                        found[name] = searches(out)["first"][0]
                        if round_ > 0:
                            faults.append(usage.ru_minflt)
                            peak.append(usage.ru_maxrss / 1024)
                    else:
                        found[name] = out.strip()
                    if round_ > 0:
                        times[name].append(ms)
            # In the process: the first search, and the same again warm.
            for _ in range(args.runs):
                lines = searches(run(commands["pathlark"] + ["warm"])[1])
                inner["first"].append(float(lines["first"][1]))
                inner["warm"].append(float(lines["warm"][1]))
                inner["opened"].append(float(searches(run(commands["pathlark"] + ["opened"])[1])["opened"][1]))
            idle = None
            if args.idle and size == SIZES[-1]:
                _, out, _ = run(commands["pathlark"] + ["warm", str(IDLE_MS)])
                idle = float(searches(out)["idle"][1])
            med = {name: statistics.median(v) for name, v in times.items()}
            rows.append((size, label, text, med, {k: statistics.median(v) for k, v in inner.items()}, idle,
                         statistics.median(faults), max(peak), found))
            print(f"{size:>7} {label:<12} done: found {found}", flush=True)

    print("\nWhole processes, medians of", args.runs, "runs, ms (found: pathlark / grep / like):")
    print(f"{'pages':>7} {'text':<12} {'pathlark':>9} {'grep':>9} {'match':>9} {'like':>9} "
          f"{'pl/grep':>8} {'pl/match':>8} {'first':>8} {'opened':>8} {'warm':>8} {'idle':>8} {'minflt':>8} {'peakMiB':>8}")
    for size, label, text, med, inner, idle, faults, peak, found in rows:
        ours, match = med["pathlark"], med.get("match")
        match_ms = f"{match:9.1f}" if match else "        -"
        per_match = f"{ours / match:8.2f}" if match else "       -"
        idle_ms = f"{idle:8.1f}" if idle is not None else "       -"
        print(f"{size:>7} {label:<12} {ours:>9.1f} {med['grep']:>9.1f} {match_ms} {med['like']:>9.1f} "
              f"{ours / med['grep']:>8.2f} {per_match} {inner['first']:>8.1f} {inner['opened']:>8.1f} {inner['warm']:>8.1f} {idle_ms} "
              f"{faults:>8.0f} {peak:>8.0f}   ({found['pathlark']} / {found['grep']} / {found['like']})")
    print("\nStore sizes (dbstat):")
    for size in SIZES:
        whole, index = index_bytes(os.path.join(folder, str(size), "webcapt.mdb"))
        print(f"{size:>7} pages: {whole / 1e6:9.1f} MB with the index, {(whole - index) / 1e6:9.1f} MB without "
              f"(index {index / 1e6:.1f} MB): {whole / (whole - index):.2f}x")
    if not args.keep:
        shutil.rmtree(folder)
        print(f"\n{folder} deleted")


if __name__ == "__main__":
    main()
