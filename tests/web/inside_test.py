"""The page's "Look inside" panel in a real browser, against the native
program: a pause holds the picture; a step draws exactly the next frame,
which the frame check's geometry accepts; the calls the panel lists are the
native program's calls of that frame, bit for bit; a click on the canvas
picks the quad that the native frame's geometry puts in front there, and a
quad picked in the list is outlined where the geometry puts it.

Run by ctest with the browser suites' environment (browser_test.py).
"""
import base64
import json
import math
import os
import re
import struct
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_watch import WATCH_PAGE  # noqa: E402
from browser import READ_FRAME  # noqa: E402
from browser_test import NORMAL_END, RUN_LIMIT, RUN_NUMBER, STATE, PageTestCase, helper  # noqa: E402

WIDE = {'width': 1280, 'height': 900}
QUADS_PER_SIDE = 44

# The panel's frame of a run, and what a test asks of it: each frame's
# number seen, the frames to read back, and the panel's buttons to press
# on reaching a frame (pressed by the page's own click, after the frame).
WATCH = r"""
window.flagdemoTest = { seen: 0, read: 0, frames: {}, keys: [], at: AT };
""" + WATCH_PAGE + r"""({
  pacing: 'message',
  onFrame: (n, gl) => {
    const t = window.flagdemoTest;
    t.seen = n;
    if (n === t.read) t.frames[n] = (""" + READ_FRAME + r""")(gl);
    const press = t.at[n];
    if (press) setTimeout(() => document.getElementById(press).click());
  },
  onKey: (event, taken) => window.flagdemoTest.keys.push([event.type, event.code, taken]),
});
"""

# The panel's code runs once the run has shown its first frame (or the panel
# is asked for): until then there is no window.flagdemoInside.
PAUSED = ('window.flagdemoInside && window.flagdemoInside.paused && '
          'window.flagdemoInside.frameNumber')

# The enumerants the panel names, as GL's headers define them.
ENUMS = {
    'GL_QUADS': 0x0007, 'GL_DEPTH_BUFFER_BIT': 0x0100, 'GL_COLOR_BUFFER_BIT': 0x4000,
    'GL_LESS': 0x0201, 'GL_FRONT': 0x0404, 'GL_BACK': 0x0405, 'GL_DEPTH_TEST': 0x0B71,
    'GL_TEXTURE_2D': 0x0DE1, 'GL_UNSIGNED_BYTE': 0x1401, 'GL_MODELVIEW': 0x1700,
    'GL_PROJECTION': 0x1701, 'GL_RGB': 0x1907, 'GL_LINE': 0x1B01, 'GL_FILL': 0x1B02,
    'GL_SMOOTH': 0x1D01, 'GL_LINEAR': 0x2601, 'GL_TEXTURE_MAG_FILTER': 0x2800,
    'GL_TEXTURE_MIN_FILTER': 0x2801,
}
# Functions whose numbers the program passes as doubles; the others' are
# single precision or integers.
DOUBLES = {'gluPerspective', 'glClearDepth'}
# Pointer arguments, which the panel names and the transcript leaves out.
POINTERS = {'pixels', 'textures'}


def hex_of(value):
    return '%016x' % struct.unpack('<Q', struct.pack('<d', value))[0]


def as_transcript(listed):
    """The panel's lines, "glRotatef(30.29997, 1, 0, 0)", as the transcript's
    (platform/gl_transcript.h): each number read back to the value it names."""
    out = []
    for line in listed.strip('\n').split('\n'):
        name, rest = line.split('(', 1)
        values = []
        for token in (t.strip() for t in rest[:-1].split(',')):
            if not token or token in POINTERS:
                continue
            if all(part.strip() in ENUMS for part in token.split('|')):
                value = float(sum(ENUMS[part.strip()] for part in token.split('|')))
            elif name in DOUBLES:
                value = float(token)
            else:
                value = struct.unpack('<f', struct.pack('<f', float(token)))[0]
            values.append(value)
        out.append(' '.join([name] + [hex_of(v) for v in values]))
    return out


