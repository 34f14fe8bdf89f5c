"""A window's second GL context in a real browser, the one FLAGDEMO_BROWSER
names. The canvas keeps one WebGL context for good, so deleting a WGL
context must leave it usable for the next one, and the next one must start
with GL's initial state and draw complete textures; and a GL call made
while no context is current must change nothing.

Run by ctest with the browser suite (web.browser.*), which names the page:
  FLAGDEMO_CONTEXT_AGAIN  the web build's flagdemo_context_again.html
"""
import os
import sys
import unittest

# The source tree stays as it was checked out: no __pycache__ beside the modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_watch import WATCH_PAGE  # noqa: E402
from browser import shared  # noqa: E402
from static_server import start_server  # noqa: E402

STATUS = "document.getElementById('status').textContent"

# A pixel in the middle of the quad and one in a corner, of each frame, read
# just before it is presented.
OBSERVE = r"""
window.flagdemoFrames = {};
""" + WATCH_PAGE + r"""({
  pacing: 'message',
  onFrame: (n, gl) => {
    const at = (x, y) => {
      const pixel = new Uint8Array(4);
      gl.readPixels(x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      return Array.from(pixel.subarray(0, 3));
    };
    window.flagdemoFrames[n] = { middle: at(320, 240), corner: at(10, 10) };
  },
});
"""


class SecondContextTest(unittest.TestCase):
    def test_a_context_made_after_one_was_deleted_draws_as_a_new_one(self):
        page_file = os.environ.get('FLAGDEMO_CONTEXT_AGAIN')
        if not page_file or not os.path.isfile(page_file):
            raise RuntimeError('FLAGDEMO_CONTEXT_AGAIN names no page: run through ctest in build/web')
        server = start_server(os.path.dirname(page_file))
        self.addCleanup(server.shut_down)
        browser = shared(os.environ.get('FLAGDEMO_BROWSER', 'chromium'))
        page = browser.open_page(server.url + os.path.basename(page_file), OBSERVE)
        self.addCleanup(page.close)
        status = page.wait_for(f"/^(ended|stopped)/.test({STATUS}) && {STATUS}", 60)
        self.assertRegex(status, r'^ended, exit code 0(?!\d)', '\n'.join(page.console()))
        self.assertEqual(page.evaluate('window.flagdemoFrames'), {
            # The first context: red, its named texture blue.
            '1': {'middle': [0, 0, 255], 'corner': [255, 0, 0]},
            # The first again, cleared alone: the white clear colour asked
            # for while no context was current went nowhere.
            '2': {'middle': [255, 0, 0], 'corner': [255, 0, 0]},
            # The second: green, the default texture yellow; the first's
            # depth test and viewport are gone with it.
            '3': {'middle': [255, 255, 0], 'corner': [0, 255, 0]},
        })


if __name__ == '__main__':
    unittest.main(verbosity=2)
