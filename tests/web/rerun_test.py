"""The rerun of a page test after an engine crash, proved on WebKit with its
web process killed on purpose (engine_crash_pages.py): only a test that
failed as the engine crashed during it runs again, always in a new browser
session, and its second run is its outcome; run_pages.py's summary counts
the reruns and its report names each with MiniBrowser's words for the crash.

Run by ctest (web.rerun.webkit), with the same environment as the page tests.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
WITH_DISPLAY = os.path.join(HERE, '..', '..', 'scripts', 'with-display')
CRASHED = 'WebProcess CRASHED'
LIMIT = 240

# name: (plan, tests run, the outcome and its reruns, whether the first test
# runs again)
CASES = {
    'killed once, passes on its rerun': (
        {'test_a': {'kill': [1]}}, ['test_a', 'test_b'], ('OK', 1), True),
    'killed in both runs, fails': (
        {'test_a': {'kill': [1, 2]}}, ['test_a'], ('FAILED', 1), True),
    # The fault, a failed assertion, is what the second run reports.
    'a fault in the page and a kill, fails': (
        {'test_a': {'kill': [1], 'fault': True}}, ['test_a'], ('FAILED', 1), True),
    'a crash in an earlier test excuses no fault': (
        {'test_a': {'kill_after': True}, 'test_b': {'fault': True}}, ['test_a', 'test_b'],
        ('FAILED', 0), False),
}
SUMMARY = re.compile(r'^(OK|FAILED)(?: \((.*)\))?$')


class RerunTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The cases at once, each in its own process, browser and Xvfb.
        cls.scratch = tempfile.TemporaryDirectory(prefix='flagdemo-rerun-test-')
        cls.addClassCleanup(cls.scratch.cleanup)
        cls.runs = {}
        for number, (name, (plan, tests, _, _)) in enumerate(CASES.items()):
            record = os.path.join(cls.scratch.name, f'record-{number}')
            environment = dict(os.environ, FLAGDEMO_BROWSER='webkit',
                               FLAGDEMO_CRASH_PLAN=json.dumps(plan), FLAGDEMO_CRASH_RECORD=record)
            process = subprocess.Popen(
                [WITH_DISPLAY, '--private', sys.executable, os.path.join(HERE, 'run_pages.py'),
                 *(f'engine_crash_pages.EngineCrashTest.{test}' for test in tests)],
                env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.STDOUT, text=True)
            cls.runs[name] = (process, record)
        cls.outcomes = {}
        for name, (process, record) in cls.runs.items():
            try:
                output = process.communicate(timeout=LIMIT)[0]
            except subprocess.TimeoutExpired:
                process.kill()
                output = process.communicate()[0] + f'\n(killed after {LIMIT} s)'
            try:
                with open(record) as f:
                    browsers = [line.split() for line in f]
            except FileNotFoundError:
                browsers = []
            cls.outcomes[name] = (process.returncode, output, browsers)

    def test_cases(self):
        for name, (_, tests, summary, rerun) in CASES.items():
            with self.subTest(name):
                status, output, browsers = self.outcomes[name]
                said = f'run_pages.py said:\n{output}'
                lines = output.strip().splitlines()
                found = SUMMARY.match(lines[-1] if lines else '')
                self.assertTrue(found, said)
                infos = dict(info.split('=') for info in (found[2] or '').split(', ') if info)
                self.assertEqual((found[1], int(infos.get('reruns', 0))), summary, said)
                self.assertEqual(status, 0 if summary[0] == 'OK' else 1, said)
                if 'fault' in str(CASES[name][0]):
                    self.assertIn('failures', infos, said)
                # Each run of a test: its name, its run, its driver, its session.
                runs = [(test, int(run)) for test, run, _, _ in browsers]
                expected = [('test_a', 1)] + ([('test_a', 2)] if rerun else [])
                expected += [('test_b', 1)] if 'test_b' in tests else []
                self.assertEqual(runs, expected, said)
                sessions = [(driver, session) for _, _, driver, session in browsers]
                if rerun:
                    self.assertIn('RERUN: test_a ', output, said)
                    report = output[output.index('RERUN: test_a '):]
                    self.assertIn(CRASHED, report, said)
                    # A new driver, browser and session for the rerun.
                    self.assertNotEqual(sessions[0][0], sessions[1][0], said)
                    self.assertNotEqual(sessions[0][1], sessions[1][1], said)
                else:
                    self.assertNotIn('RERUN:', output, said)
                if 'kill_after' in CASES[name][0].get('test_a', {}):
                    # The test after a crash runs in a browser of its own.
                    self.assertNotEqual(sessions[0], sessions[1], said)


if __name__ == '__main__':
    unittest.main(verbosity=2)
