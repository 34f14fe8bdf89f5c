"""Debian's Firefox ESR, headless, driven through the WebDriver BiDi that it
has built in, over a websocket (Debian's python3-websocket): Debian has no
geckodriver, and nothing is fetched. Firefox draws WebGL 2 only with an X
display, so it runs on the one in DISPLAY (the tests' own Xvfb).

The same interface as browser.Browser and browser.Page, so that a test runs
in either. FLAGDEMO_FIREFOX names another program than the first
firefox-esr or firefox on PATH.
"""
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket

from browser import VIEWPORT, BrowserBase, BrowserError, PageBase, W3cKeys, end_process, find_program

# Where the tests would otherwise wait on Firefox's own pace or on the
# network it does not have. Full screen is entered at once, and still only
# on a gesture.
PREFERENCES = {
    'full-screen-api.transition-duration.enter': '0 0',
    'full-screen-api.transition-duration.leave': '0 0',
    'full-screen-api.warning.timeout': 0,
    'browser.shell.checkDefaultBrowser': False,
    'datareporting.policy.dataSubmissionEnabled': False,
    'toolkit.telemetry.reportingpolicy.firstRun': False,
}
START_LIMIT = 30
COMMAND_LIMIT = 60


class Firefox(BrowserBase):
    """One headless Firefox with its own profile, and one tab at a time."""

    name = 'firefox'

    def __init__(self, reduced_motion=False):
        if not os.environ.get('DISPLAY'):
            raise BrowserError('Firefox draws WebGL only on an X display: run it under '
                               'scripts/with-display')
        self.profile = tempfile.mkdtemp(prefix='flagdemo-firefox-')
        preferences = dict(PREFERENCES)
        if reduced_motion:
            # The visitor's own setting as Firefox reads it, for the media
            # query and matchMedia alike.
            preferences['ui.prefersReducedMotion'] = 1
        with open(os.path.join(self.profile, 'user.js'), 'w') as out:
            for name, value in preferences.items():
                out.write(f'user_pref({json.dumps(name)}, {json.dumps(value)});\n')
        program = find_program('FLAGDEMO_FIREFOX', ['firefox-esr', 'firefox'])
        self.process = subprocess.Popen(
            [program, '--headless', '--remote-debugging-port', '0', '--profile', self.profile,
             '--no-remote'],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            text=True)
        self.next_id = 0
        self.answers = {}
        self.events = []
        self.lock = threading.Condition()
        self.socket = None
        self.closed = False
        try:
            self.socket = websocket.create_connection(self.listening_address(),
                                                      suppress_origin=True,
                                                      enable_multithread=True)
            threading.Thread(target=self.read, daemon=True).start()
            self.command('session.new', {'capabilities': {}})
            self.command('session.subscribe', {'events': ['log.entryAdded']})
        except Exception:
            self.close()
            raise

    def listening_address(self):
        """The websocket that Firefox names on stderr once it listens; the
        rest of stderr is drained so that Firefox never blocks on it."""
        deadline = time.monotonic() + START_LIMIT
        for line in self.process.stderr:
            found = re.search(r'WebDriver BiDi listening on (ws://\S+)', line)
            if found:
                threading.Thread(target=self.process.stderr.read, daemon=True).start()
                return found.group(1) + '/session'
            if time.monotonic() > deadline:
                break
        raise BrowserError(f'Firefox did not start its WebDriver BiDi (exit code '
                           f'{self.process.poll()})')

    def read(self):
        while True:
            try:
                message = json.loads(self.socket.recv())
            except Exception:
                with self.lock:
                    self.answers[None] = 'closed'
                    self.lock.notify_all()
                return
            with self.lock:
                if 'id' in message:
                    self.answers[message['id']] = message
                else:
                    self.events.append(message)
                self.lock.notify_all()

    def command(self, method, params):
        with self.lock:
            self.next_id += 1
            ident = self.next_id
        self.socket.send(json.dumps({'id': ident, 'method': method, 'params': params}))
        deadline = time.monotonic() + COMMAND_LIMIT
        with self.lock:
            while ident not in self.answers:
                if None in self.answers or not self.lock.wait(deadline - time.monotonic()):
                    raise BrowserError(f'Firefox gave no answer to {method}')
            answer = self.answers.pop(ident)
        if answer.get('type') == 'error':
            raise BrowserError(f"{method}: {answer.get('error')}: {answer.get('message')}")
        return answer['result']

    def take_events(self, context):
        with self.lock:
            mine = [e for e in self.events if e['params'].get('source', {}).get('context') == context]
            self.events = [e for e in self.events if e not in mine]
        return mine

    def alive(self):
        with self.lock:
            return not self.closed and None not in self.answers and self.process.poll() is None

    def close(self):
        if self.closed:
            return
        self.closed = True
        try:
            if self.socket:
                try:
                    self.command('session.end', {})
                except BrowserError:
                    pass
                self.socket.close()
        finally:
            end_process(self.process)
            shutil.rmtree(self.profile, ignore_errors=True)

    def open_page(self, url, setup=None, viewport=VIEWPORT, touch=False):
        context = self.command('browsingContext.create', {'type': 'tab'})['context']
        page = FirefoxPage(self, context)
        page.set_viewport(viewport['width'], viewport['height'])
        if setup:
            page.preload = self.command('script.addPreloadScript', {
                'functionDeclaration': f'() => {{ {setup} }}', 'contexts': [context]})['script']
        self.command('browsingContext.navigate', {'context': context, 'url': url,
                                                  'wait': 'complete'})
        return page


