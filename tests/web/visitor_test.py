"""The page as each visitor meets it, in the browser that FLAGDEMO_BROWSER
names: every screen shows the whole window at 4:3 with the controls in
reach, a screen reader hears the status line and the names of the canvas
and of the box, the status line says in plain words what to do and how a
run ended, reduced motion keeps the flag still until the visitor starts it,
full screen comes back on a later gesture, and a run that ends lets go of
what it held (its keys, its frames, its WebGL context).

Run by ctest with the suite of browser_test.py, which names what it needs.
"""
import os
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_watch import WATCH_PAGE  # noqa: E402
from browser import call, launch  # noqa: E402
from browser_test import (CANVAS_VISIBILITY, RUN_LIMIT, RUN_NUMBER, SAY_LIMIT, STATE, STATUS,  # noqa: E402
                          TITLE, WITHOUT_WEBGL2, PageTestCase)

PAGE_NAME = 'flagdemo'
HINT = 'Click the flag for full screen; Escape ends the demo.'
TOUCH_HINT = 'Tap the flag for full screen; Esc ends the demo.'
NORMAL_END = 'the demo ended normally (exit code 1)Run again'
CANVAS_NAME = 'A flag waving and turning, drawn by the demo'

# Counts each run's frames and keeps its GL context; each key given to the
# program is kept with the frames presented before it and its time.
WATCH = r"""(pacing) => {
  const test = window.flagdemoTest = { seen: 0, gl: null, keys: [], lateFrames: 0 };
  """ + WATCH_PAGE + r"""({
    pacing: pacing,
    onFrame: (n, gl) => {
      // A frame of a canvas that the page has let go of.
      if (gl.canvas !== document.getElementById('canvas')) ++test.lateFrames;
      test.seen = n;
      test.gl = gl;
    },
    onKey: (event, taken) => {
      test.keys.push([event.type, event.code, taken, test.seen, performance.now()]);
    },
  });
}"""

# Where the window and the page's controls are, and the view they must fit.
BOXES = r"""(() => {
  const box = (selector) => {
    const b = document.querySelector(selector).getBoundingClientRect();
    return [b.left, b.top, b.width, b.height];
  };
  return {
    view: [innerWidth, innerHeight], canvas: box('#canvas'), controls: box('#controls'),
    status: box('#status'), picture: box('#picture'), escape: box('#escape'),
    escapeShown: getComputedStyle(document.getElementById('escape')).visibility === 'visible' &&
                 !document.getElementById('escape').hidden,
  };
})()"""

# What a screen reader is given, as the page's markup says it.
MARKUP = r"""(() => {
  const status = document.getElementById('status');
  const canvas = document.getElementById('canvas');
  window.flagdemoTest.statusElement = window.flagdemoTest.statusElement || status;
  return {
    status: [status.getAttribute('role'), status.getAttribute('aria-live'),
             getComputedStyle(status).display !== 'none', status.textContent !== '',
             window.flagdemoTest.statusElement === status],
    canvas: [canvas.getAttribute('role'), canvas.getAttribute('aria-label')],
  };
})()"""

# A file dragged over the page, made in the page.
DRAG = r"""((type) => {
  const transfer = new DataTransfer();
  transfer.items.add(new File([new Uint8Array([66, 77])], 'picture.bmp', { type: 'image/bmp' }));
  document.getElementById('canvas').dispatchEvent(
    new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
  const outline = document.getElementById('drop-outline');
  const b = outline.getBoundingClientRect();
  return { shown: getComputedStyle(outline).display !== 'none',
           style: getComputedStyle(outline).outlineStyle,
           box: [b.left, b.top, b.width, b.height],
           // The window's view less its scroll bars, where a drop lands.
           view: [document.documentElement.clientWidth, document.documentElement.clientHeight] };
})"""


