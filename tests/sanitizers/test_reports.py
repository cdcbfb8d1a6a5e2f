# SPDX-License-Identifier: GPL-3.0-or-later
"""scripts/sanitizer-reports: which reports of a sanitized run fail it."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "sanitizer-reports")
ROOT = "/src/pathlark"
BUILD = "/src/pathlark/build-sanitized"
ACCEPTED = """# reviewed: the engine's own
leak libengine.so
# reviewed: strings the engine's leaks own
indirect-leak libcore.so
# reviewed: the engine's sized delete
new-delete-type-mismatch libengine.so
"""
ALLOCATOR = "    #0 0x7f0000000001 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95"


def engine(n, library="libengine.so"):
    return [f"    #{n} 0x7f00000{n:05x}  (/lib/x86_64-linux-gnu/{library}.6+0x{n:x}00)"]


def ours(n, function="MainFrame::MDIForm_Load()", path="src/app/main_frame.cpp:280"):
    return [f"    #{n} 0x5500000{n:05x} in {function} {ROOT}/{path}"]


def leak(head, frames):
    return "\n".join([head, ALLOCATOR] + frames) + "\n"


def deep_stack(library="libengine.so"):
    # Our call 17 frames under the engine's allocation, as a first page load puts it.
    frames = []
    for n in range(1, 18):
        frames += engine(n, library)
    return frames + ours(18) + ours(19, "Application::loadMainFrame()", "src/app/application.cpp:56")


LSAN = "==1==ERROR: LeakSanitizer: detected memory leaks\n\n"
MISMATCH = """==2==ERROR: AddressSanitizer: new-delete-type-mismatch on 0x6020 in thread T0:
  object passed to delete has wrong type:
    #0 0x7f0000000002 in operator delete(void*, unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:172
{free}
0x6020 is located 0 bytes inside of 24-byte region
allocated by thread T0 here:
{alloc}
"""

CASES = [
    ("a leak with our frame deep under the engine's", LSAN + leak("Direct leak of 832 byte(s) in 4 object(s) allocated from:", deep_stack()), "1 x leak: ours"),
    ("a block such a leak owns", LSAN + leak("Indirect leak of 1200 byte(s) in 1 object(s) allocated from:", deep_stack("libcore.so")), "1 x indirect-leak: ours"),
    ("a leak we allocate ourselves", LSAN + leak("Direct leak of 16 byte(s) in 1 object(s) allocated from:", ours(1, "WebView::WebView()", "src/browser/web_view.cpp:66")), "1 x leak: ours"),
    ("a leak wholly inside an accepted library", LSAN + leak("Direct leak of 80 byte(s) in 1 object(s) allocated from:", engine(1) + engine(2)), "1 x leak: accepted"),
    ("a leak of a library no entry names", LSAN + leak("Direct leak of 80 byte(s) in 1 object(s) allocated from:", engine(1, "libother.so")), "1 x leak: unaccepted"),
    ("an owned block of the library its entry names", LSAN + leak("Indirect leak of 32 byte(s) in 1 object(s) allocated from:", engine(1, "libcore.so")), "1 x indirect-leak: accepted"),
    ("a mismatch wholly inside the engine", MISMATCH.format(free="\n".join(engine(1)), alloc="\n".join(engine(3))), "1 x new-delete-type-mismatch: accepted"),
    ("a mismatch whose allocation stack has our frame", MISMATCH.format(free="\n".join(engine(1)), alloc="\n".join(engine(3) + ours(4))), "1 x new-delete-type-mismatch: ours"),
]


class SanitizerReportsTest(unittest.TestCase):
    def sort(self, log):
        with tempfile.TemporaryDirectory() as tmp:
            accepted = os.path.join(tmp, "reports.supp")
            with open(accepted, "w", encoding="utf-8") as f:
                f.write(ACCEPTED)
            logs = os.path.join(tmp, "logs")
            os.mkdir(logs)
            with open(os.path.join(logs, "asan.1"), "w", encoding="utf-8") as f:
                f.write(log)
            return subprocess.run([sys.executable, SCRIPT, ROOT, BUILD, accepted, logs],
                                  capture_output=True, text=True, check=False)

    def test_verdicts(self):
        for name, log, verdict in CASES:
            with self.subTest(name):
                run = self.sort(log)
                self.assertIn(f"sanitizer-reports: {verdict}", run.stdout)
                self.assertEqual(run.returncode, 0 if verdict.endswith(": accepted") else 1, run.stdout)


if __name__ == "__main__":
    unittest.main()
