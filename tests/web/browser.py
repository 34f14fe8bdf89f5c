"""Debian's chromium, headless, driven by Selenium through Debian's
chromedriver of the same release: WebGL 2 on SwiftShader, since there is no
GPU, and nothing fetched from the network. Both programs are named
explicitly, so that Selenium never looks for a driver of its own.

FLAGDEMO_CHROMIUM and FLAGDEMO_CHROMEDRIVER name other programs than the
first chromium and chromedriver on PATH. launch() starts any of ENGINES:
this, Firefox (firefox.py) or WebKit (webkit.py), whose pages answer to the
same calls.
"""
import atexit
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

# The page's size: larger than the program's window, which must sit at its
# top left (a headless window's viewport is smaller than its --window-size).
VIEWPORT = {'width': 800, 'height': 600}


class BrowserError(Exception):
    pass


# Keys as a keyboard's, by KeyboardEvent.code: what the DevTools protocol
# needs for each (its key, its Windows virtual-key code, the text it types)
# and the WebDriver key value that Firefox's input takes.
KEYS = {
    'Escape': {'key': 'Escape', 'windowsVirtualKeyCode': 27, 'webdriver': '\ue00c'},
    'KeyA': {'key': 'a', 'windowsVirtualKeyCode': 65, 'text': 'a', 'webdriver': 'a'},
    'KeyL': {'key': 'l', 'windowsVirtualKeyCode': 76, 'text': 'l', 'webdriver': 'l'},
    'KeyR': {'key': 'r', 'windowsVirtualKeyCode': 82, 'text': 'r', 'webdriver': 'r'},
    'Slash': {'key': '/', 'windowsVirtualKeyCode': 191, 'text': '/', 'webdriver': '/'},
    'Enter': {'key': 'Enter', 'windowsVirtualKeyCode': 13, 'text': '\r', 'webdriver': '\ue006'},
    'Space': {'key': ' ', 'windowsVirtualKeyCode': 32, 'text': ' ', 'webdriver': ' '},
    'Tab': {'key': 'Tab', 'windowsVirtualKeyCode': 9, 'webdriver': '\ue004'},
    'ArrowLeft': {'key': 'ArrowLeft', 'windowsVirtualKeyCode': 37, 'webdriver': '\ue012'},
    'ArrowUp': {'key': 'ArrowUp', 'windowsVirtualKeyCode': 38, 'webdriver': '\ue013'},
    'ArrowDown': {'key': 'ArrowDown', 'windowsVirtualKeyCode': 40, 'webdriver': '\ue015'},
    'End': {'key': 'End', 'windowsVirtualKeyCode': 35, 'webdriver': '\ue010'},
    'F5': {'key': 'F5', 'windowsVirtualKeyCode': 116, 'webdriver': '\ue035'},
    'F12': {'key': 'F12', 'windowsVirtualKeyCode': 123, 'webdriver': '\ue03c'},
    'ControlLeft': {'key': 'Control', 'windowsVirtualKeyCode': 17, 'modifier': 2,
                    'webdriver': '\ue009'},
    'AltLeft': {'key': 'Alt', 'windowsVirtualKeyCode': 18, 'modifier': 1, 'webdriver': '\ue00a'},
}


# A JavaScript function: the frame in gl's drawing buffer as base64 RGBA,
# bottom row first, read before the frame is presented.
READ_FRAME = r"""(gl) => {
  const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
  gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA,
                gl.UNSIGNED_BYTE, pixels);
  let text = '';
  for (let i = 0; i < pixels.length; i += 0x8000)
    text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
  return btoa(text);
}"""


def launch(name, **options):
    """A new browser of that name, one of ENGINES."""
    if name not in ENGINES:
        raise BrowserError(f'no browser named {name!r}: {", ".join(ENGINES)}')
    return ENGINES[name](**options)


_shared = {}


def shared(name):
    """The process's own browser of that name, launched on first use and
    closed as the process ends: a start costs a second or two, and every
    test has tabs of its own in it. One that has died, with a test that
    broke it, is launched again, so that the tests after it still run."""
    browser = _shared.get(name)
    if browser is None or not browser.alive():
        if browser is not None:
            browser.close()
        browser = _shared[name] = launch(name)
        atexit.register(browser.close)
    return browser


def relaunch(name):
    """A new browser in place of the process's own of that name: a new
    process and a new session, even when the old one still answers (WebKit's
    MiniBrowser outlives its web process)."""
    browser = _shared.pop(name, None)
    if browser is not None:
        browser.close()
    return shared(name)


