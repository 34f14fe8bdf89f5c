"""The web build in a real browser: Debian's chromium, headless, WebGL 2 on
SwiftShader. One browser, a fresh tab for each run of the program.

Runs that count frames pace them on message-channel turns: a headless
browser's animation frames are slow, and in some modes never come.

Run by ctest (web.browser), which names the build's folders:
  FLAGDEMO_WEB_BIN               the web build's bin/, with flagdemo.html
  FLAGDEMO_FRAME_CHECK           the native build's flagdemo_frame_check
  FLAGDEMO_NATIVE_GL_TRANSCRIPT  the native build's flagdemo_native_gl_transcript
"""
import base64
import os
import subprocess
import sys
import tempfile
import unittest

# The source tree stays as it was checked out: no __pycache__ beside the modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, BrowserError, call  # noqa: E402
from static_server import start_server  # noqa: E402

TITLE = "Dravenic's GL Code Tutorial ... Kelvo '99... ported by quorbel :P"
RUN_LIMIT = 60

STATUS = "document.getElementById('status').textContent"
CANVAS_VISIBILITY = "getComputedStyle(document.getElementById('canvas')).visibility"

# In the page: keeps the frames asked for as base64 RGBA (bottom row first)
# and ends the run after the last of them.
KEEP_FRAMES = r"""(wanted) => {
  window.flagdemoTest = { frames: {}, seen: 0 };
  window.flagdemoSettings = {
    flagdemoFramePacing: 'message',
    flagdemoOnFrame: (n, gl) => {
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
        };
      }
      if (wanted.includes(n)) {
        const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
        gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA,
                      gl.UNSIGNED_BYTE, pixels);
        let text = '';
        for (let i = 0; i < pixels.length; i += 0x8000)
          text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
        window.flagdemoTest.frames[n] = btoa(text);
      }
      return wanted.length > 0 && n >= wanted[wanted.length - 1];
    },
  };
}"""

# Once the data file is in place and just before main() runs.
REMOVE_TEXTURE = r"""
window.flagdemoTest = { seen: 0 };
window.flagdemoSettings = {
  flagdemoFramePacing: 'message',
  flagdemoOnFrame: (n) => { window.flagdemoTest.seen = n; },
  monitorRunDependencies: (left) => {
    if (left === 0 && FS.analyzePath('/Data/quall.bmp').exists) FS.unlink('/Data/quall.bmp');
  },
};
"""

WITHOUT_WEBGL2 = r"""
const getContext = HTMLCanvasElement.prototype.getContext;
HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
  return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
};
"""

RECORD_GL = r"""
window.flagdemoSettings = {
  flagdemoFramePacing: 'message',
  flagdemoRecordGlFrames: 5,
  flagdemoOnGlTranscript: (text) => { window.flagdemoTranscript = text; },
  flagdemoOnFrame: (n) => n >= 5,
};
"""


