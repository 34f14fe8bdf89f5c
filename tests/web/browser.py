"""Debian's chromium, headless, driven by Selenium through Debian's
chromedriver of the same release: WebGL 2 on SwiftShader, since there is no
GPU, and nothing fetched from the network. Both programs are named
explicitly, so that Selenium never looks for a driver of its own.

FLAGDEMO_CHROMIUM and FLAGDEMO_CHROMEDRIVER name other programs than the
first chromium and chromedriver on PATH.
"""
import json
import os
import shutil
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


class Browser:
    """One headless chromium, with its own profile, and one tab open at a time
    on top of a blank one that keeps the session alive."""

    def __init__(self):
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
                     f'--user-data-dir={self.profile}'):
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

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def open_page(self, url, setup=None):
        """A new tab at the page's size, showing url. setup, a script, runs in
        the page before any of its own and may set window.flagdemoSettings,
        which the page's shell gives the program's Module."""
        self.driver.switch_to.new_window('tab')
        page = Page(self)
        page.cdp('Emulation.setDeviceMetricsOverride',
                 {**VIEWPORT, 'deviceScaleFactor': 1, 'mobile': False})
        if setup:
            page.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': setup})
        self.driver.get(url)
        return page


class Page:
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

    def failed_requests(self):
        """The lines of console() that are the browser's own about requests
        that failed or were answered with an error."""
        self.console()
        return [entry['message'] for entry in self.entries if entry.get('source') == 'network']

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

    # Keys as a keyboard's: through the browser's input, so that they count
    # as the user's gestures.
    KEYS = {
        'Escape': {'key': 'Escape', 'code': 'Escape', 'windowsVirtualKeyCode': 27},
        'KeyA': {'key': 'a', 'code': 'KeyA', 'windowsVirtualKeyCode': 65, 'text': 'a'},
    }

    def key_down(self, name):
        key = self.KEYS[name]
        self.cdp('Input.dispatchKeyEvent',
                 {**key, 'type': 'keyDown' if 'text' in key else 'rawKeyDown'})

    def key_up(self, name):
        key = {k: v for k, v in self.KEYS[name].items() if k != 'text'}
        self.cdp('Input.dispatchKeyEvent', {**key, 'type': 'keyUp'})

    def press(self, name):
        self.key_down(name)
        self.key_up(name)

    def close(self):
        """Closes the tab and goes back to the blank one."""
        self.driver.switch_to.window(self.handle)
        self.driver.close()
        self.driver.switch_to.window(self.browser.blank)


def call(function, *arguments):
    """A script that calls a JavaScript function's source with arguments."""
    return f'({function})({", ".join(json.dumps(a) for a in arguments)});'
