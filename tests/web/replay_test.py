"""Look inside's edit and replay, and links to a moment, in a real browser:
a replay without edits is the frame the program drew, pixel for pixel;
each edit draws what GL draws for it, checked against the recorded frame's
own geometry (its facings, the frame check's projection) rather than a
second drawing; Reset gives the recorded frame back and Resume goes on as
if nothing had been edited; a link opens its frame paused, with its quad
picked; and what a link or an edit gets wrong is named on the status line.

The replay's picture is read back by the panel before the browser presents
it (flagdemoInside.replayedPicture); the program's own frames through the
page's frame events (page_watch.py), as the inside tests read them.

Run by ctest with the browser suites' environment (browser_test.py).
"""
import base64
import os
import subprocess
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import READ_FRAME  # noqa: E402
from page_watch import WATCH_PAGE  # noqa: E402
from browser_test import NORMAL_END, RUN_LIMIT, PageTestCase, helper  # noqa: E402
from inside_test import PAUSED, QUADS_PER_SIDE, WIDE, native_vertices, quads_of  # noqa: E402

WIDTH, HEIGHT = 640, 480
# The frame in which the far side faces the viewer most squarely: every
# quad front-facing, so outlined (the frame checks' OutlinedFrame).
OUTLINED = 1801
# The frame's calls before glBegin: glClear, glLoadIdentity, glTranslatef,
# the three glRotatef, glBindTexture, glPolygonMode(GL_BACK), then
# glPolygonMode(GL_FRONT).
TRANSLATE, ROTATE_Z, FRONT_MODE = 2, 5, 8

# The program's frames as it drew them, read before each is presented.
WATCH = r"""
window.flagdemoTest = { seen: 0, frames: {}, read: new Set(READ) };
""" + WATCH_PAGE + r"""({
  pacing: 'message',
  onFrame: (n, gl) => {
    const t = window.flagdemoTest;
    t.seen = n;
    if (t.read.has(n)) t.frames[n] = (""" + READ_FRAME + r""")(gl);
    if (n === 3) setTimeout(() => document.getElementById('look-inside').click());
    if (n === 6) setTimeout(() => document.getElementById('inside-pause').click());
  },
});
"""

# The same frames of a run that nobody pauses.
UNWATCHED = WATCH.replace("n === 3", "n === -1").replace("n === 6", "n === -1")

STATUS = "document.getElementById('status').textContent"


def pixels(text):
    data = base64.b64decode(text)
    assert len(data) == WIDTH * HEIGHT * 4, len(data)
    return data


def lit(data, x, y):
    i = (y * WIDTH + x) * 4
    return data[i] or data[i + 1] or data[i + 2]