class FirefoxPage(W3cKeys, PageBase):
    def __init__(self, browser, context):
        self.browser = browser
        self.context = context
        self.preload = None
        self.entries = []
        self.pressed = set()

    @property
    def title(self):
        return self.evaluate('document.title')

    def evaluate(self, expression):
        """The value of a JavaScript expression in the page, through JSON."""
        result = self.browser.command('script.evaluate', {
            'expression': f'(async () => JSON.stringify(await ({expression})))()',
            'target': {'context': self.context}, 'awaitPromise': True,
            'resultOwnership': 'none'})
        if result['type'] == 'exception':
            raise BrowserError(f"{expression}: {result['exceptionDetails']['text']}")
        value = result['result']
        return json.loads(value['value']) if value['type'] == 'string' else None

    def console(self):
        """What the page has logged so far, each a line: its console and the
        errors nobody caught."""
        for event in self.browser.take_events(self.context):
            params = event['params']
            self.entries.append({'type': params.get('type'), 'level': params.get('level'),
                                 'message': params.get('text') or ''})
        return [f"{entry['type']} {entry['level']}: {entry['message']}" for entry in self.entries]

    def uncaught(self):
        """The errors and rejections that reached the console uncaught."""
        self.console()
        return [entry['message'] for entry in self.entries if entry['type'] == 'javascript']

    def set_viewport(self, width, height, touch=False):
        """Touch screens are Chromium's alone to emulate; Firefox gets the size."""
        self.browser.command('browsingContext.setViewport', {
            'context': self.context, 'viewport': {'width': width, 'height': height}})

    def focus(self):
        self.browser.command('browsingContext.activate', {'context': self.context})

    def keys(self, actions):
        self.browser.command('input.performActions', {'context': self.context, 'actions': [
            {'type': 'key', 'id': 'keyboard', 'actions': actions}]})

    def click(self, selector):
        element = self.element(selector)
        self.browser.command('input.performActions', {'context': self.context, 'actions': [
            {'type': 'pointer', 'id': 'mouse', 'actions': [
                {'type': 'pointerMove', 'x': 0, 'y': 0, 'origin': {'type': 'element', 'element': element}},
                {'type': 'pointerDown', 'button': 0}, {'type': 'pointerUp', 'button': 0}]}]})

    def element(self, selector):
        result = self.browser.command('script.evaluate', {
            'expression': f'document.querySelector({json.dumps(selector)})',
            'target': {'context': self.context}, 'awaitPromise': False})
        value = result.get('result', {})
        if value.get('type') != 'node':
            raise BrowserError(f'no element {selector}')
        return {'sharedId': value['sharedId']}

    def set_files(self, selector, paths):
        """Chooses files in a file control, as a visitor does in its dialog."""
        self.browser.command('input.setFiles', {'context': self.context,
                                                'element': self.element(selector),
                                                'files': [os.path.abspath(p) for p in paths]})

    def screenshot(self):
        """The viewport as PNG bytes."""
        shot = self.browser.command('browsingContext.captureScreenshot', {'context': self.context})
        return base64.b64decode(shot['data'])

    def close(self):
        if self.preload:
            self.browser.command('script.removePreloadScript', {'script': self.preload})
        self.browser.command('browsingContext.close', {'context': self.context})
        # What it logged and nobody read goes with it.
        self.browser.take_events(self.context)
