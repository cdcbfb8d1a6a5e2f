#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Peak memory of a bookmark import per file size, as whole processes.

    python3 bench/bookmark_memory.py [BUILD_DIR] [--sizes 10,100,250] [--keep DIR] [--limit-gb 8]

Writes bookmark files the way the browsers write them: HTML as Firefox exports
it and Chromium's JSON Bookmarks file, each of 10, 100 and 250 MB (or the
sizes given), once flat (folders of 500 bookmarks under the browser's roots)
and once deeply nested (chains of 400 folders, one bookmark in each), with
titles and folder names of real words, many with letters beyond ASCII. Also
the hostile files of 1,000,000 nested folders around 100 bookmarks, in HTML
and in JSON.

Each file is imported by build/bench/bookmark_memory in a process of its own,
which reports its peak resident size before the import (its base) and at the
end. Printed per file: its size, the base, the peak once the file was read,
the peak at the end, and (peak - base) / size.
A process that grows past --limit-gb is stopped and shown as over the limit.
With --keep, the files stay in DIR and are reused by the next run, so that
two builds are measured on the same bytes. It reports; it judges nothing.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

WORDS = [
    "Zürich", "café", "naïve", "Ελληνικά", "東京", "Москва", "smörgåsbord", "jalapeño", "Kraków", "façade",
    "São Paulo", "İstanbul", "Ærøskøbing", "Þingvellir", "crème brûlée", "Ångström", "Dvořák", "Łódź",
    "résumé", "Málaga", "Göteborg", "Reykjavík", "Šibenik", "Niš", "Brașov", "Cluj-Napoca", "Łańcut",
    "weather", "recipes", "news", "garden", "travel", "music", "history", "science", "library", "football",
    "Bahnhof", "Straße", "Übersicht", "Öffnungszeiten", "información", "noticias", "español", "português",
    "français", "Wörterbuch", "Пётр", "северный", "Київ", "日本語", "北京", "서울", "नमस्ते", "مرحبا", "שלום",
]

HTML_HEAD = ("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
             "<!-- This is an automatically generated file.\n"
             "     It will be read and overwritten.\n"
             "     DO NOT EDIT! -->\n"
             '<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">\n'
             "<TITLE>Bookmarks</TITLE>\n"
             "<H1>Bookmarks Menu</H1>\n\n"
             "<DL><p>\n")

NESTED_DEPTH = 400
FLAT_FOLDER = 500


def title(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(rng.randint(2, 6))) + f" {n}"


def address(rng, n):
    return f"https://www.site{n % 7919}.example/{rng.choice(['articles', 'wiki', 'p', 'news'])}/{n}?ref=bm"


def html_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def html_bookmark(rng, n, indent):
    return (f'{indent}<DT><A HREF="{address(rng, n)}" ADD_DATE="1700000000" LAST_MODIFIED="1700000000">'
            f"{html_escape(title(rng, n))}</A>\n")


def html_folder_open(rng, n, indent):
    return (f'{indent}<DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000000">{html_escape(title(rng, n))}</H3>\n'
            f"{indent}<DL><p>\n")


def indent_of(depth):
    # Firefox indents four blanks a level; kept to eight levels here so that
    # a deep file is mostly bookmarks, not blanks.
    return "    " * min(depth, 8)


def write_html(out, target, nested, rng):
    out.write(HTML_HEAD)
    written = len(HTML_HEAD.encode())
    n = 0
    while written < target:
        chunk = []
        if nested:
            for depth in range(1, NESTED_DEPTH + 1):
                chunk.append(html_folder_open(rng, n, indent_of(depth)))
                chunk.append(html_bookmark(rng, n, indent_of(depth + 1)))
                n += 1
            for depth in range(NESTED_DEPTH, 0, -1):
                chunk.append(f"{indent_of(depth)}</DL><p>\n")
        else:
            chunk.append(html_folder_open(rng, n, indent_of(1)))
            for _ in range(FLAT_FOLDER):
                chunk.append(html_bookmark(rng, n, indent_of(2)))
                n += 1
            chunk.append(f"{indent_of(1)}</DL><p>\n")
        text = "".join(chunk)
        out.write(text)
        written += len(text.encode())
    out.write("</DL>\n")


def json_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def json_url(rng, n, pad):
    return (f'{pad}{{\n'
            f'{pad}   "date_added": "13340000000000000",\n'
            f'{pad}   "date_last_used": "0",\n'
            f'{pad}   "guid": "{n:08x}-5b6c-4d2e-9f10-{n:012x}",\n'
            f'{pad}   "id": "{n + 10}",\n'
            f'{pad}   "name": {json_string(title(rng, n))},\n'
            f'{pad}   "type": "url",\n'
            f'{pad}   "url": "{address(rng, n)}"\n'
            f'{pad}}}')


def json_folder_tail(rng, n, pad):
    # Chromium writes the keys in order: children first, name and type after.
    return (f'\n{pad}   ],\n'
            f'{pad}   "date_added": "13340000000000000",\n'
            f'{pad}   "date_modified": "13340000000000000",\n'
            f'{pad}   "guid": "{n:08x}-0000-4000-8000-{n:012x}",\n'
            f'{pad}   "id": "{n + 10}",\n'
            f'{pad}   "name": {json_string(title(rng, n))},\n'
            f'{pad}   "type": "folder"\n'
            f'{pad}}}')


def write_json(out, target, nested, rng):
    head = '{\n   "checksum": "00000000000000000000000000000000",\n   "roots": {\n      "bookmark_bar": {\n' \
           '         "children": [ '
    out.write(head)
    written = len(head.encode())
    n = 0
    first = True
    while written < target:
        parts = [] if first else [", "]
        first = False
        if nested:
            tails = []
            for depth in range(NESTED_DEPTH):
                pad = "   " * min(depth + 3, 10)
                parts.append(f'{pad}{{\n{pad}   "children": [ ')
                parts.append(json_url(rng, n, pad + "   ") + ", ")
                tails.append(json_folder_tail(rng, n + 1, pad))
                n += 2
            parts[-1] = parts[-1][:-2]  # the deepest folder's last child has no comma after it
            parts.extend(reversed(tails))
        else:
            pad = "         "
            parts.append(f'{pad}{{\n{pad}   "children": [ ')
            parts.append(", ".join(json_url(rng, n + i, pad + "   ") for i in range(FLAT_FOLDER)))
            n += FLAT_FOLDER
            parts.append(json_folder_tail(rng, n, pad))
            n += 1
        text = "".join(parts)
        out.write(text)
        written += len(text.encode())
    out.write(' ],\n         "date_added": "13340000000000000",\n         "guid": "0bc5d13f-2cba-5d74-951f-3f233fe6c908",\n'
              '         "id": "1",\n         "name": "Bookmarks bar",\n         "type": "folder"\n      },\n'
              '      "other": { "children": [  ], "id": "2", "name": "Other bookmarks", "type": "folder" },\n'
              '      "synced": { "children": [  ], "id": "3", "name": "Mobile bookmarks", "type": "folder" }\n'
              '   },\n   "version": 1\n}\n')


def write_million_nested(out, fmt):
    """1,000,000 folders, each in the one before, a bookmark in every
    ten-thousandth; JSON writes a folder's name after its children, as
    Chromium does."""
    if fmt == "html":
        head, level, mark, tail = ("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n", "<DT><H3>f</H3>\n<DL><p>\n",
                                   '<DT><A HREF="https://deep.example/{0}">Tief {0}</A>\n', "</DL><p>\n")
        end = "</DL><p>\n"
    else:
        head, level, tail = ('{"roots": {"bookmark_bar": {"name": "Bookmarks bar", "type": "folder", "children": [',
                             '{"children": [', '], "name": "f", "type": "folder"}')
        mark = '{{"name": "Tief {0}", "type": "url", "url": "https://deep.example/{0}"}}, '
        end = ']}}, "version": 1}\n'
    out.write(head)
    for i in range(1000000):
        out.write(level)
        if i % 10000 == 0:
            out.write(mark.format(i))
    out.write(tail * 1000000 + end)


def make_files(folder, sizes):
    def written(path, write):
        if not os.path.exists(path):
            with open(path + ".part", "w", encoding="utf-8") as out:
                write(out)
            os.rename(path + ".part", path)
        return path

    files = []
    for size in sizes:
        for fmt in ("html", "json"):
            for shape in ("flat", "nested"):
                rng = random.Random(size * 10 + (shape == "nested"))
                write = write_html if fmt == "html" else write_json
                path = written(os.path.join(folder, f"{fmt}-{shape}-{size}mb.{fmt}"),
                               lambda out: write(out, size * 1000000, shape == "nested", rng))
                files.append((fmt, f"{fmt.upper()} {shape} {size} MB", path))
    for fmt in ("html", "json"):
        path = written(os.path.join(folder, f"{fmt}-million-folders.{fmt}"), lambda out: write_million_nested(out, fmt))
        files.append((fmt, f"{fmt.upper()} 1,000,000 nested folders, 100 bookmarks", path))
    return files


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def run(program, fmt, path, limit_kib):
    process = subprocess.Popen([program, fmt, path], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    over = False
    while process.poll() is None:
        if resident_kib(process.pid) > limit_kib:
            process.kill()
            over = True
        time.sleep(0.02)
    out, err = process.communicate()
    if over:
        return None, "over the limit"
    if process.returncode != 0:
        return None, (err.strip().splitlines() or ["exit %d" % process.returncode])[-1]
    return dict(item.split("=") for item in out.split()), ""


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(here, "..", "build"))
    parser.add_argument("--sizes", default="10,100,250")
    parser.add_argument("--keep", help="a folder to keep the files in between runs")
    parser.add_argument("--limit-gb", type=float, default=8.0)
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "bookmark_memory")
    if not os.access(program, os.X_OK):
        sys.exit(f"no {program}: build first")
    sizes = [int(s) for s in args.sizes.split(",")]
    temporary = None if args.keep else tempfile.TemporaryDirectory()
    folder = args.keep or temporary.name
    os.makedirs(folder, exist_ok=True)
    files = make_files(folder, sizes)
    limit_kib = int(args.limit_gb * 1024 * 1024)
    print(f"{'file':<48} {'size MB':>8} {'base MB':>8} {'read MB':>8} {'peak MB':>8} {'(peak-base)/size':>17}"
          "  bookmarks")
    for fmt, name, path in files:
        size = os.path.getsize(path)
        result, problem = run(program, fmt, path, limit_kib)
        if result is None:
            print(f"{name:<48} {size / 1e6:>8.1f} {'':>8} {'':>8} {'':>8} {'':>17}  {problem}", flush=True)
            continue
        base = int(result["base_kib"]) * 1024
        peak = int(result["peak_kib"]) * 1024
        reading = f"{int(result['reading_kib']) * 1024 / 1e6:>8.1f}" if "reading_kib" in result else f"{'':>8}"
        print(f"{name:<48} {size / 1e6:>8.1f} {base / 1e6:>8.1f} {reading} {peak / 1e6:>8.1f} {(peak - base) / size:>17.2f}  "
              f"{result['read']} read, {result['added']} added", flush=True)


if __name__ == "__main__":
    main()
