"""The web build in a real browser: Debian's chromium (WebGL 2 on
SwiftShader) or Firefox ESR (WebGL 2 on llvmpipe, on the tests' Xvfb),
headless. One browser for the process, a fresh tab for each page load;
every page must end with nothing uncaught on its console.

Runs that count frames pace them on message-channel turns: a headless
browser's animation frames are slow, and in some modes never come.

Run by ctest (web.browser.chromium, web.browser.firefox), which names the
browser and the build's folders:
  FLAGDEMO_BROWSER               chromium or firefox
  FLAGDEMO_WEB_BIN               the web build's bin/, with flagdemo.html
  FLAGDEMO_FRAME_CHECK           the native build's flagdemo_frame_check
  FLAGDEMO_NATIVE_GL_TRANSCRIPT  the native build's flagdemo_native_gl_transcript
"""
import base64
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

# The source tree stays as it was checked out: no __pycache__ beside the modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_watch import WATCH_PAGE  # noqa: E402
from browser import READ_FRAME, BrowserError, call, shared  # noqa: E402
from static_server import start_server  # noqa: E402

TITLE = "Dravenic's GL Code Tutorial ... Kelvo '99... ported by quorbel :P"
PAGE_FILES = ['flagdemo.data', 'flagdemo.html', 'flagdemo.js', 'flagdemo.png', 'flagdemo.wasm']
# What the page fetches itself; the icon is the browser's to fetch, or not.
FETCHED_FILES = ['flagdemo.data', 'flagdemo.html', 'flagdemo.js', 'flagdemo.wasm']
# Escape, or a frame observer's WM_CLOSE: the program's own way out.
NORMAL_END = 'the demo ended normally (exit code 1)Run again'
RUN_LIMIT = 60
# A failure the page can see at once must be said at once.
SAY_LIMIT = 5

STATUS = "document.getElementById('status').textContent"
STATE = "document.getElementById('status').dataset.state"
RUN_NUMBER = "Number(document.getElementById('status').dataset.run)"
CANVAS_VISIBILITY = "getComputedStyle(document.getElementById('canvas')).visibility"
ENDED = f"({STATE} === 'ended' || {STATE} === 'stopped' || {STATE} === 'failed') && {STATUS}"

# In the page: keeps the frames asked for as base64 RGBA (bottom row first)
# and ends the run after the last of them.
KEEP_FRAMES = r"""(wanted) => {
  const readFrame = """ + READ_FRAME + r""";
  window.flagdemoTest = { frames: {}, seen: 0 };
  """ + WATCH_PAGE + r"""({
    pacing: 'message',
    onFrame: (n, gl) => {
      window.flagdemoTest.seen = n;
      // The window as it stands while the program runs.
      if (n === 1) {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        window.flagdemoTest.layout = {
          width: canvas.width, height: canvas.height, left: box.left, top: box.top,
          shownWidth: box.width, shownHeight: box.height,
          visibility: getComputedStyle(canvas).visibility,
          background: getComputedStyle(document.body).backgroundColor,
          title: document.title,
        };
      }
      if (wanted.includes(n)) window.flagdemoTest.frames[n] = readFrame(gl);
      return wanted.length > 0 && n >= wanted[wanted.length - 1];
    },
  });
}"""

# Counts the frames of each run and keeps its GL context; with pacing
# 'animation' the frames come at the display's rate, which leaves the page
# time for the keys a test sends.
WATCH_RUNS = r"""(pacing) => {
  window.flagdemoTest = { seen: 0, gl: null, keys: [] };
  """ + WATCH_PAGE + r"""({
    pacing: pacing,
    onFrame: (n, gl) => { window.flagdemoTest.seen = n; window.flagdemoTest.gl = gl; },
    onKey: (event, taken) => {
      window.flagdemoTest.keys.push([event.type, event.code, taken]);
    },
  });
}"""

REMOVE_TEXTURE = r"""
window.flagdemoTest = { seen: 0 };
""" + WATCH_PAGE + r"""({
  pacing: 'message',
  onFrame: (n) => { window.flagdemoTest.seen = n; },
  beforeMain: (FS) => FS.unlink('/Data/quall.bmp'),
});
"""

WITHOUT_WEBGL2 = r"""
const getContext = HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
  return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
};
"""

# On the transcript page (transcript_page.cpp), which writes the program's
# GL calls from its start through its fifth frame and closes its window.
RECORD_GL = r"""
window.flagdemoSettings = { flagdemoFramePacing: 'message' };
document.addEventListener('flagdemo-test:transcript', (event) => {
  window.flagdemoTranscript = event.detail;
});
"""

