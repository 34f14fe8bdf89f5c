"""The page's long run (make soak): 100,000 frames of the program in headless
chromium, paced on message-channel turns, with the instance's WebAssembly
memory and the page's JavaScript heap (after a full collection) read at
frames 2,000, 50,000 and 100,000. Neither may grow after the first reading,
and the last frame must be the 100,000th the page saw, drawn where the
geometry puts it.

Run by ctest (web.soak, label soak), which names the build's folders:
  FLAGDEMO_WEB_BIN      the web build's bin/, with flagdemo.html
  FLAGDEMO_FRAME_CHECK  the native build's flagdemo_frame_check
"""
import base64
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_watch import WATCH_PAGE  # noqa: E402
from browser import READ_FRAME, Browser, BrowserError, call  # noqa: E402
from static_server import start_server  # noqa: E402

FRAMES = 100_000
READINGS = [2_000, 50_000, FRAMES]
LIMIT = 1800
# What a full collection leaves may differ by a few objects of the
# engine's own; a leak of even a small object a frame is far above it.
HEAP_SLACK = 64 * 1024

WATCH = r"""(frames, readings) => {
  const readFrame = """ + READ_FRAME + r""";
  const test = window.flagdemoTest = { calls: 0, readings: {}, frame: null, memory: null };
  // The instance's memory, from the one instantiation of the run.
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async function(...rest) {
    const made = await instantiate.apply(this, rest);
    const instance = made.instance || made;
    test.memory = Object.values(instance.exports).find((v) => v instanceof WebAssembly.Memory);
    return made;
  };
  """ + WATCH_PAGE + r"""({
    pacing: 'message',
    onFrame: (n, gl) => {
      ++test.calls;
      if (readings.includes(n)) {
        gc();
        test.readings[n] = { wasm: test.memory.buffer.byteLength,
                             heap: performance.memory.usedJSHeapSize, calls: test.calls };
      }
      if (n === frames) test.frame = readFrame(gl);
      return n >= frames;
    },
  });
}"""


def main():
    bin_dir = os.environ.get('FLAGDEMO_WEB_BIN')
    frame_check = os.environ.get('FLAGDEMO_FRAME_CHECK')
    if not bin_dir or not frame_check or not os.access(frame_check, os.X_OK):
        print('page_soak: run through ctest in build/web, after the native build', file=sys.stderr)
        return 2
    server = start_server(bin_dir)
    faults = []
    try:
        # gc() for the page, and the heap's size to the byte.
        with Browser(['--js-flags=--expose-gc', '--enable-precise-memory-info']) as browser:
            page = browser.open_page(server.url + 'flagdemo.html', call(WATCH, FRAMES, READINGS))
            status = page.wait_for("document.getElementById('status').dataset.state !== 'running' && "
                                   "document.getElementById('status').dataset.state !== 'loading' && "
                                   "document.getElementById('status').textContent", LIMIT, poll=1)
            test = page.evaluate('window.flagdemoTest')
            uncaught = page.uncaught()
    except BrowserError as error:
        print(f'FAIL: {error}', file=sys.stderr)
        return 1
    finally:
        server.shut_down()

    readings = {int(n): r for n, r in test['readings'].items()}
    for n in READINGS:
        if n in readings:
            r = readings[n]
            print(f"frame {n}: wasm memory {r['wasm']} bytes, JS heap {r['heap']} bytes")
    if status != 'the demo ended normally (exit code 1)Run again':
        faults.append(f'the run ended with "{status}"')
    if uncaught:
        faults.append('uncaught on the console: ' + ' | '.join(uncaught))
    if sorted(readings) != READINGS:
        faults.append(f'readings at frames {sorted(readings)} only')
    else:
        first = readings[READINGS[0]]
        for n in READINGS[1:]:
            r = readings[n]
            if r['wasm'] != first['wasm']:
                faults.append(f"wasm memory grew from {first['wasm']} to {r['wasm']} bytes by frame {n}")
            if r['heap'] > first['heap'] + HEAP_SLACK:
                faults.append(f"JS heap grew from {first['heap']} to {r['heap']} bytes by frame {n}")
            if r['calls'] != n:
                faults.append(f"frame {n} was the page's frame {r['calls']}")
    if test['calls'] != FRAMES:
        faults.append(f"the page saw {test['calls']} frames, not {FRAMES}")
    if not test['frame']:
        faults.append(f'frame {FRAMES} was not read back')
    else:
        with tempfile.TemporaryDirectory(prefix='flagdemo-soak-') as scratch:
            file = os.path.join(scratch, 'frame.rgba')
            with open(file, 'wb') as out:
                out.write(base64.b64decode(test['frame']))
            check = subprocess.run([frame_check, str(FRAMES), file], capture_output=True, text=True)
            print(check.stdout.strip())
            if check.returncode != 0:
                faults.append(f'frame {FRAMES} is not where the geometry puts it:\n'
                              f'{check.stdout}{check.stderr}')
    for fault in faults:
        print(f'FAIL: {fault}', file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