def helper(variable):
    """A native helper program that ctest names; its absence is a failure."""
    path = os.environ.get(variable)
    if not path:
        raise RuntimeError(f'{variable} is not set: run through ctest in build/web')
    if not os.access(path, os.X_OK):
        raise RuntimeError(f'{variable}: {path} is missing: build the native preset first '
                           '(cmake --build --preset native)')
    return path


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bin = os.environ.get('FLAGDEMO_WEB_BIN')
        if not cls.bin or not os.path.isfile(os.path.join(cls.bin, 'flagdemo.html')):
            raise RuntimeError('FLAGDEMO_WEB_BIN names no web build: run through ctest in build/web')
        cls.frame_check = helper('FLAGDEMO_FRAME_CHECK')
        cls.native_transcript = helper('FLAGDEMO_NATIVE_GL_TRANSCRIPT')
        cls.scratch = tempfile.TemporaryDirectory(prefix='flagdemo-web-test-')
        cls.addClassCleanup(cls.scratch.cleanup)
        cls.server = start_server(cls.bin)
        cls.addClassCleanup(cls.server.shut_down)
        cls.url = cls.server.url + 'flagdemo.html'
        cls.browser = Browser()
        cls.addClassCleanup(cls.browser.close)

    def open(self, setup=None):
        page = self.browser.open_page(self.url, setup)
        self.addCleanup(page.close)
        return page

    def wait_for_end(self, page):
        return page.wait_for(f"/^(ended|stopped)/.test({STATUS}) && {STATUS}", RUN_LIMIT)

    def test_page_shows_title_canvas_and_frames_where_the_geometry_puts_them(self):
        page = self.open(call(KEEP_FRAMES, [1, 1801]))
        status = self.wait_for_end(page)
        self.assertEqual(page.title, TITLE)
        self.assertEqual(page.evaluate('window.flagdemoTest.layout'), {
            'width': 640, 'height': 480, 'left': 0, 'top': 0, 'shownWidth': 640,
            'shownHeight': 480, 'visibility': 'visible', 'background': 'rgb(0, 0, 0)',
        })
        # The observer's WM_CLOSE takes the program's own way out, and the
        # window goes with the run.
        self.assertRegex(status, r'^ended, exit code 1')
        self.assertEqual(page.evaluate(CANVAS_VISIBILITY), 'hidden')
        frames = page.evaluate('window.flagdemoTest.frames')
        for n in (1, 1801):
            with self.subTest(frame=n):
                self.assertIn(str(n), frames, f'frame {n} was not presented')
                file = os.path.join(self.scratch.name, f'frame-{n}.rgba')
                with open(file, 'wb') as out:
                    out.write(base64.b64decode(frames[str(n)]))
                check = subprocess.run([self.frame_check, str(n), file],
                                       capture_output=True, text=True)
                self.assertEqual(check.returncode, 0, f'frame {n}:\n{check.stdout}{check.stderr}')
                print(check.stdout.strip())

    def test_escape_ends_the_run_with_exit_code_1_and_a_first_key_asks_for_full_screen(self):
        page = self.open(call(KEEP_FRAMES, []))
        page.wait_for('window.flagdemoTest.seen >= 3', RUN_LIMIT)
        page.press('KeyA')
        try:
            page.wait_for('document.fullscreenElement !== null', 10)
        except BrowserError:
            pass
        fullscreen = page.evaluate('document.fullscreenElement?.id ?? null')
        # Held down: a press whose down and up both come between two frames
        # has no effect, as the program reads the key after each frame.
        page.key_down('Escape')
        status = self.wait_for_end(page)
        page.key_up('Escape')
        self.assertEqual(status, 'ended, exit code 1Run again')
        self.assertEqual(fullscreen, 'canvas', 'the first key did not take the canvas full screen')
        # The teardown's ChangeDisplaySettingsA(NULL, 0) left full screen.
        page.wait_for('document.fullscreenElement === null', 10)

    def test_missing_texture_ends_the_run_with_exit_code_1_the_reason_and_no_frame(self):
        page = self.open(REMOVE_TEXTURE)
        status = self.wait_for_end(page)
        self.assertEqual(status, 'ended, exit code 1: flagdemo: Data/quall.bmp: cannot open file '
                                 '(No such file or directory)Run again')
        self.assertEqual(page.evaluate(f'[window.flagdemoTest.seen, {CANVAS_VISIBILITY}]'),
                         [0, 'hidden'])

    def test_without_webgl2_the_program_says_so_in_a_box_and_ends_once_dismissed(self):
        page = self.open(WITHOUT_WEBGL2)
        page.wait_for("document.querySelector('dialog[open]')", RUN_LIMIT)
        box = page.evaluate(f"""(() => {{
            const dialog = document.querySelector('dialog[open]');
            return {{ caption: dialog.querySelector('h1').textContent,
                      text: dialog.querySelector('p').textContent, status: {STATUS} }};
        }})()""")
        # Modal: the run waits inside MessageBoxA.
        self.assertEqual(box, {'caption': 'Error', 'text': "Can't Create A GL Rendering Context.",
                               'status': ''})
        page.find('dialog[open] button')[0].click()
        # The creation failed, so the quit message was waiting: no frame, code 1.
        self.assertEqual(self.wait_for_end(page), 'ended, exit code 1Run again')
        self.assertEqual(page.find('dialog'), [])

    def test_set_up_and_frames_1_to_5_make_the_native_programs_gl_calls_bit_for_bit(self):
        page = self.open(RECORD_GL)
        self.wait_for_end(page)
        web = page.evaluate('window.flagdemoTranscript')
        # From the native build's bin/, which holds the same Data/quall.bmp.
        native = subprocess.run([self.native_transcript, '5'],
                                cwd=os.path.dirname(self.native_transcript),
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


if __name__ == '__main__':
    unittest.main(verbosity=2)