class VisitorTest(PageTestCase):
    def start(self, pacing='animation', **viewport):
        page = self.open(call(WATCH, pacing), **viewport)
        page.wait_for(f"{STATE} === 'running' && window.flagdemoTest.seen >= 3", RUN_LIMIT)
        return page

    def end_with_escape(self, page):
        """Escape as the program must get it: in a browser without Keyboard
        Lock, the first one in full screen only leaves full screen."""
        if not self.chromium and page.evaluate('document.fullscreenElement !== null'):
            self.hold_escape(page)
            page.wait_for('document.fullscreenElement === null', 10)
        page.key_down('Escape')
        status = self.wait_for_end(page)
        page.key_up('Escape')
        return status

    def accessibility_nodes(self, page):
        """Chromium's accessibility tree: its nodes that are not ignored, as
        (role, name, DOM node, live)."""
        nodes = page.cdp('Accessibility.getFullAXTree', {})['nodes']
        return [(n['role'].get('value'), n.get('name', {}).get('value'), n.get('backendDOMNodeId'),
                 next((p['value'].get('value') for p in n.get('properties', []) if p['name'] == 'live'),
                      None))
                for n in nodes if not n.get('ignored')]

    def test_every_screen_shows_the_whole_window_at_4_3_as_large_as_fits_with_the_controls_in_reach(self):
        # (the view, a touch screen, where the canvas is: left, top, width, height)
        cases = [
            ((375, 667), True, [0, 0, 375, 281.25]),
            ((667, 375), True, [0, 0, 500, 375]),
            ((1920, 1080), False, [0, 0, 640, 480]),
        ]
        for (width, height), touch, canvas in cases:
            with self.subTest(view=f'{width} x {height}', touch=touch):
                page = self.start(viewport={'width': width, 'height': height}, touch=touch)
                boxes = page.evaluate(BOXES)
                if boxes['view'][0] > width and self.browser.name == 'webkit':
                    self.end_with_escape(page)
                    self.skipTest(f"MiniBrowser's window is no narrower than its toolbar, "
                                  f"{boxes['view'][0]} px")
                self.assertEqual(boxes['view'], [width, height])
                for got, wanted in zip(boxes['canvas'], canvas):
                    self.assertAlmostEqual(got, wanted, delta=0.5, msg=boxes)
                for part in ('controls', 'status', 'picture'):
                    left, top, w, h = boxes[part]
                    self.assertTrue(left >= 0 and top >= 0 and left + w <= width + 0.5 and
                                    top + h <= height + 0.5, f'{part} out of view: {boxes}')
                # Touch screens are Chromium's alone to emulate.
                touch = touch and self.chromium
                self.assertEqual(page.evaluate(STATUS), TOUCH_HINT if touch else HINT)
                self.assertEqual(page.title, TITLE)
                self.assertEqual(boxes['escapeShown'], touch)
                if touch:
                    self.press_esc_button(page, 'tap' if width < height else 'keyboard')
                else:
                    self.assertEqual(self.end_with_escape(page), NORMAL_END)
                self.assertEqual(page.title, PAGE_NAME)
                # With no run to take the key, the Esc button is out of sight,
                # and nothing else has moved (a scroll bar that comes or goes
                # may change a width).
                after = page.evaluate(BOXES)
                self.assertFalse(after['escapeShown'])
                places = ('canvas', 'controls', 'picture', 'escape')
                self.assertEqual({k: after[k][:2] for k in places}, {k: boxes[k][:2] for k in places})
                self.assertEqual(after['canvas'], boxes['canvas'])

    def press_esc_button(self, page, how):
        """The Esc button tapped, or pressed from a keyboard (Enter on the
        focused button, whose press and release come at once): either way the
        program gets Escape held until it has presented a frame with it, and
        as long as a person holds a key."""
        if how == 'tap':
            page.tap('#escape')
        else:
            page.evaluate("(document.getElementById('escape').focus(), true)")
            page.press('Enter')
        self.assertEqual(self.wait_for_end(page, SAY_LIMIT), NORMAL_END)
        keys = [k for k in page.evaluate('window.flagdemoTest.keys') if k[1] == 'Escape']
        self.assertEqual(keys[0][:3], ['keydown', 'Escape', True])
        # The run may end before the key comes up; if it came, it came late.
        for up in keys[1:]:
            self.assertEqual(up[:3], ['keyup', 'Escape', True])
            self.assertGreater(up[3], keys[0][3], 'let go before a frame was presented')
            self.assertGreaterEqual(up[4] - keys[0][4], 145, 'let go sooner than a person does')

    def test_a_short_escape_at_one_frame_a_second_ends_the_run(self):
        """The program looks at its keys once a frame: a key let go between
        two frames still reaches it, at Look inside's slowest pace too."""
        page = self.start()
        page.click('#look-inside')
        page.evaluate("""(() => {
            const pace = document.getElementById('inside-pace');
            pace.value = '1';
            pace.dispatchEvent(new Event('change'));
            document.activeElement.blur();
            return true;
        })()""")
        # A frame at the new pace, then a press shorter than a frame.
        seen = page.wait_for('window.flagdemoTest.seen', 5)
        page.wait_for(f'window.flagdemoTest.seen > {seen}', 10)
        page.key_down('Escape')
        time.sleep(0.12)
        page.key_up('Escape')
        self.assertEqual(self.wait_for_end(page, 10), NORMAL_END)
        escape = [k[:3] for k in page.evaluate('window.flagdemoTest.keys') if k[1] == 'Escape']
        self.assertEqual(escape[0], ['keydown', 'Escape', True])

    def test_the_focus_is_on_the_window_while_a_run_lives_and_on_run_again_after_it(self):
        """Never on the page's body: a keyboard's Enter on Run again starts
        the next run, whose window then has the focus."""
        focused = ("(() => { const a = document.activeElement; "
                   "return a === document.body ? 'body' : a.id || a.textContent; })()")
        page = self.start()
        self.assertEqual(page.evaluate(focused), 'canvas')
        self.assertEqual(self.end_with_escape(page), NORMAL_END)
        self.assertEqual(page.evaluate(focused), 'Run again')
        page.key_down('Enter')
        page.key_up('Enter')
        page.wait_for(f"{RUN_NUMBER} === {page.first_run + 1} && {STATE} === 'running'", RUN_LIMIT)
        page.wait_for(f"{focused} === 'canvas'", 10)

    def test_the_status_line_is_a_polite_live_region_in_every_state_and_the_canvas_is_named(self):
        page = self.start()
        status_nodes, controls = [], []
        for step in ('running', 'ended', 'running again'):
            if step == 'ended':
                self.assertEqual(self.end_with_escape(page), NORMAL_END)
            elif step == 'running again':
                page.click('#status button')
                page.wait_for(f"{RUN_NUMBER} === {page.first_run + 1} && {STATE} === 'running'",
                              RUN_LIMIT)
            with self.subTest(step):
                # The window goes with its run, and its name with it.
                running = step != 'ended'
                self.assertEqual(page.evaluate(MARKUP), {
                    'status': ['status', 'polite', True, True, True],
                    'canvas': ['img', CANVAS_NAME]})
                if self.chromium:
                    nodes = self.accessibility_nodes(page)
                    status = [n for n in nodes if n[0] == 'status']
                    self.assertEqual([(n[0], n[3]) for n in status], [('status', 'polite')])
                    status_nodes.append(status[0][2])
                    self.assertEqual(('image', CANVAS_NAME) in [n[:2] for n in nodes], running)
                elif self.browser.name == 'webkit':
                    # WebDriver's computed role and label, from WebKit's own tree.
                    self.assertEqual(page.computed('#status', 'role'), 'status')
                    if running:
                        self.assertEqual([page.computed('#canvas', w) for w in ('role', 'label')],
                                         ['image', CANVAS_NAME])
                controls.append(page.evaluate(BOXES)['picture'])
        # The same element all along, and the controls in one place.
        if self.chromium:
            self.assertEqual(len(set(status_nodes)), 1, status_nodes)
        self.assertEqual(controls[1], controls[0], 'the controls moved as the run ended')
        self.assertEqual(controls[2], controls[0], 'the controls moved as a run started')
        self.end_with_escape(page)

    def test_the_box_is_a_named_dialog_that_keeps_the_keys_from_the_program(self):
        page = self.open(WITHOUT_WEBGL2 + call(WATCH, 'message'))
        page.wait_for("!!document.querySelector('dialog[open]')", RUN_LIMIT)
        named = page.evaluate("""(() => {
            const dialog = document.querySelector('dialog[open]');
            const by = (attribute) => document.getElementById(dialog.getAttribute(attribute))?.textContent;
            return [by('aria-labelledby'), by('aria-describedby')];
        })()""")
        self.assertEqual(named, ['Error', "Can't Create A GL Rendering Context."])
        if self.chromium:
            self.assertIn(('dialog', 'Error'), [n[:2] for n in self.accessibility_nodes(page)])
        elif self.browser.name == 'webkit':
            self.assertEqual([page.computed('dialog[open]', w) for w in ('role', 'label')],
                             ['dialog', 'Error'])
        # A modal box on Windows takes the keys: the program gets none.
        for key in ('KeyA', 'Slash', 'Escape'):
            page.key_down(key)
            time.sleep(0.05)
            page.key_up(key)
            if key == 'Escape' and not page.evaluate("!!document.querySelector('dialog[open]')"):
                break
        time.sleep(0.2)
        self.assertEqual(page.evaluate('window.flagdemoTest.keys'), [])
        if page.evaluate("!!document.querySelector('dialog[open]')"):
            page.click('dialog[open] button')
        self.assertTrue(self.wait_for_end(page).startswith('ended, exit code 1: this browser gave '
                                                           'the page no WebGL 2'))

    def test_with_reduced_motion_the_flag_waits_for_start_which_may_take_the_screen(self):
        hooks = call(WATCH, 'animation')
        if self.chromium:
            page = self.open(hooks)
            page.cdp('Emulation.setEmulatedMedia', {'features': [
                {'name': 'prefers-reduced-motion', 'value': 'reduce'}]})
            page.evaluate('(location.reload(), true)')
        else:
            # A browser of its own, set for reduced motion.
            browser = launch(self.browser.name, reduced_motion=True)
            self.addCleanup(browser.close)
            if self.browser.name == 'firefox':
                page = browser.open_page(self.url, hooks)
            else:
                # No script runs before the page's own, and the page waits:
                # the hooks go in before the visitor's Start.
                page = browser.open_page(self.url)
                page.wait_for(f"{STATE} === 'ready'", RUN_LIMIT)
                browser.execute(hooks)
            self.addCleanup(page.close)
            self.addCleanup(lambda: self.assertEqual(page.uncaught(), [], 'uncaught on the console'))
        status = page.wait_for(f"{STATE} === 'ready' && {STATUS}", RUN_LIMIT)
        self.assertEqual(status, 'This page shows a flag that waves and spins without a pause. '
                                 'Your device asks for reduced motion, so it waits until you start '
                                 'it.Start the demo')
        time.sleep(0.5)
        self.assertEqual(page.evaluate("[window.flagdemoTest.seen, document.getElementById('status')"
                                       f".dataset.run ?? null, {CANVAS_VISIBILITY}]"),
                         [0, None, 'hidden'])
        # The visitor's click is the gesture the display switch needs.
        page.focus()
        page.click('#status button')
        page.wait_for(f"{STATE} === 'running' && window.flagdemoTest.seen >= 3", RUN_LIMIT)
        self.assertEqual(page.wait_for('document.fullscreenElement?.id', 10), 'canvas')
        self.assertEqual(self.end_with_escape(page), NORMAL_END)

    def test_full_screen_comes_back_on_a_later_gesture_in_the_same_run(self):
        page = self.start()
        page.focus()
        page.click('#canvas')
        self.assertEqual(page.wait_for('document.fullscreenElement?.id', 10), 'canvas')
        # The visitor leaves with the browser's own way: Escape where the page
        # cannot keep it, the browser's controls elsewhere.
        if self.chromium:
            page.evaluate('document.exitFullscreen()')
        else:
            self.hold_escape(page)
        page.wait_for('document.fullscreenElement === null', 10)
        time.sleep(0.2)
        self.assertEqual(page.evaluate(STATE), 'running')
        page.click('#canvas')
        self.assertEqual(page.wait_for('document.fullscreenElement?.id', 10), 'canvas')
        self.assertEqual(self.end_with_escape(page), NORMAL_END)
        page.wait_for('document.fullscreenElement === null', 10)

    def test_a_run_that_ends_lets_go_of_its_webgl_context_and_draws_no_more(self):
        page = self.start()
        self.assertEqual(self.end_with_escape(page), NORMAL_END)
        self.assertTrue(page.evaluate('window.flagdemoTest.gl.isContextLost()'),
                        'the ended run still holds its WebGL context')
        # A run the page ends from outside, waiting for its next frame: a
        # lost context stops it, and it must not go on drawing.
        page.click('#status button')
        page.wait_for(f"{RUN_NUMBER} === {page.first_run + 1} && {STATE} === 'running' && "
                      "window.flagdemoTest.seen >= 3", RUN_LIMIT)
        page.evaluate("(window.flagdemoTest.gl.getExtension('WEBGL_lose_context').loseContext(), true)")
        page.wait_for(f"{STATE} === 'stopped'", RUN_LIMIT)
        seen = page.evaluate('window.flagdemoTest.seen')
        time.sleep(0.5)
        self.assertEqual(page.evaluate('[window.flagdemoTest.seen, window.flagdemoTest.lateFrames]'),
                         [seen, 0], 'the stopped run went on drawing')

    def test_the_drop_outline_is_the_window_where_a_drop_works(self):
        # A page taller than its window.
        page = self.start(viewport={'width': 500, 'height': 400})
        over = page.evaluate(f'{DRAG}("dragover")')
        self.assertEqual(over, {'shown': True, 'style': 'dashed', 'box': [0, 0, *over['view']],
                                'view': over['view']})
        self.assertGreater(min(over['view']), 300)
        left = page.evaluate(f'{DRAG}("dragleave")')
        self.assertFalse(left['shown'])
        self.end_with_escape(page)

    def test_the_tab_shows_the_flag_icon(self):
        page = self.start()
        icon = page.evaluate("""(async () => {
            const link = document.querySelector('link[rel~="icon"]');
            const response = await fetch(link.href);
            const picture = await createImageBitmap(await response.blob());
            return [new URL(link.href).pathname, response.status, response.headers.get('Content-Type'),
                    picture.width, picture.height];
        })()""")
        self.assertEqual(icon, ['/flagdemo.png', 200, 'image/png', 32, 32])
        self.end_with_escape(page)


if __name__ == '__main__':
    unittest.main(verbosity=2)
