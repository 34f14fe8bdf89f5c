"""A visitor's own picture in the page, in the browser that FLAGDEMO_BROWSER
names: chosen with the page's file control (DevTools' DOM.setFileInputFiles
through Selenium in Chromium, BiDi's input.setFiles in Firefox) or dropped,
the flag wearing it, and every picture of the project's own set (the
loader's fixtures, the inputs that crashed it under the fuzzer, hostile
headers) decoded as the native loader decodes it or refused for the same
reason, in one page, with no run's WebAssembly memory left behind.

Run by ctest (web.pictures.chromium, web.pictures.firefox); besides what
browser_test.py needs:
  FLAGDEMO_PAGE_PICTURES  the native build's flagdemo_page_pictures
"""
import base64
import collections
import json
import os
import struct
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_watch import WATCH_PAGE  # noqa: E402
from browser import READ_FRAME, call  # noqa: E402
from browser_test import (RUN_LIMIT, RUN_NUMBER, STATE, STATUS, PageTestCase,  # noqa: E402
                          helper)

# Each instance starts with this much memory (platform/web/CMakeLists.txt).
INITIAL_MEMORY = 16 << 20

FLAG_COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
FOUR_COLOURS = [(255, 0, 255), (0, 255, 255), (255, 128, 0), (128, 0, 128)]
WHITE = (255, 255, 255)

# In the page, before its scripts: what each run gave the GL as its texture
# (FNV-1a of the pixels, as flagdemo_page_pictures hashes the native
# loader's), its frames by run number (runs paced back to back, each ended
# after two frames while endRuns is set and its number is not in drawOn),
# frame 1 of each run when keepFrames is, and each instance's WebAssembly
# memory, held weakly.
# A run left drawing makes every call of the test wait behind its frames.
WATCH = r"""(keepFrames) => {
  const readFrame = """ + READ_FRAME + r""";
  const test = window.flagdemoTest = {
    frames: {}, firstFrames: {}, texture: null, memories: [], endRuns: true, drawOn: [],
    keepFrames,
  };
  const runOf = new WeakMap();
  const texImage2D = WebGL2RenderingContext.prototype.texImage2D;
  WebGL2RenderingContext.prototype.texImage2D = function(...args) {
    const pixels = args[8];
    if (args.length === 9 && pixels instanceof Uint8Array) {
      let hash = 0x811c9dc5;
      for (let i = 0; i < pixels.length; ++i) hash = Math.imul(hash ^ pixels[i], 16777619) >>> 0;
      test.texture = { width: args[3], height: args[4], hash: hash.toString(16).padStart(8, '0') };
    }
    return texImage2D.apply(this, args);
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async function(...rest) {
    const made = await instantiate.apply(this, rest);
    const memory = Object.values((made.instance || made).exports)
      .find((v) => v instanceof WebAssembly.Memory);
    test.memories.push({ memory: new WeakRef(memory), start: memory.buffer.byteLength });
    return made;
  };
  """ + WATCH_PAGE + r"""({
    pacing: 'message',
    onFrame: (n, gl) => {
      // Each run draws on a canvas of its own: its context says whose frame
      // this is, even once a newer run has the status line.
      if (n === 1) runOf.set(gl, document.getElementById('status').dataset.run);
      const run = runOf.get(gl);
      test.frames[run] = n;
      if (n === 1 && test.keepFrames) test.firstFrames[run] = readFrame(gl);
      return n >= 2 && test.endRuns && !test.drawOn.includes(Number(run));
    },
  });
}"""

# A file dropped on the page, made in the page from base64.
DROP = r"""((name, data) => {
  const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
  const transfer = new DataTransfer();
  transfer.items.add(new File([bytes], name, { type: 'image/bmp' }));
  const target = document.getElementById('canvas');
  for (const type of ['dragenter', 'dragover', 'drop'])
    target.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
  return true;
})"""


def colours_of(rgba):
    """How many pixels of a frame have each colour."""
    return collections.Counter(struct.unpack_from('BBB', rgba, i) for i in range(0, len(rgba), 4))


