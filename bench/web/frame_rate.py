"""The web build's frame rate beside the limit, in headless chromium: the
program's page and reference.html, the least a WebGL 2 page can do to draw
the flag, in alternating runs, all paced on message-channel turns
(a headless browser's animation frames would cap them alike) and all
finishing each frame on the GPU before the next, by reading a pixel (or a
page would only measure how fast it queues commands). Also the time each
page runs per frame before that wait: for the program, its loop, the scene
and the GL layer.

The bound is against reference.html?facing=each, a page written by hand to
draw the program's pictures: each quad's facing found on the CPU, the
filled quads' triangles and the outlined quads' edges sent when a facing
changes, the wave moved on the GPU, two indexed draws; its frames are the
page's, pixel for pixel. Beside it, reference.html, the least a page can
do to draw the flag (the whole flag one way, the outlines the lattice's
distinct edges), and reference.html?edges=each, which outlines each quad as
GL does (docs/performance.md). For each page the bench says where a frame's
time goes: the page's own work before it presents (for the program its
wasm and the JavaScript to WebGL; for a reference its JavaScript), the
WebGL calls within it, the wait for the GPU to finish the frame and the
time between frames.

    python3 bench/web/frame_rate.py <build/web/bin> [rounds] [seconds] [--beside <other bin>]
        [--legacy-gl <build/web/legacy-gl>] [--native-runner <flagdemo_frame_runner>]
        [--pictures <folder>]

Beside the program's page, the same page with its "Look inside" panel open
(which records a pair of frames every 100 ms); with --beside, also another build's page
(today's main, say) in the same rounds, for a change's cost side by side.

With --legacy-gl, the same program over emscripten's own legacy GL
emulation (bench/web/legacy_gl) in the same rounds; with --native-runner,
frame 1801 of the page and of that build beside the native program's (the
share of pixels that differ), and with --pictures each of those frames as
a PNG.

The reference reads the program's picture from the build, beside bin/
(page-data/Data/quall.bmp), as the page has it inside flagdemo.data.
"""
import argparse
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
import frames  # noqa: E402