def end_process(process):
    """Ends a browser or driver started by a test: asked first, then killed
    if it has not gone within 10 s."""
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def find_program(variable, names):
    """The program that variable names, or the first of names on PATH."""
    chosen = os.environ.get(variable)
    if chosen:
        candidates = [chosen]
    else:
        candidates = [found for found in map(shutil.which, names) if found]
    for path in candidates:
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return os.path.realpath(path)
    raise BrowserError(f'no {names[0]} found ({chosen or "PATH: " + ", ".join(names)}): '
                       f'run scripts/install-deps, or set {variable}')


class BrowserBase:
    """What every browser gives its users: `with` closes it, whatever the
    test did, and close() may be called again."""

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def engine_crashes(self):
        """Each time the engine's own page process has crashed in this
        browser, the line where the engine said so: a fault of the engine on
        this machine, which a page's script cannot cause."""
        return []


class Browser(BrowserBase):
    """One headless chromium, with its own profile, and one tab open at a time
    on top of a blank one that keeps the session alive. extra_flags go on
    its command line."""

    name = 'chromium'

    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix='flagdemo-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = find_program('FLAGDEMO_CHROMIUM',
                                               ['chromium', 'chromium-browser', 'google-chrome'])
        for flag in ('--headless=new',
                     '--use-angle=swiftshader',
                     '--enable-unsafe-swiftshader',
                     '--disable-background-networking',
                     '--disable-component-update',
                     '--disable-sync',
                     '--no-first-run',
                     '--disable-renderer-backgrounding',
                     '--disable-background-timer-throttling',
                     '--disable-backgrounding-occluded-windows',
                     f'--user-data-dir={self.profile}', *extra_flags):
            options.add_argument(flag)
        # Chromium's sandbox refuses to run as root.
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        # The driver is a process on this machine: a proxy named in the
        # environment has no business between them.
        options.ignore_local_proxy_environment_variables()
        service = Service(executable_path=find_program('FLAGDEMO_CHROMEDRIVER',
                                                       ['chromedriver']))
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except Exception:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise
        self.blank = self.driver.current_window_handle
        self.closed = False

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def alive(self):
        try:
            return not self.closed and self.blank in self.driver.window_handles
        except Exception:
            return False

    def open_page(self, url, setup=None, viewport=VIEWPORT, touch=False):
        """A new tab at the page's size (a touch screen's when touch is true),
        showing url. setup, a script, runs in the page before any of its own
        and may listen for the page's events (page_watch.py) and set its one
        setting, window.flagdemoSettings.flagdemoFramePacing."""
        self.driver.switch_to.new_window('tab')
        # The session's log holds what earlier pages left in it.
        self.driver.get_log('browser')
        page = Page(self)
        page.set_viewport(viewport['width'], viewport['height'], touch)
        if setup:
            page.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': setup})
        self.driver.get(url)
        return page


class PageBase:
    """What a page does the same in every browser, over its evaluate() and
    console()."""

    def click_canvas(self, x, y):
        """A click on the canvas's pixel at window coordinates (x, y), origin
        at the bottom left, however large the canvas is shown."""
        self.evaluate(f"""(() => {{
            const canvas = document.getElementById('canvas');
            const box = canvas.getBoundingClientRect();
            canvas.dispatchEvent(new MouseEvent('click', {{ bubbles: true,
              clientX: box.left + {x} * box.width / canvas.width,
              clientY: box.top + (canvas.height - {y}) * box.height / canvas.height }}));
            return true;
        }})()""")

    # The number of the first run that a setup script sees.
    first_run = 1

    def press(self, name):
        self.key_down(name)
        self.key_up(name)

    def wait_for(self, expression, timeout, poll=0.1):
        """Waits until a JavaScript expression is true in the page and returns
        its value; BrowserError, with what the page logged, after timeout
        seconds."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression)
            if value:
                return value
            if time.monotonic() >= deadline:
                log = '\n  '.join(self.console()) or '(nothing)'
                raise BrowserError(f'{expression} not true after {timeout} s; the page logged:\n  {log}')
            time.sleep(poll)


class W3cKeys:
    """Keys sent as WebDriver key actions, for a page whose keys(actions)
    performs them; the engine types each key's text itself."""

    def key_down(self, name):
        self.keys([{'type': 'keyDown', 'value': KEYS[name]['webdriver']}])

    def key_up(self, name):
        self.keys([{'type': 'keyUp', 'value': KEYS[name]['webdriver']}])

    def chord(self, names):
        """The keys pressed in order, held together, and let go."""
        values = [KEYS[name]['webdriver'] for name in names]
        self.keys([{'type': 'keyDown', 'value': v} for v in values] +
                  [{'type': 'keyUp', 'value': v} for v in reversed(values)])