# An error thrown inside the run, as a fault in a layer would be, on frame 3
# of the first run only.
THROW_ON_FRAME_3 = r"""
window.flagdemoTest = { seen: 0, runs: 0 };
""" + WATCH_PAGE + r"""({
  pacing: 'message',
  onFrame: (n) => {
    window.flagdemoTest.seen = n;
    if (n === 1) ++window.flagdemoTest.runs;
    if (n === 3 && window.flagdemoTest.runs === 1) throw new Error('a fault of the run');
  },
});
"""

# Keys pressed and let go every few milliseconds from the first moment the
# page's scripts run until the program draws: none may reach a program
# that is not there yet.
KEYS_WHILE_LOADING = r"""
window.flagdemoTest = { seen: 0, sent: 0 };
""" + WATCH_PAGE + r"""({
  pacing: 'message',
  onFrame: (n) => { window.flagdemoTest.seen = n; return n >= 30; },
});
const typing = setInterval(() => {
  if (window.flagdemoTest.seen > 0) { clearInterval(typing); return; }
  for (const type of ['keydown', 'keyup'])
    window.dispatchEvent(new KeyboardEvent(type, { key: 'a', code: 'KeyA', bubbles: true }));
  ++window.flagdemoTest.sent;
}, 2);
"""

# The browser's first full screen request is refused, as Firefox refuses one
# made before the page has the focus.
REFUSE_FIRST_FULLSCREEN = r"""
const request = Element.prototype.requestFullscreen;
let refused = 0;
Element.prototype.requestFullscreen = function(...rest) {
  if (refused++ === 0) return Promise.reject(new TypeError('refused'));
  return request.apply(this, rest);
};
"""

# After the page's own listeners: records whether each key's default was
# prevented, and prevents it itself, so that the browser never reloads or
# goes back in the middle of a test.
RECORD_DEFAULTS = r"""(() => {
  window.flagdemoTest.defaults = [];
  for (const type of ['keydown', 'keyup'])
    window.addEventListener(type, (event) => {
      window.flagdemoTest.defaults.push([type, event.code, event.defaultPrevented]);
      event.preventDefault();
    });
  return true;
})()"""


def helper(variable):
    """A native helper program that ctest names; its absence is a failure."""
    path = os.environ.get(variable)
    if not path:
        raise RuntimeError(f'{variable} is not set: run through ctest in build/web')
    if not os.access(path, os.X_OK):
        raise RuntimeError(f'{variable}: {path} is missing: build the native preset first '
                           '(cmake --build --preset native)')
    return path


class HeldResult:
    """Stands for a test result during one run of a test, and passes on what
    it was told only when replayed."""

    OUTCOMES = ('addError', 'addFailure', 'addUnexpectedSuccess')

    def __init__(self, result):
        self.result = result
        self.calls = []
        self.failed = False

    def __getattr__(self, name):
        value = getattr(self.result, name)
        if not callable(value):
            return value

        def held(*args, **kwargs):
            self.failed |= name in self.OUTCOMES or (name == 'addSubTest' and args[2] is not None)
            self.calls.append((value, args, kwargs))
        return held

    def replay(self):
        for call_of, args, kwargs in self.calls:
            call_of(*args, **kwargs)