def native_calls(frames):
    """The native program's set-up and frames 1..frames, each a list of
    transcript lines (a frame starts at its glClear); the texture's pixel
    digest, which the panel does not list, left out."""
    program = helper('FLAGDEMO_NATIVE_GL_TRANSCRIPT')
    run = subprocess.run([program, str(frames)], cwd=os.path.dirname(program),
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError(run.stderr)
    lines = [line.split(' pixels ')[0] for line in run.stdout.split('\n') if line]
    starts = [i for i, line in enumerate(lines) if line.startswith('glClear ')]
    parts = [lines[:starts[0]]]
    for k, start in enumerate(starts):
        parts.append(lines[start:starts[k + 1] if k + 1 < len(starts) else len(lines)])
    return parts


def native_vertices(frame):
    """Where the frame check's geometry puts each vertex of the frame:
    {(column, row): (window x, window y, distance in front of the eye)}."""
    check = helper('FLAGDEMO_FRAME_CHECK')
    out = subprocess.run([check, '--vertices', str(frame)], capture_output=True, text=True,
                         check=True).stdout
    grid = {}
    for line in out.split('\n'):
        if line:
            i, j, x, y, depth = line.split()
            grid[int(i), int(j)] = (float(x), float(y), float(depth))
    return grid


def quads_of(grid):
    """Each quad's corners in the program's order of its vertices."""
    return {(i, j): [grid[i, j], grid[i, j + 1], grid[i + 1, j + 1], grid[i + 1, j]]
            for i in range(QUADS_PER_SIDE) for j in range(QUADS_PER_SIDE)}


def distance_to_edge(p, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / (dx * dx + dy * dy)))
    return math.hypot(p[0] - a[0] - t * dx, p[1] - a[1] - t * dy)


def barycentric(p, a, b, c):
    area = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])
    if area == 0:
        return None
    wa = ((b[0] - p[0]) * (c[1] - p[1]) - (c[0] - p[0]) * (b[1] - p[1])) / area
    wb = ((c[0] - p[0]) * (a[1] - p[1]) - (a[0] - p[0]) * (c[1] - p[1])) / area
    return wa, wb, 1 - wa - wb


def centre_picks(grid, margin=1.5):
    """For each quad whose centre no quad's edge comes within margin pixels
    of: (its centre, the quad shown there), the nearest of the quads filled
    there (those that run clockwise in the window: the program fills back
    faces and outlines front ones)."""
    quads = quads_of(grid)
    boxes = {k: (min(p[0] for p in q) - margin, max(p[0] for p in q) + margin,
                 min(p[1] for p in q) - margin, max(p[1] for p in q) + margin)
             for k, q in quads.items()}
    picks = {}
    for key, q in quads.items():
        centre = (sum(p[0] for p in q) / 4, sum(p[1] for p in q) / 4)
        nearest, clear = None, True
        for other, corners in quads.items():
            x0, x1, y0, y1 = boxes[other]
            if not (x0 <= centre[0] <= x1 and y0 <= centre[1] <= y1):
                continue
            if min(distance_to_edge(centre, corners[e], corners[(e + 1) % 4]) for e in range(4)) < margin:
                clear = False
                break
            area = sum(corners[e][0] * corners[(e + 1) % 4][1] - corners[(e + 1) % 4][0] * corners[e][1]
                       for e in range(4))
            if area > -4:
                continue
            for triangle in ((corners[0], corners[1], corners[2]), (corners[0], corners[2], corners[3])):
                w = barycentric(centre, *triangle)
                if w and min(w) >= 0:
                    # 1 / distance is linear in window coordinates.
                    nearness = sum(wk / vertex[2] for wk, vertex in zip(w, triangle))
                    if nearest is None or nearness > nearest[0]:
                        nearest = (nearness, other)
                    break
        if clear and nearest:
            picks[key] = (centre, nearest[1])
    return picks


def copied(page):
    """The text Copy gives the clipboard, caught on its way there."""
    return page.evaluate("""(() => {
        let text = null;
        Object.defineProperty(navigator, 'clipboard', { configurable: true,
          value: { writeText: (t) => { text = t; return Promise.resolve(); } } });
        try { document.getElementById('inside-copy').click(); } finally { delete navigator.clipboard; }
        return text;
    })()""")


# Where an element is: its box in the viewport, and the viewport's size.
BOX = """((selector) => { const e = document.querySelector(selector); if (!e) return null;
    const b = e.getBoundingClientRect();
    return { top: b.top, bottom: b.bottom, left: b.left, right: b.right, pageTop: b.top + scrollY,
             height: innerHeight, width: innerWidth }; })"""
