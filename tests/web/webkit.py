"""WebKit, Safari's engine, as Debian's WebKitGTK has it: its MiniBrowser
driven through WebKitWebDriver, a W3C WebDriver, with plain HTTP calls.
MiniBrowser has no headless mode, so it runs on the X display in DISPLAY
(the tests' own Xvfb); without one, a new session never answers, so every
request has a timeout.

The same interface as browser.Browser and browser.Page, with what WebKit's
driver cannot do:
  - no script runs before the page's own: a page opened with a setup script
    gets it once its first run is over (ended with Escape if it was still
    running), and then starts a run of its own with Run again, so its first
    hooked run is run 2 (Page.first_run);
  - the driver gives no console: what the page logs, and errors that no
    listener of the page's handled, are collected by listeners set after
    load;
  - no touch screen and no emulated media: a page gets the view's size, and
    a browser started with reduced_motion has GTK's animations off, which
    WebKitGTK gives pages as prefers-reduced-motion: reduce.

FLAGDEMO_WEBKIT_DRIVER and FLAGDEMO_MINIBROWSER name other programs than
Debian's.
"""
import base64
import json
import os
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from browser import VIEWPORT, BrowserBase, BrowserError, PageBase, W3cKeys, end_process, find_program

MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'
START_LIMIT = 30
COMMAND_LIMIT = 60
# How long a first run may take to come to an end of its own or to draw.
SETTLE_LIMIT = 60

# Set once the page has loaded: its console and the errors that nothing
# of the page's handled, kept in the page.
LISTEN = r"""(() => {
  if (window.flagdemoDriverLog) return true;
  const log = window.flagdemoDriverLog = [];
  for (const level of ['log', 'info', 'warn', 'error']) {
    const write = console[level].bind(console);
    console[level] = (...args) => {
      log.push({ type: 'console', level, message: args.map(String).join(' ') });
      write(...args);
    };
  }
  // After the page's own listeners: one that handled the error prevented
  // its default, as it keeps it from the console.
  addEventListener('error', (event) => {
    if (!event.defaultPrevented)
      log.push({ type: 'javascript', level: 'error', message: String(event.error || event.message) });
  });
  addEventListener('unhandledrejection', (event) => {
    if (!event.defaultPrevented)
      log.push({ type: 'javascript', level: 'error', message: String(event.reason) });
  });
  return true;
})()"""


def free_port():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


class WebKit(BrowserBase):
    """One MiniBrowser session, and one window of it for each page."""

    name = 'webkit'

    def __init__(self, reduced_motion=False):
        if not os.environ.get('DISPLAY'):
            raise BrowserError('WebKitGTK runs only on an X display: run it under '
                               'scripts/with-display')
        driver = find_program('FLAGDEMO_WEBKIT_DRIVER', ['WebKitWebDriver'])
        minibrowser = os.environ.get('FLAGDEMO_MINIBROWSER') or MINIBROWSER
        if not os.access(minibrowser, os.X_OK):
            raise BrowserError(f'no MiniBrowser at {minibrowser}: run scripts/install-deps, or set '
                               'FLAGDEMO_MINIBROWSER')
        self.session = None
        self.closed = False
        self.port = free_port()
        # What the driver and the browser say, for an error that ends the session.
        self.log = tempfile.TemporaryFile(mode='w+', prefix='flagdemo-webkit-')
        self.settings = None
        environment = dict(os.environ)
        if reduced_motion:
            self.settings = tempfile.TemporaryDirectory(prefix='flagdemo-webkit-settings-')
            os.makedirs(os.path.join(self.settings.name, 'gtk-3.0'))
            with open(os.path.join(self.settings.name, 'gtk-3.0', 'settings.ini'), 'w') as out:
                out.write('[Settings]\ngtk-enable-animations=false\n')
            environment['XDG_CONFIG_HOME'] = self.settings.name
        self.process = subprocess.Popen([driver, f'--port={self.port}'], stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT, env=environment)
        try:
            self.wait_for_driver()
            answer = self.request('POST', '/session', {'capabilities': {'alwaysMatch': {
                'webkitgtk:browserOptions': {'binary': minibrowser, 'args': ['--automation']}}}},
                timeout=START_LIMIT)
            self.session = f"/session/{answer['sessionId']}"
            self.first_window = self.command('GET', '/window')
            # What the window's frame and toolbar take from its size.
            self.command('POST', '/url', {'url': 'about:blank'})
            outer, inner = self.execute('return [[outerWidth, outerHeight], [innerWidth, innerHeight]];')
            self.chrome = (outer[0] - inner[0], outer[1] - inner[1])
        except Exception:
            self.close()
            raise

    def wait_for_driver(self):
        deadline = time.monotonic() + START_LIMIT
        while True:
            try:
                socket.create_connection(('127.0.0.1', self.port), 0.5).close()
                return
            except OSError:
                if self.process.poll() is not None or time.monotonic() > deadline:
                    raise BrowserError(f'WebKitWebDriver did not start (exit code {self.process.poll()})')
                time.sleep(0.05)

    def request(self, method, path, body=None, timeout=COMMAND_LIMIT):
        data = json.dumps({} if body is None else body).encode() if method == 'POST' else None
        request = urllib.request.Request(f'http://127.0.0.1:{self.port}{path}', data=data,
                                         method=method,
                                         headers={'Content-Type': 'application/json; charset=utf-8'})
        # The driver is a process on this machine: no proxy between them.
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        try:
            with opener.open(request, timeout=timeout) as response:
                return json.loads(response.read())['value']
        except urllib.error.HTTPError as error:
            value = json.loads(error.read() or b'{}').get('value', {})
            raise BrowserError(f"{method} {path}: {value.get('error')}: {value.get('message')}"
                               f"{self.said()}") from None
        except OSError as error:
            raise BrowserError(f'WebKitWebDriver gave no answer to {method} {path}: {error}'
                               f'{self.said()}') from None

    def said(self, lines=20):
        """The last lines that the driver and the browser wrote."""
        self.log.seek(0)
        tail = self.log.read().splitlines()[-lines:]
        self.log.seek(0, os.SEEK_END)
        return ''.join(f'\n  {line}' for line in tail)

    def engine_crashes(self):
        # MiniBrowser's own line when its web process dies; on a loaded
        # machine WebKitGTK's compositor thread now and then segfaults in
        # Mesa's llvmpipe (swrast_dri.so), whatever the page.
        if self.log.closed:
            return []
        self.log.seek(0)
        crashes = [line.strip() for line in self.log if 'WebProcess CRASHED' in line]
        self.log.seek(0, os.SEEK_END)
        return crashes

    def command(self, method, path, body=None, timeout=COMMAND_LIMIT):
        return self.request(method, self.session + path, body, timeout)

    def execute(self, script):
        return self.command('POST', '/execute/sync', {'script': script, 'args': []})

    def alive(self):
        if self.closed or self.process.poll() is not None:
            return False
        try:
            self.command('GET', '/window/handles', timeout=10)
            return True
        except BrowserError:
            return False

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            if self.session:
                try:
                    self.request('DELETE', self.session, timeout=10)
                except BrowserError:
                    pass
        finally:
            end_process(self.process)
            self.log.close()
            if self.settings:
                self.settings.cleanup()

    def open_page(self, url, setup=None, viewport=VIEWPORT, touch=False):
        # A window of its own: a tab behind another has no focus, and no keys.
        window = self.command('POST', '/window/new', {'type': 'window'})['handle']
        self.command('POST', '/window', {'handle': window})
        page = WebKitPage(self, window)
        page.set_viewport(viewport['width'], viewport['height'])
        self.command('POST', '/url', {'url': url})
        page.evaluate(LISTEN)
        if setup:
            page.set_up(setup)
        return page