class PageTestCase(unittest.TestCase):
    """The process's browser, the page served from the web build."""

    @classmethod
    def setUpClass(cls):
        cls.bin = os.environ.get('FLAGDEMO_WEB_BIN')
        if not cls.bin or not os.path.isfile(os.path.join(cls.bin, 'flagdemo.html')):
            raise RuntimeError('FLAGDEMO_WEB_BIN names no web build: run through ctest in build/web')
        cls.scratch = tempfile.TemporaryDirectory(prefix='flagdemo-web-test-')
        cls.addClassCleanup(cls.scratch.cleanup)
        cls.server = start_server(cls.bin)
        cls.addClassCleanup(cls.server.shut_down)
        cls.url = cls.server.url + 'flagdemo.html'
        cls.browser = shared(os.environ.get('FLAGDEMO_BROWSER', 'chromium'))

    def run(self, result=None):
        """A test that fails while the engine's own page process crashes runs
        once more, in a browser launched anew, and that run is its outcome:
        the crash is the engine's, and says nothing of the page."""
        if result is None:
            return super().run()
        crashes = self.browser.engine_crashes()
        if crashes:
            # One that crashed before may have lost its session with it.
            type(self).browser = shared(self.browser.name)
            crashes = self.browser.engine_crashes()
        held = HeldResult(result)
        super().run(held)
        if held.failed and self.browser.engine_crashes() > crashes:
            print(f'\n{self.browser.name} crashed in {self.id()}; it runs again in a new browser',
                  file=sys.stderr)
            type(self).browser = shared(self.browser.name)
            return super().run(result)
        held.replay()
        return result

    @property
    def chromium(self):
        return self.browser.name == 'chromium'

    def open(self, setup=None, url=None, **viewport):
        """A page in a new tab; once the test is done, its console must hold
        nothing uncaught."""
        page = self.browser.open_page(url or self.url, setup, **viewport)
        self.addCleanup(page.close)
        self.addCleanup(lambda: self.assertEqual(page.uncaught(), [], 'uncaught on the console'))
        return page

    @staticmethod
    def hold_escape(page):
        page.key_down('Escape')
        time.sleep(0.15)
        page.key_up('Escape')

    def wait_for_end(self, page, limit=RUN_LIMIT):
        return page.wait_for(ENDED, limit)

    def requests(self, path):
        return [r for r in self.server.requests if r[1] == path]


