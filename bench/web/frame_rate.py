"""The web build's frame rate beside the limit, in headless chromium: the
program's page and reference.html, the least a WebGL 2 page can do to draw
the flag, in alternating runs, all paced on message-channel turns
(a headless browser's animation frames would cap them alike) and all
finishing each frame on the GPU before the next, by reading a pixel (or a
page would only measure how fast it queues commands). Also the time each
page runs per frame before that wait: for the program, its loop, the scene
and the GL layer.

The bound is against reference.html, which outlines the far side with the
lattice's distinct edges. Beside it, reference.html?edges=each outlines each
quad as GL does, each shared edge once each way, as the program's outlines
need (docs/performance.md).

    python3 bench/web/frame_rate.py <build/web/bin> [rounds] [seconds] [--beside <other bin>]

Beside the program's page, the same page with its "Look inside" panel open
(recording every frame's calls); with --beside, also another build's page
(today's main, say) in the same rounds, for a change's cost side by side.

The reference reads the program's picture from the build, beside bin/
(page-data/Data/quall.bmp), as the page has it inside flagdemo.data.
"""
import os
import shutil
import statistics
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
# The source tree stays as it was checked out: no __pycache__ beside the modules.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(here, '..', '..', 'tests', 'web'))
from browser import Browser, call  # noqa: E402
from static_server import start_server  # noqa: E402

# In each page, before its scripts: window.benchWindow() gives the page a
# function to call once a frame with that frame's busy milliseconds. It
# counts frames by the page's own clock over `span` seconds after a second's
# warm-up, leaves the result in window.benchResult and returns true once
# there is one. (A page that draws back to back starves the DevTools
# protocol, so the driver only collects the result.)
INSTALL_WINDOW = r"""(span) => {
  window.benchWindow = () => {
    let frames = 0, busy = 0, first = 0, start = 0, startFrames = 0, startBusy = 0;
    return (frameBusy) => {
      const now = performance.now();
      ++frames;
      busy += frameBusy;
      if (!first) first = now;
      if (!start && now - first >= 1000) {
        start = now;
        startFrames = frames;
        startBusy = busy;
      } else if (start && !window.benchResult && now - start >= span * 1000) {
        const counted = frames - startFrames;
        window.benchResult = { fps: counted / ((now - start) / 1000), busyMs: (busy - startBusy) / counted };
      }
      return !!window.benchResult;
    };
  };
}"""

# The program's page, finishing each frame as reference.html does: it
# watches the frames through the page's own 'flagdemo:frame' event.
PROGRAM_SETTINGS = r"""
(() => {
  const measured = window.benchWindow();
  const pixel = new Uint8Array(4);
  window.flagdemoSettings = { flagdemoFramePacing: 'message' };
  window.benchOnFrame = (n, gl, busy) => {
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    return measured(busy);
  };
  document.addEventListener('flagdemo:frame', (event) => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    if (window.benchOnFrame(event.detail.frame, gl, event.detail.busyMs)) event.detail.page.closeWindow();
  });
})();
"""

# The program's page with "Look inside" open from its first frame on.
LOOK_INSIDE = r"""
(() => {
  const onFrame = window.benchOnFrame;
  window.benchOnFrame = (n, gl, busy) => {
    if (n === 1) setTimeout(() => document.getElementById('look-inside').click());
    return onFrame(n, gl, busy);
  };
})();
"""

PAGE_FILES = ['flagdemo.html', 'flagdemo.js', 'flagdemo.wasm', 'flagdemo.data']
TEXTURE = os.path.join('..', 'page-data', 'Data', 'quall.bmp')
# The share of reference.html's frame rate that the program's page must reach.
BOUND = 0.95


def measure(browser, url, setup, seconds):
    page = browser.open_page(url, setup)
    try:
        return page.wait_for('window.benchResult', seconds + 60, poll=0.25)
    finally:
        page.close()