class Page(PageBase):
    def __init__(self, browser):
        self.browser = browser
        self.driver = browser.driver
        self.handle = self.driver.current_window_handle
        self.entries = []

    def cdp(self, command, parameters):
        return self.driver.execute_cdp_cmd(command, parameters)

    @property
    def title(self):
        return self.driver.title

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page."""
        return self.driver.execute_script(f'return ({expression});')

    def find(self, selector):
        return self.driver.find_elements(By.CSS_SELECTOR, selector)

    def console(self):
        """What the page has logged so far: its console, its errors and the
        requests that failed, each a line."""
        self.entries += self.driver.get_log('browser')
        return [entry['message'] for entry in self.entries]

    def uncaught(self):
        """The errors and rejections that reached the console uncaught."""
        self.console()
        return [entry['message'] for entry in self.entries
                if entry.get('source') == 'javascript' and entry.get('level') == 'SEVERE']

    def failed_requests(self):
        """The lines of console() that are the browser's own about requests
        that failed or were answered with an error."""
        self.console()
        return [entry['message'] for entry in self.entries if entry.get('source') == 'network']

    def set_viewport(self, width, height, touch=False):
        self.cdp('Emulation.setDeviceMetricsOverride',
                 {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': touch})
        self.cdp('Emulation.setTouchEmulationEnabled',
                 {'enabled': touch, **({'maxTouchPoints': 5} if touch else {})})

    def focus(self):
        self.cdp('Page.bringToFront', {})

    # Keys as a keyboard's: through the browser's input, so that they count
    # as the user's gestures.
    def key_event(self, name, down, modifiers=0):
        key = {k: v for k, v in KEYS[name].items() if k not in ('webdriver', 'modifier')}
        key['code'] = name
        # A key typed with Ctrl or Alt held types nothing.
        if not down or modifiers & 3:
            key.pop('text', None)
        kind = ('keyDown' if 'text' in key else 'rawKeyDown') if down else 'keyUp'
        self.cdp('Input.dispatchKeyEvent', {**key, 'type': kind, 'modifiers': modifiers})

    def key_down(self, name):
        self.key_event(name, True)

    def key_up(self, name):
        self.key_event(name, False)

    def chord(self, names):
        """The keys pressed in order, held together, and let go."""
        modifiers = 0
        for name in names:
            modifiers |= KEYS[name].get('modifier', 0)
            self.key_event(name, True, modifiers)
        for name in reversed(names):
            self.key_event(name, False, modifiers)
            modifiers &= ~KEYS[name].get('modifier', 0)

    def click(self, selector):
        self.find(selector)[0].click()

    def tap(self, selector, hold=0.1):
        """A finger on the element's middle, held a moment, and lifted."""
        x, y = self.evaluate(f"(() => {{ const b = document.querySelector({json.dumps(selector)})"
                             ".getBoundingClientRect(); return [b.left + b.width / 2, "
                             "b.top + b.height / 2]; })()")
        point = {'x': x, 'y': y}
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': [point]})
        time.sleep(hold)
        self.cdp('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})

    def set_files(self, selector, paths):
        """Chooses files in a file control, as a visitor does in its dialog
        (DOM.setFileInputFiles, through Selenium)."""
        self.find(selector)[0].send_keys('\n'.join(os.path.abspath(p) for p in paths))

    def screenshot(self):
        """The viewport as PNG bytes."""
        return base64.b64decode(self.cdp('Page.captureScreenshot', {'format': 'png'})['data'])

    def close(self):
        """Closes the tab and goes back to the blank one."""
        self.driver.switch_to.window(self.handle)
        self.driver.close()
        self.driver.switch_to.window(self.browser.blank)


def call(function, *arguments):
    """A script that calls a JavaScript function's source with arguments."""
    return f'({function})({", ".join(json.dumps(a) for a in arguments)});'


def firefox(**options):
    import firefox
    return firefox.Firefox(**options)


def webkit(**options):
    import webkit
    return webkit.WebKit(**options)


# Each engine the pages are tested in, by the name FLAGDEMO_BROWSER gives it,
# and how to start it. Tests may collect Chromium's garbage (gc()) before
# they weigh it. Chromium composites in software, as it does where it has no
# GPU: SwiftShader is WebGL's alone, whose buffer is what the tests read, and
# the page costs about a quarter less CPU than with SwiftShader compositing
# it at 60 frames a second too. Firefox and WebKit take reduced_motion=True:
# the visitor's setting, made in the browser's own settings (Chromium
# emulates it per page).
ENGINES = {
    'chromium': lambda: Browser(['--js-flags=--expose-gc', '--disable-gpu-compositing']),
    'firefox': firefox,
    'webkit': webkit,
}
