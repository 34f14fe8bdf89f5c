"""Runs the page test modules named on the command line in one process, so
that they share its browser (browser.shared):

  run_pages.py browser_test gl_context_test

Its summary line counts the tests that ran again after the engine's own
page process crashed during them ("OK (reruns=1)"), and the report above it
names each, with the engine's words for the crash.
"""
import os
import sys
import time
import unittest

# The source tree stays as it was checked out: no __pycache__ beside the modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))


class PageTestResult(unittest.TextTestResult):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.reruns = []

    def add_rerun(self, test, reasons, crashes):
        """test failed (reasons: a line for each failure) after the
        engine crashed during it (crashes: the engine's lines), and runs
        again in a new browser."""
        self.reruns.append((test, reasons, crashes))
        self.stream.writeln(f"\n{test.id()}: the engine's own page process crashed during it; "
                            'it runs again in a new browser')
        self.stream.flush()

    def printErrors(self):
        super().printErrors()
        for test, reasons, crashes in self.reruns:
            self.stream.writeln(self.separator1)
            self.stream.writeln(f'RERUN: {self.getDescription(test)}')
            self.stream.writeln(self.separator2)
            self.stream.writeln('Its first run failed:')
            for line in reasons:
                self.stream.writeln(f'  {line}')
            self.stream.writeln("as the engine's own page process crashed during it:")
            for line in crashes:
                self.stream.writeln(f'  {line}')
            self.stream.writeln()


class PageTestRunner(unittest.TextTestRunner):
    """unittest's own runner, with the reruns in its summary line."""

    resultclass = PageTestResult

    def run(self, test):
        result = self._makeResult()
        unittest.registerResult(result)
        result.failfast = self.failfast
        result.buffer = self.buffer
        start = time.perf_counter()
        result.startTestRun()
        try:
            test(result)
        finally:
            result.stopTestRun()
        taken = time.perf_counter() - start
        result.printErrors()
        self.stream.writeln(result.separator2)
        self.stream.writeln(f"Ran {result.testsRun} test{'' if result.testsRun == 1 else 's'} "
                            f'in {taken:.3f}s')
        self.stream.writeln()
        counts = [('failures', result.failures), ('errors', result.errors),
                  ('skipped', result.skipped), ('expected failures', result.expectedFailures),
                  ('unexpected successes', result.unexpectedSuccesses),
                  ('reruns', result.reruns)]
        infos = ', '.join(f'{name}={len(kept)}' for name, kept in counts if kept)
        self.stream.writeln(('OK' if result.wasSuccessful() else 'FAILED') +
                            (f' ({infos})' if infos else ''))
        self.stream.flush()
        return result


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(f'usage: {sys.argv[0]} MODULE...')
    unittest.main(module=None, verbosity=2, testRunner=PageTestRunner)