class WebKitPage(W3cKeys, PageBase):
    first_run = 1

    def __init__(self, browser, window):
        self.browser = browser
        self.window = window
        self.entries = []

    @property
    def title(self):
        return self.browser.command('GET', '/title')

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page, through JSON."""
        answer = self.browser.command('POST', '/execute/async', {'script': f"""
            const done = arguments[arguments.length - 1];
            (async () => JSON.stringify(await ({expression})))().then(
              (value) => done({{ value }}), (error) => done({{ error: String(error) }}));""",
                                                                'args': []})
        if 'error' in answer:
            raise BrowserError(f"{expression}: {answer['error']}")
        return json.loads(answer['value']) if answer.get('value') is not None else None

    def set_up(self, setup):
        """The setup script after load, then a run of its own: the first run
        is ended as the visitor ends it, with Escape."""
        state = "document.getElementById('status').dataset.state"
        self.wait_for(f"{state} !== 'loading'", SETTLE_LIMIT)
        if self.evaluate(state) == 'running':
            self.key_down('Escape')
            try:
                self.wait_for(f"{state} !== 'running'", SETTLE_LIMIT)
            finally:
                self.key_up('Escape')
        self.browser.execute(setup)
        self.first_run = self.evaluate("Number(document.getElementById('status').dataset.run || 0)") + 1
        self.click('#status button')

    def console(self):
        """What the page has logged since it loaded, each a line."""
        try:
            self.entries = self.evaluate('window.flagdemoDriverLog || []')
        except BrowserError:
            pass
        return [f"{entry['type']} {entry['level']}: {entry['message']}" for entry in self.entries]

    def uncaught(self):
        """The errors and rejections that nothing of the page's handled."""
        self.console()
        return [entry['message'] for entry in self.entries if entry['type'] == 'javascript']

    def set_viewport(self, width, height, touch=False):
        """The window sized so that the page gets width × height."""
        chrome_width, chrome_height = self.browser.chrome
        self.browser.command('POST', '/window/rect', {'width': width + chrome_width,
                                                      'height': height + chrome_height})

    def focus(self):
        self.browser.command('POST', '/window', {'handle': self.window})

    def keys(self, actions):
        self.browser.command('POST', '/actions', {'actions': [
            {'type': 'key', 'id': 'keyboard', 'actions': actions}]})

    def element(self, selector):
        found = self.browser.command('POST', '/element', {'using': 'css selector', 'value': selector})
        return next(iter(found.values()))

    def click(self, selector):
        self.browser.command('POST', f'/element/{self.element(selector)}/click')

    def computed(self, selector, what):
        """The element's role or label as the engine's accessibility gives it
        (what: 'role' or 'label')."""
        return self.browser.command('GET', f'/element/{self.element(selector)}/computed{what}')

    def set_files(self, selector, paths):
        """Chooses files in a file control, as a visitor does in its dialog."""
        self.browser.command('POST', f'/element/{self.element(selector)}/value',
                             {'text': '\n'.join(os.path.abspath(p) for p in paths)})

    def screenshot(self):
        """The viewport as PNG bytes."""
        return base64.b64decode(self.browser.command('GET', '/screenshot'))

    def close(self):
        self.console()
        self.browser.command('POST', '/window', {'handle': self.window})
        self.browser.command('DELETE', '/window')
        self.browser.command('POST', '/window', {'handle': self.browser.first_window})