class PictureTestCase(PageTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # Pictures just past what this browser's WebGL takes, and the set.
        probe = cls.browser.open_page(cls.url)
        try:
            cls.max_texture = probe.evaluate("document.createElement('canvas').getContext('webgl2')"
                                             ".getParameter(WebGL2RenderingContext.MAX_TEXTURE_SIZE)")
        finally:
            probe.close()
        cls.pictures = os.path.join(cls.scratch.name, 'pictures')
        os.makedirs(cls.pictures)
        subprocess.run([helper('FLAGDEMO_PAGE_PICTURES'), cls.pictures,
                        f'{cls.max_texture + 1}x2', f'2x{cls.max_texture + 1}'], check=True)
        with open(os.path.join(cls.pictures, 'pictures.json')) as manifest:
            cls.manifest = [json.loads(line) for line in manifest]

    def picture(self, name):
        return os.path.join(self.pictures, name)

    def choose(self, page, name, how='control'):
        """Gives the page a picture, chosen or dropped, and returns the number
        of the run that it starts."""
        run = page.evaluate(f'(window.flagdemoTest.texture = null, {RUN_NUMBER})') + 1
        if how == 'control':
            page.set_files('#picture', [self.picture(name)])
        else:
            with open(self.picture(name), 'rb') as f:
                data = base64.b64encode(f.read()).decode()
            page.evaluate(f'{DROP}({json.dumps(name)}, {json.dumps(data)})')
        return run

    def outcome(self, page, run):
        """How the run went: ('drawn', texture) once it has drawn two frames,
        or ('ended', status line)."""
        drawn = f'(window.flagdemoTest.frames[{run}] || 0) >= 2'
        ended = f"['ended', 'stopped', 'failed'].includes({STATE})"
        return tuple(page.wait_for(
            f"{RUN_NUMBER} === {run} && ({drawn} ? ['drawn', window.flagdemoTest.texture] : "
            f"{ended} && ['ended', {STATUS}])", RUN_LIMIT, poll=0.02))

    def first_frame(self, page, run):
        data = page.wait_for(f'window.flagdemoTest.firstFrames[{run}]', RUN_LIMIT)
        return colours_of(base64.b64decode(data))

    def assertWears(self, colours, wanted, unwanted):
        """Each wanted colour covers a good part of what was drawn; of the
        unwanted, at most the few pixels along the flag's edges where the
        texture's filter blends its opposite sides."""
        drawn = sum(colours.values()) - colours[(0, 0, 0)]
        for colour in wanted:
            self.assertGreater(colours[colour], drawn // 20, f'{colour} is missing: {colours.most_common(8)}')
        for colour in unwanted:
            self.assertLess(colours[colour], drawn // 200, f'{colour} is there: {colours.most_common(8)}')


class PictureTest(PictureTestCase):
    def test_a_chosen_picture_is_worn_run_again_keeps_it_and_flag_or_a_reload_brings_the_flag_back(self):
        page = self.open(call(WATCH, True))
        first = page.first_run
        page.wait_for(f"{RUN_NUMBER} === {first} && window.flagdemoTest.firstFrames[{first}]", RUN_LIMIT)
        self.assertWears(self.first_frame(page, first), FLAG_COLOURS, FOUR_COLOURS)
        # 300 × 200: a picture of another size and shape, as GL takes it.
        run = self.choose(page, 'four-colours.bmp')
        self.assertEqual(self.outcome(page, run), ('drawn', {'width': 300, 'height': 200,
                                                            'hash': self.hash_of('four-colours.bmp')}))
        self.assertWears(self.first_frame(page, run), FOUR_COLOURS, FLAG_COLOURS)
        page.wait_for(f"{STATE} === 'ended'", RUN_LIMIT)
        page.click('#status button')
        self.assertEqual(self.outcome(page, run + 1)[0], 'drawn')
        self.assertWears(self.first_frame(page, run + 1), FOUR_COLOURS, FLAG_COLOURS)
        page.wait_for(f"{STATE} === 'ended'", RUN_LIMIT)
        # What the button does is in its words, which a touch screen shows
        # as a tooltip is not.
        self.assertEqual(page.evaluate("document.getElementById('flag').textContent"),
                         "Back to the flag's own picture")
        page.click('#flag')
        self.assertEqual(self.outcome(page, run + 2)[0], 'drawn')
        self.assertWears(self.first_frame(page, run + 2), FLAG_COLOURS, FOUR_COLOURS)
        self.assertTrue(page.evaluate("document.getElementById('flag').hidden"))
        # A reload forgets the picture too (where the test's hooks survive
        # a reload: WebKit's driver sets them only after a load).
        if self.browser.name == 'webkit':
            return
        self.choose(page, 'four-colours.bmp')
        page.evaluate('(location.reload(), true)')
        page.wait_for(f"window.flagdemoTest.firstFrames[1] && {RUN_NUMBER} === 1", RUN_LIMIT)
        self.assertWears(self.first_frame(page, 1), FLAG_COLOURS, FOUR_COLOURS)

    def test_a_dropped_picture_is_worn(self):
        page = self.open(call(WATCH, True))
        page.wait_for(f"{RUN_NUMBER} === {page.first_run} && {STATE} === 'ended'", RUN_LIMIT)
        run = self.choose(page, 'four-colours.bmp', how='drop')
        self.assertEqual(self.outcome(page, run)[0], 'drawn')
        self.assertWears(self.first_frame(page, run), FOUR_COLOURS, FLAG_COLOURS)
        # The control names the dropped file, as if it had been chosen.
        self.assertEqual(page.evaluate("document.getElementById('picture').files[0]?.name"),
                         'four-colours.bmp')

    def test_a_refused_file_ends_its_run_with_the_loaders_reason_and_a_good_one_runs_next(self):
        page = self.open(call(WATCH, False))
        page.wait_for(f"{RUN_NUMBER} === {page.first_run} && {STATE} === 'ended'", RUN_LIMIT)
        cases = [
            ('malformed-BadSignature.bmp', 'not a bitmap (bad signature)'),
            # Asks for 30000 × 30000 from a few bytes.
            ('hostile-30000x30000.bmp', 'pixel data shorter than the image'),
            ('hostile-30000x30000-rle8.bmp', 'image too large'),
            # Within the loader's limits, past the page's memory.
            ('hostile-20000x20000-rle8.bmp', 'not enough memory for the image'),
        ]
        for name, reason in cases:
            with self.subTest(name):
                # Named as the visitor named it, with the loader's reason.
                run = self.choose(page, name)
                self.assertEqual(self.outcome(page, run),
                                 ('ended', f'ended, exit code 1: {name}: {reason}Run again'))
                # The console too, which names no file of the program's.
                said = [line for line in page.console() if reason in line]
                self.assertTrue(said and all(name in line and 'Data/quall.bmp' not in line
                                             for line in said), said)
                run = self.choose(page, 'four-colours.bmp')
                self.assertEqual(self.outcome(page, run)[0], 'drawn')

    def test_a_picture_past_the_largest_texture_draws_the_flag_white_and_says_why(self):
        page = self.open(call(WATCH, True))
        page.wait_for(f"{RUN_NUMBER} === {page.first_run} && {STATE} === 'ended'", RUN_LIMIT)
        page.evaluate('(window.flagdemoTest.endRuns = false, true)')
        limit = self.max_texture
        for width, height in [(limit + 1, 2), (2, limit + 1)]:
            with self.subTest(f'{width}x{height}'):
                # The loader decodes it; GL 1.1's glTexImage2D refuses it, and
                # the flag is drawn as if texturing were off: white.
                name = f'four-colours-{width}x{height}.bmp'
                run = self.choose(page, name)
                self.assertEqual(self.outcome(page, run), ('drawn', None))
                self.assertWears(self.first_frame(page, run), [WHITE], FOUR_COLOURS + FLAG_COLOURS)
                self.assertEqual(page.evaluate(STATUS),
                                 f"{name} is {width} × {height} pixels, larger than this browser's "
                                 f"largest texture ({limit} × {limit}), so the flag is drawn white. "
                                 'Click the flag for full screen; Escape ends the demo.')

    def hash_of(self, name):
        return next(p['hash'] for p in self.manifest if p['file'] == name)


# In the page: gives it each picture in turn as its file control does (the
# control's files set, then its change event) and waits for each run's
# outcome there, so that the whole set costs a few calls to the browser
# rather than hundreds. A picture marked drawOn leaves its run drawing until
# the next one ends it. With weigh, once each run has its outcome, the
# earlier instances and their memory must be gone after a full collection,
# and the newest must have started at the instance's initial size (a task
# the browser still has queued for an old canvas may hold it a moment).
# Takes no new picture after budget ms, so that each call stays well within
# the drivers' limits; the caller goes on with the rest.
GIVE_PICTURES = r"""async (pictures, limit, budget, weigh) => {
  const test = window.flagdemoTest;
  const status = document.getElementById('status');
  const input = document.getElementById('picture');
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const until = async (condition, ms) => {
    const end = performance.now() + ms;
    for (;;) {
      const value = condition();
      if (value || performance.now() > end) return value;
      await pause(5);
    }
  };
  const started = performance.now();
  const results = [];
  for (const picture of pictures) {
    if (results.length && performance.now() - started > budget) break;
    const run = Number(status.dataset.run) + 1;
    test.texture = null;
    if (picture.drawOn) test.drawOn.push(run);
    const bytes = Uint8Array.from(atob(picture.data), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], picture.file, { type: 'image/bmp' }));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
    const got = await until(() => Number(status.dataset.run) === run &&
      ((test.frames[run] || 0) >= 2 ? ['drawn', test.texture]
        : ['ended', 'stopped', 'failed'].includes(status.dataset.state) &&
          ['ended', status.textContent]), limit) || ['no outcome', status.textContent];
    const drawing = picture.drawOn ? await until(() => (test.frames[run] || 0) > 2, limit) : null;
    let memory = null;
    for (let i = 0; weigh && i < 20; ++i) {
      gc();
      memory = [test.memories.slice(0, -1).filter((m) => m.memory.deref()).length,
                test.memories.at(-1).start];
      if (memory[0] === 0) break;
      await pause(50);
    }
    // One instance held is the fault; the weighings after it would only
    // wait on it again.
    if (memory && memory[0] !== 0) weigh = false;
    results.push({ got, drawing, memory });
  }
  return results;
}"""


class PictureSetTest(PictureTestCase):
    def test_every_picture_of_the_set_in_one_page_as_the_loader_decodes_it(self):
        page = self.open(call(WATCH, False))
        page.wait_for(f"{RUN_NUMBER} === {page.first_run} && {STATE} === 'ended'", RUN_LIMIT)
        pictures = [p for p in self.manifest if p['group'] != 'four']
        self.assertGreater(len(pictures), 50)
        # Two runs are still drawing when the next picture ends them: one
        # before a picture that draws, one before a picture that is refused.
        drawn = ['hash' in p for p in pictures]
        draw_on = {next(i for i in range(len(pictures) - 1) if drawn[i] and drawn[i + 1] == then)
                   for then in (True, False)}
        self.assertEqual(len(draw_on), 2)
        given = []
        for i, picture in enumerate(pictures):
            with open(self.picture(picture['file']), 'rb') as f:
                data = base64.b64encode(f.read()).decode()
            given.append({'file': picture['file'], 'data': data, 'drawOn': i in draw_on})
        results = []
        while len(results) < len(given):
            weigh = self.chromium and all(r['memory'] in (None, [0, INITIAL_MEMORY]) for r in results)
            results += page.evaluate(f'({GIVE_PICTURES})({json.dumps(given[len(results):])}, '
                                     f'{RUN_LIMIT * 1000 // 4}, 10000, {json.dumps(weigh)})')
        for picture, result in zip(pictures, results):
            got = tuple(result['got'])
            with self.subTest(picture['file']):
                if 'hash' in picture:
                    self.assertEqual(got, ('drawn', {k: picture[k] for k in ('width', 'height', 'hash')}))
                elif 'refused' in picture:
                    self.assertEqual(got, ('ended', f"ended, exit code 1: {picture['file']}: "
                                                    f"{picture['refused']}Run again"))
                else:
                    self.assertEqual(got, ('ended', f"ended, exit code 1: {picture['file']}: "
                                                    'not enough memory for the image' 'Run again'))
                if result['drawing'] is not None:
                    self.assertTrue(result['drawing'], 'the run did not draw on past its two frames')
                if self.chromium and result['memory'] is not None:
                    # Once the page lets go of a run, its instance and its
                    # memory go.
                    self.assertEqual(result['memory'], [0, INITIAL_MEMORY])
        self.assertEqual(page.evaluate('window.flagdemoTest.memories.length'), len(pictures) + 1)


if __name__ == '__main__':
    unittest.main(verbosity=2)
