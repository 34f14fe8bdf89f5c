"""Page tests during which WebKit's web process is killed when a plan says
so, for rerun_test.py, which runs them and reads what run_pages.py makes of
them. Nothing else runs them: the kills are on purpose.

  FLAGDEMO_CRASH_PLAN    JSON: for each test by its name (test_a, test_b),
                         "kill": the runs (1, 2) in which the engine's page
                         processes are killed while the page runs;
                         "kill_after": true to kill them once the test has
                         passed; "fault": true to plant a fault in the page
                         (it gets no WebGL 2, and says so)
  FLAGDEMO_CRASH_RECORD  a file that gets a line for each run of a test:
                         its name, the run, the browser's driver process
                         and its session
"""
import json
import os
import signal
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import call  # noqa: E402
from browser_test import RUN_LIMIT, STATE, WATCH_RUNS, WITHOUT_WEBGL2, PageTestCase  # noqa: E402

PLAN = json.loads(os.environ.get('FLAGDEMO_CRASH_PLAN') or '{}')
RECORD = os.environ.get('FLAGDEMO_CRASH_RECORD')
CRASH_LIMIT = 20
# The program's own message box: without WebGL 2 it cannot make its context.
MESSAGE_BOX = "!!document.querySelector('dialog[open]')"


def descendants(pid):
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as stat:
                    parent = int(stat.read().rsplit(')', 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, pending = [], [pid]
    while pending:
        for child in children.get(pending.pop(), []):
            found.append(child)
            pending.append(child)
    return found


def kill_engine(browser):
    """Kills the browser's web processes, as a crash would end them, and
    waits until MiniBrowser has said that they crashed."""
    before = len(browser.engine_crashes())
    killed = 0
    for pid in descendants(browser.process.pid):
        try:
            with open(f'/proc/{pid}/comm') as comm:
                # The kernel keeps 15 characters of a name.
                if comm.read().strip() != 'WebKitWebProces':
                    continue
            os.kill(pid, signal.SIGKILL)
            killed += 1
        except (OSError, ProcessLookupError):
            pass
    if not killed:
        raise AssertionError('no WebKitWebProcess under the browser to kill')
    deadline = time.monotonic() + CRASH_LIMIT
    while len(browser.engine_crashes()) == before:
        if time.monotonic() > deadline:
            raise AssertionError('MiniBrowser did not report the killed web process')
        time.sleep(0.1)


class EngineCrashTest(PageTestCase):
    runs = {}

    def run_page(self, name):
        plan = PLAN.get(name, {})
        run = self.runs[name] = self.runs.get(name, 0) + 1
        if RECORD:
            with open(RECORD, 'a') as out:
                out.write(f'{name} {run} {self.browser.process.pid} {self.browser.session}\n')
        if plan.get('kill_after'):
            # The first cleanup added is the last done: after the page is closed.
            self.addCleanup(kill_engine, self.browser)
        setup = call(WATCH_RUNS, 'message') + (WITHOUT_WEBGL2 if plan.get('fault') else '')
        page = self.open(setup)
        if run in plan.get('kill', []):
            kill_engine(self.browser)
        page.wait_for(f'window.flagdemoTest.seen >= 10 || {MESSAGE_BOX}', RUN_LIMIT)
        self.assertFalse(page.evaluate(MESSAGE_BOX), 'the program showed a message box')
        self.assertEqual(page.evaluate(STATE), 'running')

    def test_a(self):
        self.run_page('test_a')

    def test_b(self):
        self.run_page('test_b')