class PageTest(PageTestCase):
    def test_page_folder_holds_the_page_and_nothing_else(self):
        self.assertEqual(sorted(os.listdir(self.bin)), PAGE_FILES)

    def test_page_shows_title_canvas_and_frames_where_the_geometry_puts_them(self):
        frame_check = helper('FLAGDEMO_FRAME_CHECK')
        page = self.open(call(KEEP_FRAMES, [1, 1801]))
        status = self.wait_for_end(page)
        self.assertEqual(page.evaluate('window.flagdemoTest.layout'), {
            'width': 640, 'height': 480, 'left': 0, 'top': 0, 'shownWidth': 640,
            'shownHeight': 480, 'visibility': 'visible', 'background': 'rgb(0, 0, 0)',
            'title': TITLE,
        })
        # The window is gone, and its title with it.
        self.assertEqual(page.title, 'flagdemo')
        # The observer's WM_CLOSE takes the program's own way out, and the
        # window goes with the run.
        self.assertEqual(status, NORMAL_END)
        self.assertEqual(page.evaluate(CANVAS_VISIBILITY), 'hidden')
        frames = page.evaluate('window.flagdemoTest.frames')
        for n in (1, 1801):
            with self.subTest(frame=n):
                self.assertIn(str(n), frames, f'frame {n} was not presented')
                file = os.path.join(self.scratch.name, f'frame-{n}.rgba')
                with open(file, 'wb') as out:
                    out.write(base64.b64decode(frames[str(n)]))
                check = subprocess.run([frame_check, str(n), file], capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, f'frame {n}:\n{check.stdout}{check.stderr}')
                print(check.stdout.strip())

    def test_escape_ends_the_run_and_a_first_key_takes_the_canvas_full_screen(self):
        page = self.open(call(WATCH_RUNS, 'animation'))
        page.wait_for('window.flagdemoTest.seen >= 3', RUN_LIMIT)
        page.focus()
        page.press('KeyA')
        fullscreen = page.wait_for("document.fullscreenElement?.id", 10)
        self.assertEqual(fullscreen, 'canvas', 'the first key did not take the canvas full screen')
        if not self.chromium:
            # No Keyboard Lock: the browser takes the first Escape to leave
            # full screen (Firefox as the key comes up), and the program
            # never sees it go down (WebKit hands the page its key-up alone).
            self.hold_escape(page)
            page.wait_for('document.fullscreenElement === null', 10)
            time.sleep(0.3)
            self.assertEqual(page.evaluate(STATE), 'running')
            self.assertEqual([k for k in page.evaluate('window.flagdemoTest.keys') if k[1] == 'Escape'],
                             [['keyup', 'Escape', True]] if self.browser.name == 'webkit' else [])
        # Held down: a press whose down and up both come between two frames
        # has no effect, as the program reads the key after each frame.
        page.key_down('Escape')
        status = self.wait_for_end(page)
        page.key_up('Escape')
        self.assertEqual(status, NORMAL_END)
        # The teardown's ChangeDisplaySettingsA(NULL, 0) left full screen.
        page.wait_for('document.fullscreenElement === null', 10)

    def test_full_screen_is_asked_again_on_each_gesture_until_granted(self):
        page = self.open(REFUSE_FIRST_FULLSCREEN + call(WATCH_RUNS, 'animation'))
        page.wait_for('window.flagdemoTest.seen >= 3', RUN_LIMIT)
        page.focus()
        page.press('KeyA')
        time.sleep(0.5)
        self.assertIsNone(page.evaluate('document.fullscreenElement?.id'))
        page.click('#canvas')
        self.assertEqual(page.wait_for("document.fullscreenElement?.id", 10), 'canvas')
        if not self.chromium:
            self.hold_escape(page)
            page.wait_for('document.fullscreenElement === null', 10)
        page.key_down('Escape')
        self.wait_for_end(page)
        page.key_up('Escape')

    def test_missing_texture_ends_the_run_with_exit_code_1_the_reason_and_no_frame(self):
        page = self.open(REMOVE_TEXTURE)
        status = self.wait_for_end(page)
        self.assertEqual(status, 'ended, exit code 1: flagdemo: Data/quall.bmp: cannot open file '
                                 '(No such file or directory)Run again')
        self.assertEqual(page.evaluate(f'[window.flagdemoTest.seen, {CANVAS_VISIBILITY}]'),
                         [0, 'hidden'])

    def test_without_webgl2_the_box_comes_first_and_the_status_line_says_why(self):
        page = self.open(WITHOUT_WEBGL2)
        page.wait_for("!!document.querySelector('dialog[open]')", RUN_LIMIT)
        box = page.evaluate(f"""(() => {{
            const dialog = document.querySelector('dialog[open]');
            return {{ caption: dialog.querySelector('h1').textContent,
                      text: dialog.querySelector('p').textContent, status: {STATUS} }};
        }})()""")
        # Modal: the run waits inside MessageBoxA, the program's own text,
        # and the status line tells what the box wants, not what the flag does.
        self.assertEqual(box, {'caption': 'Error', 'text': "Can't Create A GL Rendering Context.",
                               'status': 'The demo shows a message: OK closes it.'})
        page.click('dialog[open] button')
        # The creation failed, so the quit message was waiting: no frame, code 1.
        self.assertEqual(self.wait_for_end(page),
                         'ended, exit code 1: this browser gave the page no WebGL 2, which the '
                         'demo draws with. Turn on hardware acceleration, or use a current '
                         'Chrome, Edge, Firefox or Safari.Run again')
        self.assertEqual(page.evaluate("document.querySelectorAll('dialog').length"), 0)

    def test_set_up_and_frames_1_to_5_make_the_native_programs_gl_calls_bit_for_bit(self):
        native_transcript = helper('FLAGDEMO_NATIVE_GL_TRANSCRIPT')
        page_file = os.environ.get('FLAGDEMO_TRANSCRIPT_PAGE')
        if not page_file or not os.path.isfile(page_file):
            raise RuntimeError('FLAGDEMO_TRANSCRIPT_PAGE names no page: run through ctest in build/web')
        server = start_server(os.path.dirname(page_file))
        self.addCleanup(server.shut_down)
        page = self.open(RECORD_GL, url=server.url + os.path.basename(page_file))
        self.wait_for_end(page)
        web = page.evaluate('window.flagdemoTranscript')
        # From the native build's bin/, which holds the same Data/quall.bmp.
        native = subprocess.run([native_transcript, '5'], cwd=os.path.dirname(native_transcript),
                                capture_output=True, text=True)
        self.assertEqual(native.returncode, 0, native.stderr)
        self.assertTrue(web, 'the page delivered no transcript')
        web_lines = web.split('\n')
        native_lines = native.stdout.split('\n')
        # 5 frames of 1936 quads, 8 calls a quad, and their set-up.
        self.assertGreater(len(native_lines), 5 * 1936 * 8, f'only {len(native_lines)} native calls')
        first = next((i for i, (w, n) in enumerate(zip(web_lines, native_lines)) if w != n),
                     min(len(web_lines), len(native_lines)))
        if first < max(len(web_lines), len(native_lines)):
            at = lambda lines: lines[first] if first < len(lines) else '(none)'  # noqa: E731
            self.fail(f'GL call {first + 1} differs:\n  web:    {at(web_lines)}\n'
                      f'  native: {at(native_lines)}\n'
                      f'({len(web_lines)} web lines, {len(native_lines)} native)')

    def test_run_again_starts_a_new_run_and_the_files_are_fetched_once(self):
        before = {name: len(self.requests('/' + name)) for name in FETCHED_FILES}
        page = self.open(call(WATCH_RUNS, 'message'))
        page.wait_for('window.flagdemoTest.seen >= 3', RUN_LIMIT)
        page.key_down('Escape')
        self.wait_for_end(page)
        page.key_up('Escape')
        page.click('#status button')
        page.wait_for(f"{RUN_NUMBER} === {page.first_run + 1} && {STATE} === 'running' && "
                      "window.flagdemoTest.seen >= 3",
                      RUN_LIMIT)
        self.assertEqual({name: len(self.requests('/' + name)) - before[name] for name in FETCHED_FILES},
                         {name: 1 for name in FETCHED_FILES})
        self.assertEqual(page.failed_requests() if self.chromium else [], [])

    def test_an_error_inside_a_run_stops_it_on_the_status_line_and_run_again_works(self):
        page = self.open(THROW_ON_FRAME_3)
        self.assertEqual(self.wait_for_end(page), 'stopped by an error: a fault of the runRun again')
        page.click('#status button')
        page.wait_for(f"{RUN_NUMBER} === {page.first_run + 1} && {STATE} === 'running' && "
                      "window.flagdemoTest.seen >= 5",
                      RUN_LIMIT)

    def test_keys_while_the_page_loads_are_ignored_without_an_error(self):
        page = self.open(KEYS_WHILE_LOADING)
        self.assertEqual(self.wait_for_end(page), NORMAL_END)
        self.assertGreater(page.evaluate('window.flagdemoTest.sent'), 0)

    def test_the_browser_keeps_its_keys_and_the_program_still_gets_them(self):
        page = self.open(call(WATCH_RUNS, 'animation'))
        page.wait_for('window.flagdemoTest.seen >= 3', RUN_LIMIT)
        page.evaluate(RECORD_DEFAULTS)
        # (keys pressed together, whether the page keeps the browser from acting)
        table = [
            (['F5'], False), (['ControlLeft', 'KeyR'], False), (['ControlLeft', 'KeyL'], False),
            (['F12'], False), (['AltLeft', 'ArrowLeft'], False), (['Tab'], False),
            (['Space'], False), (['ArrowDown'], False),
            (['KeyA'], True), (['Slash'], True), (['Enter'], True),
        ]
        for keys, prevented in table:
            page.evaluate('(window.flagdemoTest.defaults = [], window.flagdemoTest.keys = [], true)')
            page.chord(keys)
            with self.subTest(keys='+'.join(keys)):
                seen = page.wait_for(f'window.flagdemoTest.defaults.length >= {2 * len(keys)} && '
                                     'window.flagdemoTest.defaults', 10)
                last = keys[-1]
                self.assertEqual([d for d in seen if d[1] == last],
                                 [['keydown', last, prevented], ['keyup', last, prevented]])
                # Every key, the browser's too, is the program's message; a
                # key-up once a frame has seen its key-down.
                given = page.wait_for(f'window.flagdemoTest.keys.length >= {2 * len(keys)} && '
                                      'window.flagdemoTest.keys', 10)
                self.assertEqual(sorted(k for k in given),
                                 sorted([t, k, True] for k in keys for t in ('keydown', 'keyup')))
        self.assertEqual(page.evaluate(STATE), 'running')
        # KeyA was a gesture: in Firefox its first Escape leaves full screen.
        if not self.chromium and page.evaluate('document.fullscreenElement !== null'):
            self.hold_escape(page)
            page.wait_for('document.fullscreenElement === null', 10)
        page.key_down('Escape')
        self.assertEqual(self.wait_for_end(page), NORMAL_END)
        page.key_up('Escape')

    def test_a_narrow_touch_screen_scales_the_canvas_and_its_esc_button_ends_the_run(self):
        if self.browser.name == 'webkit':
            self.skipTest("MiniBrowser's window is no narrower than its toolbar")
        page = self.open(call(WATCH_RUNS, 'animation'), viewport={'width': 375, 'height': 667},
                         touch=True)
        page.wait_for('window.flagdemoTest.seen >= 3', RUN_LIMIT)
        box = page.evaluate("(() => { const b = document.getElementById('canvas')"
                            ".getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; })()")
        self.assertEqual(box[:3], [0, 0, 375])
        self.assertAlmostEqual(box[3], 375 * 3 / 4, delta=0.5)
        self.assertEqual(page.evaluate("document.getElementById('escape').hidden"), not self.chromium)
        if not self.chromium:
            return
        # A tap on the picture is the gesture that takes it full screen; the
        # phone's own way back (its back gesture) leaves it.
        page.tap('#canvas')
        self.assertEqual(page.wait_for("document.fullscreenElement?.id", 10), 'canvas')
        page.evaluate('document.exitFullscreen()')
        page.wait_for('document.fullscreenElement === null', 10)
        page.tap('#escape')
        self.assertEqual(self.wait_for_end(page), NORMAL_END)

    def test_opened_from_disk_the_page_says_it_must_be_served_over_http(self):
        folder = os.path.join(self.scratch.name, 'from-disk')
        shutil.copytree(self.bin, folder)
        page = self.open(url=pathlib.Path(folder, 'flagdemo.html').as_uri())
        status = page.wait_for(f"{STATE} === 'failed' && {STATUS}", SAY_LIMIT)
        self.assertIn('opened from disk', status)
        self.assertIn('only over HTTP', status)
        # Both ways to serve it: the web package's folder, bound to this
        # machine alone, and the source tree's.
        self.assertIn('python3 -m http.server --bind 127.0.0.1 8000', status)
        self.assertIn('http://127.0.0.1:8000/flagdemo.html', status)
        self.assertIn('make serve', status)