FOCUSED = "(document.activeElement && (document.activeElement.id || document.activeElement.tagName))"
# The frame the panel's header names, and the one its text explains.
NAMED_FRAMES = r"""[(document.getElementById('inside-frame').textContent.match(/^frame (\d+)/) || [])[1],
    (document.querySelector('#inside-explain p').textContent.match(/^Frame (\d+) draws/) || [])[1]]"""


class InsideTest(PageTestCase):
    def open_watched(self, at, **viewport):
        setup = WATCH.replace('AT', '{' + ', '.join(f'{n}: {id!r}' for n, id in at.items()) + '}')
        return self.open(setup, viewport=viewport or WIDE)

    def listed(self, page):
        """What the panel's Copy button copies, as transcript lines."""
        return as_transcript(copied(page))

    def assert_calls_equal(self, listed, native, what):
        first = next((i for i, (a, b) in enumerate(zip(listed, native)) if a != b),
                     min(len(listed), len(native)))
        if first < max(len(listed), len(native)):
            at = lambda lines: lines[first] if first < len(lines) else '(none)'  # noqa: E731
            self.fail(f'{what}: call {first + 1} differs:\n  listed: {at(listed)}\n'
                      f'  native: {at(native)}\n({len(listed)} listed, {len(native)} native)')

    def outline_at(self, page, points):
        """Whether the overlay is drawn at each window point."""
        return page.evaluate(f"""(() => {{
            const overlay = document.getElementById('inside-overlay');
            if (overlay.hidden) return null;
            const canvas = document.getElementById('canvas');
            const context = overlay.getContext('2d');
            return {json.dumps(points)}.map(([x, y]) => {{
              const px = Math.floor(x * overlay.width / canvas.width);
              const py = Math.floor((canvas.height - y) * overlay.height / canvas.height);
              const d = context.getImageData(px - 1, py - 1, 3, 3).data;
              let alpha = 0;
              for (let i = 3; i < d.length; i += 4) alpha = Math.max(alpha, d[i]);
              return alpha > 0;
            }});
        }})()""")

    def assert_outlined(self, page, quads, key):
        """The overlay outlines the quad: it is drawn on the middle of each of
        its edges, and on none of a quad three cells away."""
        def middles(corners):
            return [((c[0] + corners[(k + 1) % 4][0]) / 2, (c[1] + corners[(k + 1) % 4][1]) / 2)
                    for k, c in enumerate(corners)]
        away = (key[0] + 3 if key[0] < QUADS_PER_SIDE - 3 else key[0] - 3, key[1])
        self.assertEqual(self.outline_at(page, middles(quads[key]) + middles(quads[away])),
                         [True] * 4 + [False] * 4)

    def settled_screenshot(self, page, within=5):
        """The viewport once the frame drawn last is on it: on a loaded machine
        the compositor may still be presenting that frame as the pause begins."""
        shot = page.screenshot()
        deadline = time.monotonic() + within
        while time.monotonic() < deadline:
            time.sleep(0.2)
            again = page.screenshot()
            if again == shot:
                return shot
            shot = again
        self.fail(f'the picture kept changing for {within} s after the pause')

    def picked(self, page):
        return page.evaluate("[window.flagdemoInside.pickedQuad, "
                             "document.querySelector('#inside-quad h3')?.textContent || '']")

    def test_pause_holds_the_picture_a_step_is_the_next_frame_and_the_list_is_the_native_calls(self):
        page = self.open_watched({3: 'look-inside', 6: 'inside-pause'})
        paused = page.wait_for(PAUSED, RUN_LIMIT)
        first = self.settled_screenshot(page)
        time.sleep(1)
        self.assertEqual(page.screenshot(), first, 'the picture changed while paused')
        self.assertEqual(page.evaluate('window.flagdemoTest.seen'), paused,
                         'the program drew on while paused')

        native = native_calls(paused + 1)
        self.assert_calls_equal(self.listed(page), native[paused], f'frame {paused}')
        # What the list shows is that text: the frame's set-up, unfolded.
        shown = page.evaluate("""[...document.querySelectorAll('#inside-list [aria-level="2"]')]
            .map((row) => row.textContent)""")
        self.assertEqual(shown[:10], page.evaluate('window.flagdemoInside.listedText()').split('\n')[:10])
        self.assertEqual(shown[2], 'glTranslatef(0, 0, -12)')
        page.click('#inside-tab-setup')
        self.assert_calls_equal(self.listed(page), native[0], 'the set-up')
        page.click('#inside-tab-frame')

        page.evaluate(f'(window.flagdemoTest.read = {paused + 1}, true)')
        page.click('#inside-step')
        stepped = page.wait_for(f'{PAUSED} === {paused + 1} && {PAUSED}', 10)
        time.sleep(0.3)
        self.assertEqual(page.evaluate('window.flagdemoTest.seen'), paused + 1)
        self.assert_calls_equal(self.listed(page), native[stepped], f'frame {stepped}')
        rgba = os.path.join(self.scratch.name, f'inside-frame-{stepped}.rgba')
        with open(rgba, 'wb') as out:
            out.write(base64.b64decode(page.evaluate(f'window.flagdemoTest.frames[{stepped}]')))
        check = subprocess.run([helper('FLAGDEMO_FRAME_CHECK'), str(stepped), rgba],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

        # Keys wait while the program is paused; Escape still ends the run.
        page.focus()
        page.press('KeyA')
        time.sleep(0.3)
        self.assertEqual(page.evaluate('window.flagdemoTest.keys'), [])
        page.key_down('Escape')
        self.assertEqual(self.wait_for_end(page), NORMAL_END)
        page.key_up('Escape')

    def test_while_the_demo_runs_the_header_and_the_text_name_the_same_frame(self):
        """One count of frames: the panel's header ("frame N") and its
        explanation ("Frame N draws") after each frame, as the page shows it."""
        page = self.open_watched({3: 'look-inside'})
        page.evaluate("""(() => {
            const t = window.flagdemoTest;
            t.named = [];
            document.addEventListener('flagdemo:frame', () => {
                // The panel comes after the run's first frame.
                if (!document.getElementById('inside-frame')) return;
                const header = /frame (\\d+)/.exec(document.getElementById('inside-frame').textContent);
                const text = /Frame (\\d+) draws/.exec(document.getElementById('inside-explain').textContent);
                if (header && text && t.named.length < 400) t.named.push([+header[1], +text[1]]);
            });
            return true;
        })()""")
        named = page.wait_for('window.flagdemoTest.named.length >= 8 && window.flagdemoTest.named', RUN_LIMIT)
        self.assertEqual([h for h, _ in named], [t for _, t in named], named)

    def test_a_filter_typed_is_the_panels_and_escape_from_it_still_ends_the_run(self):
        page = self.open_watched({3: 'look-inside'})
        page.wait_for("document.body.classList.contains('inside-open')", RUN_LIMIT)
        page.click('#inside-search')
        for key in ('KeyA', 'Slash'):
            page.chord([key])
        page.wait_for("document.getElementById('inside-search').value === 'a/'", 10)
        self.assertEqual([k for k in page.evaluate('window.flagdemoTest.keys')
                          if k[1] in ('KeyA', 'Slash')], [])
        page.key_down('Escape')
        self.assertEqual(self.wait_for_end(page), NORMAL_END)
        page.key_up('Escape')

    def test_a_click_picks_the_quad_in_front_and_a_quad_picked_in_the_list_is_outlined(self):
        # Turned this far the flag's wave hides some of its quads behind
        # others: frames 220 to 236 have centres where a nearer quad shows.
        page = self.open_watched({215: 'look-inside', 224: 'inside-pause'})
        frame = page.wait_for(PAUSED, RUN_LIMIT)
        for _ in range(8):
            grid = native_vertices(frame)
            picks = centre_picks(grid)
            hidden = [(k, v) for k, v in picks.items() if v[1] != k]
            if hidden:
                break
            page.click('#inside-step')
            frame = page.wait_for(f'{PAUSED} > {frame} && {PAUSED}', 10)
        self.assertTrue(hidden, f'no quad hidden behind another in frames up to {frame}')
        quads = quads_of(grid)
        shown = next(k for k, v in picks.items() if v[1] == k)
        # A hidden quad drawn before the quad in front of it, so that the
        # later of the two would be the wrong answer as well as the farther.
        hidden.sort(key=lambda kv: (kv[1][1][0] * QUADS_PER_SIDE + kv[1][1][1]) <
                    (kv[0][0] * QUADS_PER_SIDE + kv[0][1]))
        for key, (centre, front) in [hidden[0], (shown, picks[shown])]:
            with self.subTest(frame=frame, quad=key):
                page.click_canvas(*centre)
                index = front[0] * QUADS_PER_SIDE + front[1]
                number, heading = self.picked(page)
                self.assertEqual(number, index, f'the centre of {key} showed {front}')
                self.assertIn(f'lattice cell ({front[0]}, {front[1]})', heading)
                self.assert_outlined(page, quads, front)

        # A quad chosen in the list: its header row, found by scrolling.
        target = (7, 30)
        index = target[0] * QUADS_PER_SIDE + target[1]
        row = page.evaluate(f"""(() => {{
            const list = document.getElementById('inside-list');
            for (let top = 0; top <= list.scrollHeight; top += list.clientHeight / 2) {{
              list.scrollTop = top;
              list.dispatchEvent(new Event('scroll'));
              const row = [...list.querySelectorAll('[role=treeitem]')]
                .find((r) => r.textContent.includes('Quad {index + 1}:'));
              if (row) {{ row.scrollIntoView({{ block: 'center' }}); return row.id; }}
            }}
            return null;
        }})()""")
        self.assertTrue(row, f'quad {index + 1} is not in the list')
        page.click('#' + row)
        self.assertEqual(self.picked(page)[0], index)
        self.assert_outlined(page, quads, target)
        self.assertIn(f'Quad {index + 1} of frame {frame} picked',
                      page.evaluate("document.getElementById('inside-announce').textContent"))
        page.key_down('Escape')
        self.wait_for_end(page)
        page.key_up('Escape')

    def test_the_keyboard_alone_works_it_and_it_sits_beside_the_canvas_or_under_it(self):
        page = self.open_watched({3: 'look-inside', 6: 'inside-pause'})
        frame = page.wait_for(PAUSED, RUN_LIMIT)
        # Every control is a button, a list or a field with a name.
        unnamed = page.evaluate("""[...document.querySelectorAll(
              '#inside button, #inside select, #inside input, #inside [tabindex]')]
            .filter((e) => !(e.getAttribute('aria-label') || e.textContent.trim() ||
                             (e.id && document.querySelector(`label[for="${e.id}"]`))))
            .map((e) => e.outerHTML)""")
        self.assertEqual(unnamed, [])
        # The status line says what a click on the flag does now.
        self.assertIn('the flag to pick a quad', page.evaluate("document.getElementById('status').textContent"))
        page.focus()
        page.evaluate("(document.getElementById('inside-step').focus(), true)")
        page.press('Enter')
        page.wait_for(f'{PAUSED} === {frame + 1}', 10)
        self.assertEqual(page.evaluate("document.getElementById('inside-announce').textContent.trim()"),
                         f'Paused at frame {frame + 1}')
        self.assertEqual(page.evaluate(
            "document.getElementById('inside-announce').getAttribute('aria-live')"), 'polite')
        # Arrows move through the list; Enter on a quad's row picks it.
        page.evaluate("(document.getElementById('inside-list').focus(), true)")
        for key in ['End', 'ArrowUp', 'Enter']:
            page.press(key)
        self.assertEqual(self.picked(page)[0], QUADS_PER_SIDE * QUADS_PER_SIDE - 1)

        geometry = """(() => { const c = document.getElementById('canvas').getBoundingClientRect();
            const p = document.getElementById('inside').getBoundingClientRect();
            return [c.right, c.bottom, p.left, p.top]; })()"""
        right, _, left, _ = page.evaluate(geometry)
        self.assertGreaterEqual(left, right, 'the panel is not beside the canvas')
        # MiniBrowser's window is no narrower than its toolbar.
        if self.browser.name != 'webkit':
            page.set_viewport(375, 667)
            time.sleep(0.2)
            _, bottom, _, top = page.evaluate(geometry)
            self.assertGreaterEqual(top, bottom, 'on a narrow screen the panel is not under the canvas')

        page.click('#inside-pause')
        page.wait_for('!window.flagdemoInside.paused', 10)
        page.key_down('Escape')
        self.wait_for_end(page)
        page.key_up('Escape')



class PanelVisitorTest(PageTestCase):
    """The panel as a visitor meets it, with no test settings in the page."""

    def in_view(self, page, selector):
        box = page.evaluate(f'{BOX}({selector!r})')
        self.assertIsNotNone(box, selector)
        # A fraction of a pixel above the top, as scrolling rounds, is in view.
        self.assertTrue(-1 < box['top'] < box['height'] and box['bottom'] > 0,
                        f'{selector} is out of view: {box}')

    def open_panel(self, page):
        page.wait_for(f"{STATE} === 'running'", RUN_LIMIT)
        page.click('#look-inside')
        page.wait_for('window.flagdemoInside.frameNumber', 10)

    def end(self, page):
        page.key_down('Escape')
        self.wait_for_end(page)
        page.key_up('Escape')

    def test_pressed_before_the_first_frame_it_comes_at_once_opens_and_follows_the_run(self):
        # The panel's code is run after the run's first frame; a press
        # before that (here as the page is read, from a script, as an
        # assistive tool may press it) brings it then and there.
        if self.browser.name == 'webkit':
            self.skipTest("WebKit's driver runs no script before the page's own: no press can "
                          "come before the first frame")
        page = self.open("document.addEventListener('DOMContentLoaded', () => {"
                         " document.getElementById('look-inside').click();"
                         " window.flagdemoTest = { opened: document.body.classList.contains('inside-open') };"
                         " });")
        page.wait_for('window.flagdemoTest', RUN_LIMIT)
        self.assertTrue(page.evaluate('window.flagdemoTest.opened'), 'the press did not open the panel')
        self.assertEqual(page.evaluate("document.getElementById('look-inside').getAttribute('aria-expanded')"),
                         'true')
        page.wait_for('window.flagdemoInside.frameNumber > 1', RUN_LIMIT)
        self.end(page)

    def test_opened_and_picked_on_a_screen_it_is_under_the_canvas_on_it_comes_into_view_with_the_focus(self):
        # Under the canvas: too narrow for the panel beside it.
        page = self.open(viewport={'width': 800, 'height': 600})
        # Until a quad is picked the overlay takes no room in the page, from
        # the moment the panel is there (after the run's first frame).
        page.wait_for("!!document.getElementById('inside-overlay')", RUN_LIMIT)
        self.assertEqual(page.evaluate("""(() => { const o = document.getElementById('inside-overlay');
            return [o.hidden, getComputedStyle(o).display, o.getBoundingClientRect().height]; })()"""),
            [True, 'none', 0])
        self.open_panel(page)
        self.in_view(page, '#inside-heading')
        self.assertEqual(page.evaluate(FOCUSED), 'inside-heading')

        # The tree's rows are its own items, named by their text.
        self.assertEqual(page.evaluate("""[...document.querySelectorAll('[role=treeitem]')]
            .filter((row) => row.parentElement.getAttribute('role') !== 'tree').length"""), 0)
        if self.browser.name == 'webkit':
            self.assertEqual(page.computed('#inside-list', 'role'), 'tree')
            self.assertEqual([page.computed('#inside-row-0', w) for w in ('role', 'label')],
                             ['treeitem', page.evaluate("document.getElementById('inside-row-0').textContent")])

        # While it runs, the header and the text name one frame, and the
        # controls under the text stay where they are as it changes: once it
        # has said both that the wave stood still and that it moved.
        seen, tops, deadline = set(), set(), time.monotonic() + 20
        while time.monotonic() < deadline and len(seen) < 2:
            text = page.evaluate("document.getElementById('inside-explain').textContent")
            seen |= {w for w in ('stood still', 'moved one column') if w in text}
            time.sleep(0.05)
        self.assertEqual(len(seen), 2, f'the wave text said only {seen}')
        for _ in range(12):
            header, text = page.evaluate(NAMED_FRAMES)
            self.assertEqual(header, text, 'the header and the text name different frames')
            tops.add(page.evaluate(f"{BOX}('#inside-tab-setup').pageTop"))
            time.sleep(0.2)
        self.assertEqual(len(tops), 1, f'the tabs moved: {sorted(tops)}')

        # A click on the canvas: what it found (a quad, or nothing drawn
        # there), in view, and the focus with it.
        page.evaluate('scrollTo(0, 0)')
        page.click_canvas(320, 240)
        page.wait_for("!document.querySelector('#inside-quad .inside-hint')", 10)
        self.in_view(page, '#inside-quad > :first-child')
        self.assertEqual(page.evaluate(
            "document.activeElement === document.querySelector('#inside-quad > :first-child')"), True)
        if page.evaluate("!!document.querySelector('#inside-quad h3')"):
            self.assertFalse(page.evaluate("document.getElementById('inside-overlay').hidden"))

        # A click on the clear colour while it runs: what it found is still
        # said once the program has reached its hold, on the frame clicked.
        page.evaluate("(() => { document.getElementById('inside-pause').click(); return true; })()")
        page.wait_for('!window.flagdemoInside.paused', 10)
        page.click_canvas(2, 2)
        page.wait_for(PAUSED, 10)
        self.assertIn('Nothing was drawn at pixel',
                      page.evaluate("document.getElementById('inside-quad').textContent"))
        self.end(page)

    def test_on_a_phone_the_panel_scrolls_with_the_page_and_nothing_of_a_call_is_cut_off(self):
        if self.browser.name == 'webkit':
            self.skipTest("MiniBrowser's window is no narrower than its toolbar")
        page = self.open(viewport={'width': 375, 'height': 667})
        self.open_panel(page)
        self.in_view(page, '#inside-heading')
        page.click('#inside-pause')
        page.wait_for(PAUSED, 10)
        # One scroll: the page's.
        self.assertEqual(page.evaluate("getComputedStyle(document.getElementById('inside')).overflowY"), 'visible')
        page.evaluate("""(() => { const s = document.getElementById('inside-search');
            s.value = 'glVertex3f'; s.dispatchEvent(new Event('input')); return true; })()""")
        rows = page.evaluate("""[...document.querySelectorAll('#inside-list .inside-call')].map((row) =>
            [row.textContent, row.getAttribute('aria-label') || row.textContent, row.scrollWidth, row.clientWidth,
             row.scrollHeight, row.clientHeight])""")
        self.assertTrue(rows)
        listed = set(copied(page).split('\n'))
        for shown, name, scroll_width, width, scroll_height, height in rows:
            self.assertIn(name, listed)
            # Its lines, put back together, are the whole call.
            self.assertEqual(' '.join(line.strip() for line in shown.split('\n')).replace('( ', '('), name)
            self.assertLessEqual(scroll_width, width, f'{name!r} is cut off at the side')
            self.assertLessEqual(scroll_height, height, f'{name!r} is cut off below')
        # The last quad, picked from the list.
        page.focus()
        page.evaluate("""(() => { const s = document.getElementById('inside-search');
            s.value = ''; s.dispatchEvent(new Event('input'));
            document.getElementById('inside-list').focus(); return true; })()""")
        for key in ['End', 'ArrowUp', 'Enter']:
            page.press(key)
        page.wait_for("!!document.querySelector('#inside-quad h3')", 10)
        self.in_view(page, '#inside-quad h3')
        table, quad = (page.evaluate(f'{BOX}({s!r})') for s in ('#inside-quad table', '#inside-quad'))
        self.assertLessEqual(table['right'], quad['right'] + 0.5, 'the corners\' table overflows sideways')
        self.assertLessEqual(page.evaluate('document.documentElement.scrollWidth'), 375)
        self.end(page)

    def test_with_the_panel_open_across_runs_the_set_up_tab_lists_each_runs_set_up(self):
        pictures = os.path.join(self.scratch.name, 'inside-pictures')
        os.makedirs(pictures, exist_ok=True)
        subprocess.run([helper('FLAGDEMO_PAGE_PICTURES'), pictures, '3x2'], check=True,
                       capture_output=True)
        page = self.open(viewport=WIDE)
        self.open_panel(page)
        page.click('#inside-tab-setup')
        first = page.evaluate("document.getElementById('inside-summary').textContent")
        calls = int(re.search(r"The run's set-up: (\d+) calls\.$", first).group(1))
        self.assertEqual(calls, len(native_calls(1)[0]))
        self.end(page)
        run = page.evaluate(RUN_NUMBER)
        page.set_files('#picture', [os.path.join(pictures, 'four-colours-3x2.bmp')])
        page.wait_for(f"{RUN_NUMBER} === {run + 1} && window.flagdemoInside.frameNumber", RUN_LIMIT)
        page.click('#inside-tab-setup')
        summary = page.evaluate("document.getElementById('inside-summary').textContent")
        self.assertIn(f"The run's set-up: {calls} calls.", summary)
        # Rows of 9 bytes, each but the last padded to 12: what GL reads.
        texture = '▾ The texture: 3 × 2 RGB, 21 bytes uploaded once (5)'
        self.assertEqual(page.evaluate("document.getElementById('inside-row-0').textContent"), texture)
        # The run over, its set-up still reads as it did.
        self.end(page)
        page.click('#inside-tab-frame')
        page.click('#inside-tab-setup')
        self.assertEqual(page.evaluate("document.getElementById('inside-row-0').textContent"), texture)


if __name__ == '__main__':
    unittest.main(verbosity=2)
