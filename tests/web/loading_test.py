"""The page over a slow link: while its files arrive, the status line says
how much of them has ("loading… 40 %"), rising, before the first frame.
Served by the static server with every answer sent slowly.

Run by ctest with the browser tests (web.browser.*), in each engine.
"""
import os
import re
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import ENDED, NORMAL_END, RUN_LIMIT, PageTestCase  # noqa: E402
from page_watch import WATCH_PAGE  # noqa: E402
from static_server import Handler, start_server  # noqa: E402

# Bytes a second on each connection: the page's files (about 420 kB) take a
# few seconds to arrive.
RATE = 150_000
PIECE = 4096


class SlowWriter:
    """A connection's writer that sends a piece at a time, at RATE."""

    def __init__(self, raw):
        self.raw = raw

    def write(self, data):
        view = memoryview(data)
        for at in range(0, len(view), PIECE):
            piece = view[at:at + PIECE]
            self.raw.write(piece)
            time.sleep(len(piece) / RATE)
        return len(view)

    def __getattr__(self, name):
        return getattr(self.raw, name)


class SlowHandler(Handler):
    def setup(self):
        super().setup()
        self.wfile = SlowWriter(self.wfile)


# In the page: each text of the status line until the first frame, and the
# run closed at that frame.
WATCH_STATUS = WATCH_PAGE + r"""({
  pacing: 'message',
  onFrame: (n) => {
    window.flagdemoTest.framed = true;
    return true;
  },
});
window.flagdemoTest = { texts: [], framed: false };
document.addEventListener('DOMContentLoaded', () => {
  const status = document.getElementById('status');
  const note = () => {
    if (!window.flagdemoTest.framed) window.flagdemoTest.texts.push(status.textContent);
  };
  note();
  new MutationObserver(note).observe(status, { childList: true, characterData: true, subtree: true });
});
"""


class SlowLinkTest(PageTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.slow = start_server(cls.bin)
        cls.slow.RequestHandlerClass = SlowHandler
        cls.addClassCleanup(cls.slow.shut_down)

    def test_on_a_slow_link_the_status_line_counts_what_has_arrived_until_the_first_frame(self):
        if self.browser.name == 'webkit':
            self.skipTest("WebKit's driver runs no script before the page's own: the first load "
                          'cannot be watched')
        page = self.open(WATCH_STATUS, url=self.slow.url + 'flagdemo.html')
        self.assertEqual(page.wait_for(ENDED, RUN_LIMIT), NORMAL_END)
        self.assertTrue(page.evaluate('window.flagdemoTest.framed'), 'no frame was shown')
        texts = page.evaluate('window.flagdemoTest.texts')
        figures = [int(m.group(1)) for t in texts if (m := re.fullmatch(r'loading… (\d+) %', t))]
        self.assertGreater(len(set(figures)), 1, f'one figure or none: {texts}')
        self.assertEqual(figures, sorted(figures), f'the figure went back: {texts}')
        self.assertTrue(all(0 <= f <= 100 for f in figures), texts)
        # Everything else said before the frame is the plain "loading…".
        self.assertEqual({t for t in texts if not re.fullmatch(r'loading… \d+ %', t)} - {'loading…'},
                         set(), texts)


if __name__ == '__main__':
    unittest.main(verbosity=2)