class LostContextTest(PageTestCase):
    LOSE = ("(window.flagdemoTest.lost = window.flagdemoTest.gl.getExtension('WEBGL_lose_context'), "
            "window.flagdemoTest.lost.loseContext(), true)")

    def lose_context(self, page, run):
        """Loses the context of the page's run (counted from its first that
        the setup saw)."""
        run += page.first_run - 1
        page.wait_for(f"{RUN_NUMBER} === {run} && {STATE} === 'running' && "
                      "window.flagdemoTest.seen >= 3", RUN_LIMIT)
        page.evaluate(self.LOSE)
        status = page.wait_for(f"{STATE} === 'stopped' && {STATUS}", SAY_LIMIT)
        self.assertEqual(status, "stopped: the WebGL context was lost (the graphics driver was "
                                 "reset or updated), and the program's picture with it. It starts "
                                 "again when the browser gives the context back, or on Run again."
                                 "Run again")

    def test_a_lost_context_is_said_and_a_restore_or_run_again_starts_a_new_run(self):
        page = self.open(call(WATCH_RUNS, 'message'))
        self.lose_context(page, 1)
        # The loss was prevented, so the browser can give the context back.
        page.evaluate('(window.flagdemoTest.seen = 0, window.flagdemoTest.lost.restoreContext(), true)')
        self.lose_context(page, 2)
        page.click('#status button')
        page.wait_for(f"{RUN_NUMBER} === {page.first_run + 2} && {STATE} === 'running' && "
                      "window.flagdemoTest.seen >= 3",
                      RUN_LIMIT)


