"""The unpacked web package as a visitor sees it: the folder served as
static files on 127.0.0.1, flagdemo.html opened in the web tests' headless
browser, the program's frames coming, and Escape ending the run with exit
code 1 shown on the page, with no request failing on the way.

    python3 web_package_run.py FOLDER
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'web'))
from page_watch import WATCH_PAGE  # noqa: E402
from browser import Browser, BrowserError  # noqa: E402
from static_server import start_server  # noqa: E402

TITLE = "Dravenic's GL Code Tutorial ... Kelvo '99... ported by quorbel :P"
LIMIT = 60
STATUS = "document.getElementById('status').textContent"
ENDED = f"['ended', 'stopped'].includes(document.getElementById('status').dataset.state) && {STATUS}"

# Counts frames; a program that could not read Data/quall.bmp from
# flagdemo.data would end before its first.
COUNT_FRAMES = r"""
window.flagdemoTest = { seen: 0 };
""" + WATCH_PAGE + r"""({
  pacing: 'message',
  onFrame: (n) => { window.flagdemoTest.seen = n; return false; },
});
"""


def check(browser, url):
    page = browser.open_page(url, COUNT_FRAMES)
    try:
        page.wait_for('window.flagdemoTest.seen >= 3', LIMIT)
    except BrowserError as error:
        raise BrowserError(f'no frames; the page says "{page.evaluate(STATUS)}"; {error}')
    if page.title != TITLE:
        raise BrowserError(f'the page is titled "{page.title}"')
    print(f"-- {url}: {page.evaluate('window.flagdemoTest.seen')} frames drawn")
    # Held down: the program reads the key after each frame.
    page.key_down('Escape')
    ended = page.wait_for(ENDED, LIMIT)
    page.key_up('Escape')
    if not ended.startswith('the demo ended normally (exit code 1)Run again'):
        raise BrowserError(f'after Escape the page says "{ended}"')
    failed = page.failed_requests()
    if failed:
        raise BrowserError('requests failed: ' + ' | '.join(failed))
    print('-- Escape ended it with exit code 1')


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print('usage: web_package_run.py FOLDER', file=sys.stderr)
        return 2
    server = start_server(argv[1])
    try:
        with Browser() as browser:
            check(browser, server.url + 'flagdemo.html')
    except BrowserError as error:
        print(f'FAIL: {error}', file=sys.stderr)
        return 1
    finally:
        server.shut_down()
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
