"""The web build's frame rate beside the limit, in headless chromium: the
program's page and reference.html, the same flag straight on WebGL 2, in
alternating runs, both paced on message-channel turns (a headless browser's
animation frames would cap both alike) and both finishing each frame on the
GPU before the next, by reading a pixel (or the page would only measure how
fast it queues commands). Also the time each page runs per frame before that
wait: for the program, its loop, the scene and the GL layer.

    python3 bench/web/frame_rate.py <build/web/bin> [rounds] [seconds]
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

# The program's page, finishing each frame as reference.html does.
PROGRAM_SETTINGS = r"""
(() => {
  const measured = window.benchWindow();
  const pixel = new Uint8Array(4);
  window.flagdemoSettings = {
    flagdemoFramePacing: 'message',
    flagdemoOnFrame: (n, gl, busy) => {
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      return measured(busy);
    },
  };
})();
"""

PAGE_FILES = ['flagdemo.html', 'flagdemo.js', 'flagdemo.wasm', 'flagdemo.data']


def measure(browser, url, setup, seconds):
    page = browser.open_page(url, setup)
    try:
        return page.wait_for('window.benchResult', seconds + 60, poll=0.25)
    finally:
        page.close()


def main(argv):
    if len(argv) not in (2, 3, 4):
        print('usage: frame_rate.py <build/web/bin> [rounds] [seconds]', file=sys.stderr)
        return 2
    bin_dir = argv[1]
    rounds = int(argv[2]) if len(argv) > 2 else 5
    seconds = float(argv[3]) if len(argv) > 3 else 5
    if rounds < 1 or seconds <= 0:
        print('frame_rate.py: rounds and seconds must be positive', file=sys.stderr)
        return 2

    results = {'program': [], 'reference': []}
    with tempfile.TemporaryDirectory(prefix='flagdemo-bench-') as root:
        for name in PAGE_FILES:
            shutil.copyfile(os.path.join(bin_dir, name), os.path.join(root, name))
        # The reference draws the same picture, which the page's folder no
        # longer holds loose: the build writes it beside the folder.
        shutil.copytree(os.path.join(bin_dir, '..', 'page-data', 'Data'), os.path.join(root, 'Data'))
        shutil.copyfile(os.path.join(here, 'reference.html'), os.path.join(root, 'reference.html'))
        server = start_server(root)
        try:
            with Browser() as browser:
                window = call(INSTALL_WINDOW, seconds)
                for round_number in range(1, rounds + 1):
                    p = measure(browser, server.url + 'flagdemo.html', window + PROGRAM_SETTINGS,
                                seconds)
                    r = measure(browser, server.url + 'reference.html', window, seconds)
                    results['program'].append(p)
                    results['reference'].append(r)
                    print(f"round {round_number}: program {p['fps']:.1f} fps "
                          f"({p['busyMs']:.3f} ms busy a frame), "
                          f"reference {r['fps']:.1f} fps ({r['busyMs']:.3f} ms)", flush=True)
        finally:
            server.shut_down()

    def mean(kind, key):
        return statistics.fmean(x[key] for x in results[kind])

    # Each round's ratio of a program run to the reference run beside it;
    # the median is the figure, as other work on the machine slows single runs.
    ratios = sorted(p['fps'] / r['fps'] for p, r in zip(results['program'], results['reference']))
    print(f"program:   {mean('program', 'fps'):.1f} frames a second, "
          f"{mean('program', 'busyMs'):.3f} ms busy a frame")
    print(f"reference: {mean('reference', 'fps'):.1f} frames a second, "
          f"{mean('reference', 'busyMs'):.3f} ms busy a frame")
    print(f"ratio:     median {statistics.median(ratios):.3f} of "
          f"{', '.join(f'{r:.3f}' for r in ratios)} (goal: at least 0.95)")
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