def differing(a, b):
    return {(p % WIDTH, p // WIDTH) for p in range(WIDTH * HEIGHT)
            if a[4 * p:4 * p + 3] != b[4 * p:4 * p + 3]}


def lit_box(data):
    xs, ys = [], []
    for y in range(0, HEIGHT):
        row = data[y * WIDTH * 4:(y + 1) * WIDTH * 4]
        for x in range(WIDTH):
            if row[4 * x] or row[4 * x + 1] or row[4 * x + 2]:
                xs.append(x)
                ys.append(y)
    return min(xs), max(xs), min(ys), max(ys)


def inside_quad(corners, margin):
    """A test of whether a point is inside the convex quad, at least margin
    pixels from each of its edges; the quad's edges are worked out once, for
    the thousands of pixels it is asked about."""
    area = sum(corners[e][0] * corners[(e + 1) % 4][1] - corners[(e + 1) % 4][0] * corners[e][1]
               for e in range(4))
    sign = 1 if area > 0 else -1
    edges = []
    for e in range(4):
        a, b = corners[e], corners[(e + 1) % 4]
        length = ((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2) ** 0.5
        if length == 0:
            return lambda p: False
        edges.append((a[0], a[1], b[0] - a[0], b[1] - a[1], length))

    def inside(p):
        for ax, ay, dx, dy, length in edges:
            if sign * (dx * (p[1] - ay) - dy * (p[0] - ax)) / length < margin:
                return False
        return True
    return inside


class ReplayTest(PageTestCase):
    def held_at(self, page, frame=None, limit=RUN_LIMIT):
        held = page.wait_for(f'{PAUSED} === {frame} && {PAUSED}' if frame else PAUSED, limit)
        # The replay's buttons answer once the panel has read the held frame.
        page.wait_for("!document.getElementById('inside-replay').disabled", 10)
        return held

    def picture(self, page):
        return pixels(page.evaluate('window.flagdemoInside.replayedPicture()'))

    def choose_call(self, page, prefix):
        """The frame's call whose row starts with prefix, chosen in the list."""
        row = page.evaluate(f"""(() => {{
            const row = [...document.querySelectorAll('#inside-list [aria-level="2"]')]
              .find((r) => r.textContent.replace('✎ ', '').startsWith({prefix!r}));
            if (!row) return null;
            row.scrollIntoView({{ block: 'center' }});
            return row.id;
        }})()""")
        self.assertTrue(row, f'no row for {prefix}')
        page.click('#' + row)
        page.wait_for("!!document.getElementById('inside-arg-0')", 5)

    def set_field(self, page, arg, value):
        """Types or chooses the argument's value; returns the field's
        aria-invalid (None when it was taken)."""
        return page.evaluate(f"""(() => {{
            const field = document.getElementById('inside-arg-{arg}');
            field.value = {str(value)!r};
            field.dispatchEvent(new Event('change'));
            return document.getElementById('inside-arg-{arg}').getAttribute('aria-invalid');
        }})()""")

    def replay(self, page, button='#inside-replay'):
        page.click(button)
        return page.wait_for("document.getElementById('inside-replay-result').textContent", 10)

    def end(self, page):
        page.key_down('Escape')
        self.assertEqual(self.wait_for_end(page), NORMAL_END)
        page.key_up('Escape')

    def test_a_replay_without_edits_is_the_recorded_frame_and_reset_and_resume_go_on_as_recorded(self):
        page = self.open(WATCH.replace('READ', str(list(range(5, 14)))), viewport=WIDE)
        held = self.held_at(page)
        recorded = pixels(page.evaluate(f'window.flagdemoTest.frames[{held}]'))

        text = self.replay(page)
        self.assertEqual(self.picture(page), recorded, 'the replay without edits is not the recorded frame')
        self.assertEqual(page.evaluate('window.flagdemoInside.changedPixels'), 0)
        self.assertIn('drawn again with 0 edits: 0 of 307,200 pixels differ', text)

        # Twice as far away: about half as large, about the same centre.
        self.choose_call(page, 'glTranslatef(')
        self.assertIsNone(self.set_field(page, 2, -24))
        self.assertEqual(page.evaluate("document.querySelector('.inside-edited')?.textContent"),
                         '✎ glTranslatef(0, 0, -24)')
        self.replay(page)
        far = self.picture(page)
        x0, x1, y0, y1 = lit_box(recorded)
        u0, u1, v0, v1 = lit_box(far)
        for near_size, far_size in ((x1 - x0, u1 - u0), (y1 - y0, v1 - v0)):
            self.assertAlmostEqual(far_size / near_size, 0.5, delta=0.06)
        self.assertAlmostEqual((u0 + u1) / 2, (x0 + x1) / 2, delta=4)
        self.assertAlmostEqual((v0 + v1) / 2, (y0 + y1) / 2, delta=4)
        self.assertEqual(page.evaluate('window.flagdemoInside.changedPixels'), len(differing(recorded, far)))

        # Reset: the recorded frame again; Resume: the next frame, as the
        # program draws it unedited.
        self.assertIn(f'frame {held} as recorded', self.replay(page, '#inside-reset'))
        self.assertEqual(self.picture(page), recorded)
        self.assertIsNone(page.evaluate("document.querySelector('.inside-edited')"))
        page.click('#inside-pause')
        page.wait_for(f'window.flagdemoTest.frames[{held + 1}]', 10)
        after = pixels(page.evaluate(f'window.flagdemoTest.frames[{held + 1}]'))
        self.end(page)
        unpaused = self.open(UNWATCHED.replace('READ', f'[{held + 1}]'), viewport=WIDE)
        unpaused.wait_for(f'window.flagdemoTest.frames[{held + 1}]', RUN_LIMIT)
        self.assertEqual(after, pixels(unpaused.evaluate(f'window.flagdemoTest.frames[{held + 1}]')),
                         f'frame {held + 1} after the replays is not the frame of a run never paused')
        self.end(unpaused)

    def test_filling_the_front_fills_the_quads_that_were_outlines_and_the_words_follow(self):
        page = self.open(url=f'{self.url}#frame={OUTLINED}', viewport=WIDE)
        self.held_at(page, OUTLINED)
        self.replay(page)
        recorded = self.picture(page)
        explain = "document.getElementById('inside-explain').textContent"
        self.assertIn('show as their edges', page.evaluate(explain))

        # From the keyboard: the list, a call's row, its field.
        page.focus()
        page.evaluate("(document.getElementById('inside-list').focus(), true)")
        for key in ['ArrowDown'] * (1 + FRONT_MODE) + ['Enter']:
            page.press(key)
        self.assertEqual(page.evaluate("document.getElementById('inside-arg-1').getAttribute('aria-label')"),
                         'glPolygonMode mode')
        self.assertEqual(page.evaluate("[...document.getElementById('inside-arg-1').options].map((o) => o.text)"),
                         ['GL_LINE', 'GL_FILL'])
        self.assertIsNone(self.set_field(page, 1, 0x1B02))
        page.evaluate("(document.getElementById('inside-replay').focus(), true)")
        page.press('Enter')
        text = page.wait_for("document.getElementById('inside-replay-result').textContent", 10)
        filled = self.picture(page)
        self.assertEqual(page.evaluate("document.getElementById('inside-announce').textContent.trim()"), text)
        # The address of what is on screen carries the edit.
        self.assertTrue(page.evaluate("document.getElementById('inside-link').value")
                        .endswith(f'flagdemo.html#frame={OUTLINED}&f{FRONT_MODE}.1=GL_FILL'))

        # Which pixels change follows from the recorded frame's facings:
        # inside each front-facing quad (outlined as recorded), away from
        # its edges, the texture now shows; nowhere off the flag does
        # anything change.
        quads = quads_of(native_vertices(OUTLINED))
        changed = differing(recorded, filled)
        self.assertEqual(page.evaluate('window.flagdemoInside.changedPixels'), len(changed))
        interior, became_lit, near_flag = 0, 0, set()
        for corners in quads.values():
            area = sum(corners[e][0] * corners[(e + 1) % 4][1] - corners[(e + 1) % 4][0] * corners[e][1]
                       for e in range(4))
            xs = [c[0] for c in corners]
            ys = [c[1] for c in corners]
            inside = inside_quad(corners, 2.5) if area > 0 else None
            for y in range(max(0, int(min(ys)) - 3), min(HEIGHT, int(max(ys)) + 4)):
                for x in range(max(0, int(min(xs)) - 3), min(WIDTH, int(max(xs)) + 4)):
                    near_flag.add((x, y))
                    if inside and inside((x + 0.5, y + 0.5)):
                        interior += 1
                        became_lit += bool(lit(filled, x, y) and not lit(recorded, x, y))
        self.assertGreater(interior, 20000)
        self.assertGreater(became_lit, interior * 0.9, f'{became_lit} of {interior} interior pixels filled')
        self.assertEqual(changed - near_flag, set(), 'pixels off the flag changed')
        self.assertIn('no longer outlines', page.evaluate(explain))
        self.assertIn('1,936 quads are filled and 0 outlined', page.evaluate(explain))

        # A pick on the replayed frame describes the replayed quad: filled.
        key = (QUADS_PER_SIDE // 2, QUADS_PER_SIDE // 2)
        centre = (sum(c[0] for c in quads[key]) / 4, sum(c[1] for c in quads[key]) / 4)
        page.click_canvas(*centre)
        quad = page.evaluate("document.getElementById('inside-quad').textContent")
        self.assertIn('as replayed', quad)
        self.assertIn('front-facing', quad)
        self.assertIn('drew it filled', quad)

        # The overlay shows the changed pixels.
        page.click('#inside-show-changes')
        shown = page.evaluate(f"""(() => {{
            const overlay = document.getElementById('inside-overlay');
            const data = overlay.getContext('2d').getImageData(0, 0, overlay.width, overlay.height).data;
            let n = 0;
            for (let i = 0; i < data.length; i += 4) n += data[i] > 200 && data[i + 1] < 60 && data[i + 2] > 200;
            return [overlay.hidden, n];
        }})()""")
        self.assertFalse(shown[0])
        self.assertGreater(shown[1], 0)
        self.end(page)

    def test_the_turn_about_z_at_0_is_the_frame_checks_flag_for_those_angles(self):
        frame = 100
        page = self.open(url=f'{self.url}#frame={frame}&f{ROTATE_Z}.0=0', viewport=WIDE)
        self.held_at(page, frame)
        page.wait_for('window.flagdemoInside.replayedPicture()', 10)
        listed = page.evaluate('window.flagdemoInside.listedText()').split('\n')
        angles = [line[len('glRotatef('):].split(',')[0] for line in listed if line.startswith('glRotatef(')]
        self.assertEqual(angles[2], '0')
        rgba = os.path.join(self.scratch.name, 'replay-z0.rgba')
        with open(rgba, 'wb') as out:
            out.write(self.picture(page))
        check = helper('FLAGDEMO_FRAME_CHECK')
        turned = subprocess.run([check, str(frame), rgba, '--angles', angles[0], angles[1], '0'],
                                capture_output=True, text=True)
        self.assertEqual(turned.returncode, 0, turned.stdout + turned.stderr)
        # The frame's own angles do not fit it: the turn was drawn.
        unedited = subprocess.run([check, str(frame), rgba], capture_output=True, text=True)
        self.assertNotEqual(unedited.returncode, 0, unedited.stdout)
        self.end(page)

    def test_a_link_opens_its_frame_paused_with_its_quad_picked_and_that_frames_picture(self):
        start = time.monotonic()
        page = self.open(url=f'{self.url}#frame=300&quad=987', viewport=WIDE)
        self.held_at(page, 300)
        print(f'#frame=300 held after {time.monotonic() - start:.1f} s')
        self.assertFalse(page.evaluate("document.getElementById('inside').hidden"))
        self.assertEqual(page.evaluate('window.flagdemoInside.pickedQuad'), 986)
        self.assertIn('Quad 987 of 1,936', page.evaluate("document.querySelector('#inside-quad h3').textContent"))
        page.click('#inside-link-copy')
        self.assertTrue(page.evaluate("document.getElementById('inside-link').value")
                        .endswith('flagdemo.html#frame=300&quad=987'))
        # As recorded (the first test shows that this is the program's own
        # frame, pixel for pixel), against frame 300 of a run that drew
        # every frame on the way.
        self.replay(page, '#inside-reset')
        linked = self.picture(page)
        self.end(page)

        stepped = self.open(UNWATCHED.replace('READ', '[300]'), viewport=WIDE)
        stepped.wait_for('window.flagdemoTest.frames[300]', RUN_LIMIT)
        self.assertEqual(linked, pixels(stepped.evaluate('window.flagdemoTest.frames[300]')))
        self.end(stepped)

    def test_bad_links_and_refused_edits_are_each_named_on_the_status_line(self):
        page = self.open(url=f'{self.url}#frame=40&quad=5000&f{FRONT_MODE}.1=GL_POINT&f99999.0=1'
                             f'&s13.2=0&f{TRANSLATE}.2=1e39&zoom=2', viewport=WIDE)
        self.held_at(page, 40)
        status = page.evaluate(STATUS)
        for said in ['names quad 5,000; frame 40 has 1,936 quads',
                     f'f{FRONT_MODE}.1=GL_POINT is refused: glPolygonMode: GL_POINT is a mode GL 1.1 takes here, '
                     "but the page's GL does not draw it",
                     'f99999.0: frame 40 has no such call',
                     's13.2=0 is refused: gluPerspective: a near plane at 0 makes the projection singular',
                     f'f{TRANSLATE}.2=1e39 is refused: glTranslatef: the z 1e+39 is beyond the largest single-precision number',
                     'names “zoom”, which is not frame, quad or an edit']:
            self.assertIn(said, status)
        self.assertEqual(page.evaluate('window.flagdemoInside.pickedQuad'), -1)

        # An edit typed into a field: refused, named, and not made.
        self.choose_call(page, 'glRotatef(')
        self.assertEqual(self.set_field(page, 0, 'NaN'), 'true')
        self.assertIn('Refused: glRotatef: the angle nan is not a finite number', page.evaluate(STATUS))
        self.assertEqual(self.set_field(page, 0, 'ten'), 'true')
        self.assertIn('“ten” is not a number', page.evaluate(STATUS))
        self.assertIsNone(page.evaluate("document.querySelector('.inside-edited')"))

        # A link that opens what it can, and links that open nothing at all:
        # the demo runs as it would.
        for fragment, said in [('frame=12&quad=x', 'quad “x” is not a whole number'),
                               ('frame=100001', 'beyond the 100,000 frames a link can reach'),
                               ('frame=0', 'frame 0 does not exist'),
                               ('frame=%3Cscript%3E', 'is not a link to a moment')]:
            with self.subTest(fragment=fragment):
                page.evaluate(f"(location.hash = {fragment!r}, true)")
                page.wait_for(f"{STATUS}.includes({said!r})", 20)
        self.assertFalse(page.evaluate('window.flagdemoInside.paused'))
        self.end(page)


if __name__ == '__main__':
    unittest.main(verbosity=2)