# In each page, before its scripts: window.benchWindow() gives the page a
# function to call once a frame with that frame's busy milliseconds. It
# counts frames by the page's own clock over `span` seconds after a second's
# warm-up, leaves the result in window.benchResult and returns true once
# there is one. (A page that draws back to back starves the DevTools
# protocol, so the driver only collects the result.)
INSTALL_WINDOW = r"""(span) => {
  // Where a frame's time goes: each WebGL call is timed (what the page
  // spends submitting work to the GPU process), the one read-back apart
  // (the wait for the GPU to finish the frame); with the draws and the
  // bytes sent into buffers, per frame.
  const gpu = window.benchGpu = { webglMs: 0, waitMs: 0, calls: 0, draws: 0, uploadBytes: 0 };
  // WebGL 1 too: emscripten's legacy GL emulation draws with it.
  for (const proto of [WebGL2RenderingContext.prototype, WebGLRenderingContext.prototype])
  for (const name of Object.getOwnPropertyNames(proto)) {
    const descriptor = Object.getOwnPropertyDescriptor(proto, name);
    if (typeof descriptor.value !== 'function' || name === 'constructor') continue;
    const call = descriptor.value;
    const draw = name.startsWith('draw');
    const upload = name === 'bufferData' || name === 'bufferSubData';
    proto[name] = name === 'readPixels' ? function(...args) {
      const begun = performance.now();
      const result = call.apply(this, args);
      gpu.waitMs += performance.now() - begun;
      return result;
    } : function(...args) {
      const begun = performance.now();
      const result = call.apply(this, args);
      gpu.webglMs += performance.now() - begun;
      ++gpu.calls;
      if (draw) ++gpu.draws;
      if (upload) {
        const data = args[name === 'bufferData' ? 1 : 2];
        const length = name === 'bufferSubData' && args.length > 4 ? args[4] : undefined;
        if (data && data.BYTES_PER_ELEMENT)
          gpu.uploadBytes += (length !== undefined ? length : data.length - (args[3] || 0)) *
                             data.BYTES_PER_ELEMENT;
        else if (data && data.byteLength !== undefined) gpu.uploadBytes += data.byteLength;
      }
      return result;
    };
  }
  window.benchWindow = () => {
    let frames = 0, busy = 0, first = 0, start = 0, startFrames = 0, startBusy = 0, from = null;
    return (frameBusy) => {
      const now = performance.now();
      ++frames;
      busy += frameBusy;
      if (!first) first = now;
      if (!start && now - first >= 1000) {
        start = now;
        startFrames = frames;
        startBusy = busy;
        from = Object.assign({}, gpu);
      } else if (start && !window.benchResult && now - start >= span * 1000) {
        const counted = frames - startFrames;
        const per = (name) => (gpu[name] - from[name]) / counted;
        window.benchResult = {
          fps: counted / ((now - start) / 1000), busyMs: (busy - startBusy) / counted,
          webglMs: per('webglMs'), waitMs: per('waitMs'), calls: per('calls'),
          draws: per('draws'), uploadBytes: per('uploadBytes'),
        };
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
    const gl = """ + frames.CANVAS_GL + r""";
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
LEGACY = 'emscripten legacy GL'
# The frame whose pixels are compared with the native program's: the far
# side in view, which the program outlines.
COMPARED_FRAME = 1801
SAME = 'same pictures'
# The share of the same-pictures page's frame rate that the program's page
# must reach.
BOUND = 1.0


def measure(browser, url, setup, seconds):
    page = browser.open_page(url, setup)
    try:
        return page.wait_for('window.benchResult', seconds + 60, poll=0.25)
    finally:
        page.close()


def compare_frames(browser, url, pages, runner, texture, pictures):
    """Frame COMPARED_FRAME of the program's page (and of the legacy GL
    build's) beside the native program's: the share of pixels that
    differ, and each frame as a picture when asked."""
    native = frames.native_frame(runner, texture, COMPARED_FRAME)
    shown = [('native', None), ('program', 'flagdemo.html')] + \
        [(name, path) for name, path in pages if name == LEGACY]
    for name, path in shown:
        frame = native if path is None else frames.page_frame(browser, url + path, COMPARED_FRAME)
        if path is not None:
            share = frames.differing_share(frame, native)
            print(f"frame {COMPARED_FRAME}, {name}: {share * 100:.2f} % of the pixels differ "
                  f"from the native program's", flush=True)
        if pictures:
            os.makedirs(pictures, exist_ok=True)
            frames.write_png(frame, os.path.join(
                pictures, f"frame-{COMPARED_FRAME}-{name.replace(' ', '-')}.png"))


def main(argv):
    parser = argparse.ArgumentParser(prog='frame_rate.py')
    parser.add_argument('bin', help="the web build's bin folder (build/web/bin)")
    parser.add_argument('rounds', nargs='?', type=int, default=5)
    parser.add_argument('seconds', nargs='?', type=float, default=5)
    parser.add_argument('--beside', help="another build's bin folder, measured in the same rounds")
    parser.add_argument('--legacy-gl', help='the page over emscripten\'s legacy GL emulation '
                        '(build/web/legacy-gl), measured in the same rounds')
    parser.add_argument('--native-runner', help='flagdemo_frame_runner of the native build: '
                        'frame 1801 of each page compared with the native program\'s')
    parser.add_argument('--pictures', help='where to write frame 1801 of each page as PNG')
    args = parser.parse_args(argv[1:])
    bin_dir, rounds, seconds, beside, legacy = (args.bin, args.rounds, args.seconds, args.beside,
                                                args.legacy_gl)
    if rounds < 1 or seconds <= 0:
        print('frame_rate.py: rounds and seconds must be positive', file=sys.stderr)
        return 2

    texture = os.path.join(bin_dir, TEXTURE)
    if not os.path.isfile(texture):
        print(f'frame_rate.py: no {texture}: build the web preset first', file=sys.stderr)
        return 2

    for other in (beside, legacy):
        if other and not all(os.path.isfile(os.path.join(other, name)) for name in PAGE_FILES):
            print(f'frame_rate.py: {other} holds no page', file=sys.stderr)
            return 2

    pages = [('program', 'flagdemo.html'), (SAME, 'reference.html?facing=each'),
             ('reference', 'reference.html'),
             ("each quad's edges", 'reference.html?edges=each'),
             ('Look inside open', 'flagdemo.html')]
    if beside:
        pages.append(('beside', 'beside/flagdemo.html'))
    if legacy:
        pages.append((LEGACY, 'legacy-gl/flagdemo.html'))
    results = {name: [] for name, _ in pages}
    load_before = os.getloadavg()
    with tempfile.TemporaryDirectory(prefix='flagdemo-bench-') as root:
        for name in PAGE_FILES:
            shutil.copyfile(os.path.join(bin_dir, name), os.path.join(root, name))
        shutil.copyfile(os.path.join(here, 'reference.html'), os.path.join(root, 'reference.html'))
        for folder, source in (('beside', beside), ('legacy-gl', legacy)):
            if not source:
                continue
            os.mkdir(os.path.join(root, folder))
            for name in PAGE_FILES:
                shutil.copyfile(os.path.join(source, name), os.path.join(root, folder, name))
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
                if args.native_runner:
                    compare_frames(browser, server.url, pages, args.native_runner, texture,
                                   args.pictures)
        finally:
            server.shut_down()

    for name, _ in pages:
        mean = {key: statistics.fmean(x[key] for x in results[name]) for key in results[name][0]}
        print(f"{name + ':':22}{mean['fps']:.1f} frames a second (mean), {mean['busyMs']:.3f} ms "
              f"busy a frame")
        # The program's busy time is its wasm (loop, scene, GL layer) and the
        # JavaScript between it and WebGL; a reference's is its JavaScript.
        # What is left of a frame: the event loop's turn to the next frame,
        # and for the program ASYNCIFY's unwinding out of SwapBuffers.
        gap = statistics.fmean(1000 / x['fps'] - x['busyMs'] - x['waitMs'] for x in results[name])
        print(f"{'':22}of which WebGL calls {mean['webglMs']:.3f} ms and the rest "
              f"{mean['busyMs'] - mean['webglMs']:.3f} ms; then the wait for the GPU "
              f"{mean['waitMs']:.3f} ms and {gap:.3f} ms between frames")
        print(f"{'':22}{mean['calls']:.1f} WebGL calls, {mean['draws']:.2f} draws and "
              f"{mean['uploadBytes'] / 1024:.1f} KiB into buffers a frame")
    # Each round's ratio of the program's run to the reference's beside it;
    # the median is the figure, as other work on the machine slows single runs.
    for name, _ in pages[1:]:
        if name in ('Look inside open', 'beside', LEGACY):
            # The other way round: that page's rate as a share of the program's.
            ratios = sorted(r['fps'] / p['fps'] for p, r in zip(results['program'], results[name]))
            label = f"{name} / program"
        else:
            ratios = sorted(p['fps'] / r['fps'] for p, r in zip(results['program'], results[name]))
            label = f"ratio to {name}"
        median = statistics.median(ratios)
        verdict = f" (bound: at least {BOUND}; {'within' if median >= BOUND else 'below'} it)"
        print(f"{label}: median {median:.3f} of {', '.join(f'{r:.3f}' for r in ratios)}"
              + (verdict if name == SAME else ''))
    # The machine's load beside the figures: other work moves every page.
    print('load:', ', '.join(f'{x:.2f}' for x in load_before), 'before;',
          ', '.join(f'{x:.2f}' for x in os.getloadavg()), 'after (1, 5, 15 minutes)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