def main(argv):
    beside = None
    if '--beside' in argv:
        at = argv.index('--beside')
        if at + 1 >= len(argv):
            argv = []
        else:
            beside = argv[at + 1]
            argv = argv[:at] + argv[at + 2:]
    if len(argv) not in (2, 3, 4):
        print('usage: frame_rate.py <build/web/bin> [rounds] [seconds] [--beside <other bin>]',
              file=sys.stderr)
        return 2
    bin_dir = argv[1]
    rounds = int(argv[2]) if len(argv) > 2 else 5
    seconds = float(argv[3]) if len(argv) > 3 else 5
    if rounds < 1 or seconds <= 0:
        print('frame_rate.py: rounds and seconds must be positive', file=sys.stderr)
        return 2

    texture = os.path.join(bin_dir, TEXTURE)
    if not os.path.isfile(texture):
        print(f'frame_rate.py: no {texture}: build the web preset first', file=sys.stderr)
        return 2

    if beside and not all(os.path.isfile(os.path.join(beside, name)) for name in PAGE_FILES):
        print(f'frame_rate.py: {beside} holds no page', file=sys.stderr)
        return 2

    pages = [('program', 'flagdemo.html'), ('reference', 'reference.html'),
             ("each quad's edges", 'reference.html?edges=each'),
             ('Look inside open', 'flagdemo.html')]
    if beside:
        pages.append(('beside', 'beside/flagdemo.html'))
    results = {name: [] for name, _ in pages}
    load_before = os.getloadavg()
    with tempfile.TemporaryDirectory(prefix='flagdemo-bench-') as root:
        for name in PAGE_FILES:
            shutil.copyfile(os.path.join(bin_dir, name), os.path.join(root, name))
        shutil.copyfile(os.path.join(here, 'reference.html'), os.path.join(root, 'reference.html'))
        if beside:
            os.mkdir(os.path.join(root, 'beside'))
            for name in PAGE_FILES:
                shutil.copyfile(os.path.join(beside, name), os.path.join(root, 'beside', name))
        os.mkdir(os.path.join(root, 'Data'))
        shutil.copyfile(texture, os.path.join(root, 'Data', 'quall.bmp'))
        server = start_server(root)
        try:
            with Browser() as browser:
                window = call(INSTALL_WINDOW, seconds)
                for round_number in range(1, rounds + 1):
                    line = []
                    for name, path in pages:
                        program = path.endswith('flagdemo.html')
                        setup = (window + (PROGRAM_SETTINGS if program else '') +
                                 (LOOK_INSIDE if name == 'Look inside open' else ''))
                        result = measure(browser, server.url + path, setup, seconds)
                        results[name].append(result)
                        line.append(f"{name} {result['fps']:.1f} fps ({result['busyMs']:.3f} ms busy)")
                    print(f"round {round_number}: " + ', '.join(line), flush=True)
        finally:
            server.shut_down()

    for name, _ in pages:
        fps = statistics.fmean(x['fps'] for x in results[name])
        busy = statistics.fmean(x['busyMs'] for x in results[name])
        print(f"{name + ':':19}{fps:.1f} frames a second (mean), {busy:.3f} ms busy a frame")
    # Each round's ratio of the program's run to the reference's beside it;
    # the median is the figure, as other work on the machine slows single runs.
    for name, _ in pages[1:]:
        ratios = sorted(p['fps'] / r['fps'] for p, r in zip(results['program'], results[name]))
        if name in ('Look inside open', 'beside'):
            # The other way round: that page's rate as a share of the program's.
            ratios = sorted(r['fps'] / p['fps'] for p, r in zip(results['program'], results[name]))
            median = statistics.median(ratios)
            print(f"{name} / program: median {median:.3f} of {', '.join(f'{r:.3f}' for r in ratios)}")
            continue
        median = statistics.median(ratios)
        verdict = f"bound: at least {BOUND}; {'within' if median >= BOUND else 'below'} it"
        print(f"ratio to {name}: median {median:.3f} of {', '.join(f'{r:.3f}' for r in ratios)}"
              + (f" ({verdict})" if name == 'reference' else ''))
    # The machine's load beside the figures: other work moves every page.
    print('load:', ', '.join(f'{x:.2f}' for x in load_before), 'before;',
          ', '.join(f'{x:.2f}' for x in os.getloadavg()), 'after (1, 5, 15 minutes)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