class LoadFailureTest(PageTestCase):
    """The page's files missing or broken, each in a folder of its own."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        root = os.path.join(cls.scratch.name, 'broken')
        cls.cases = {}
        for name in ['flagdemo.js', 'flagdemo.wasm', 'flagdemo.data']:
            folder = os.path.join(root, 'without-' + name)
            shutil.copytree(cls.bin, folder, ignore=lambda _, names, name=name: [name])
        shutil.copytree(cls.bin, os.path.join(root, 'bad-wasm'))
        with open(os.path.join(root, 'bad-wasm', 'flagdemo.wasm'), 'wb') as out:
            out.write(b'not a WebAssembly module')
        cls.broken = start_server(root)
        cls.addClassCleanup(cls.broken.shut_down)

    def test_a_missing_or_broken_file_is_named_with_its_http_status_at_once(self):
        advice = ('The page needs flagdemo.html, flagdemo.js, flagdemo.wasm and flagdemo.data '
                  'together in one folder of the web server.Try again')
        cases = [(f'without-{name}', f'{name} could not be loaded: HTTP 404 Not Found. {advice}')
                 for name in ['flagdemo.js', 'flagdemo.wasm', 'flagdemo.data']]
        cases.append(('bad-wasm', 'flagdemo.wasm is not a WebAssembly module that this browser can '
                                  'run: '))
        for folder, expected in cases:
            with self.subTest(folder):
                page = self.browser.open_page(f'{self.broken.url}{folder}/flagdemo.html')
                try:
                    status = page.wait_for(f"{STATE} === 'failed' && {STATUS}", SAY_LIMIT)
                    self.assertTrue(status.startswith(expected), status)
                    self.assertTrue(status.endswith(advice), status)
                    self.assertEqual(page.uncaught(), [], 'uncaught on the console')
                finally:
                    page.close()


if __name__ == '__main__':
    unittest.main(verbosity=2)
