# SPDX-License-Identifier: GPL-3.0-or-later
"""The base of every journey: a fresh session per test, closed whatever happens,
with a screenshot of the display kept when a journey fails."""

import unittest

from harness import Session


class Journey(unittest.TestCase):
    def session(self, **options):
        s = Session(self._testMethodName, **options)
        self.addCleanup(s.close)
        self.addCleanup(self._keep_evidence, s)
        return s

    def _keep_evidence(self, s):
        result = getattr(getattr(self, "_outcome", None), "result", None)
        failed = result is not None and any(test is self for test, _ in result.failures + result.errors)
        if failed:
            try:
                path = s.shot(f"FAILED-{type(self).__name__}-{self._testMethodName}")
                print(f"\nscreenshot of the failure: {path}")
                for i in range(len(s.procs)):
                    print(f"--- program log {i} ---\n{s.program_log(i)[-3000:]}")
            except Exception as error:  # the evidence must not hide the failure
                print(f"no screenshot: {error}")
