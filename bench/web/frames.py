"""One frame of a page beside the same frame of the native program, for
make bench-web: the page's frame read back before it is presented, the
native program's from flagdemo_frame_runner under a private Xvfb with
Mesa's llvmpipe (as the frame tests and make capture take them), and the
share of pixels where the two differ."""
import base64
import os
import subprocess
import tempfile

import sys

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', '..', 'tests', 'web'))
from browser import READ_FRAME, call  # noqa: E402

WIDTH, HEIGHT = 640, 480
REPO = os.path.join(here, '..', '..')

# The canvas's context in a page's own script: WebGL 2, or the WebGL 1
# that emscripten's legacy GL emulation draws with.
CANVAS_GL = ("(document.getElementById('canvas').getContext('webgl2') || "
             "document.getElementById('canvas').getContext('webgl'))")

# In the page, before its scripts: frame `wanted` as base64 RGBA (bottom row
# first) in window.benchFrame, and the run ended there. The frames are
# watched through the page's own 'flagdemo:frame' event.
KEEP_FRAME = r"""(wanted) => {
  const readFrame = """ + READ_FRAME + r""";
  window.flagdemoSettings = { flagdemoFramePacing: 'message' };
  document.addEventListener('flagdemo:frame', (event) => {
    if (event.detail.frame !== wanted) return;
    window.benchFrame = readFrame(""" + CANVAS_GL + r""");
    event.detail.page.closeWindow();
  });
}"""


def page_frame(browser, url, n, timeout=180):
    """Frame n of the page at url, as RGBA bytes, bottom row first."""
    page = browser.open_page(url, call(KEEP_FRAME, n))
    try:
        return base64.b64decode(page.wait_for('window.benchFrame', timeout, poll=0.25))
    finally:
        page.close()


def native_frame(runner, texture, n):
    """Frame n of the native program (frames 1 and n are dumped), as RGBA
    bytes, bottom row first, as a page's read-back has them."""
    with tempfile.TemporaryDirectory(prefix='flagdemo-native-frame-') as folder:
        subprocess.run([os.path.join(REPO, 'scripts', 'with-display'), '--private', runner,
                        '--texture', texture, '--frames', str(n), '--dump', folder,
                        '--every', str(max(n - 1, 1))],
                       check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(folder, f'frame-{n:06d}.ppm'), 'rb') as f:
            data = f.read()
    # Binary PPM: "P6", width, height, maxval, one whitespace, rows top first.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    rgb = data[at + 1:]
    if fields[0] != b'P6' or (int(fields[1]), int(fields[2])) != (WIDTH, HEIGHT):
        raise RuntimeError(f'frame {n} of {runner} is not a {WIDTH} x {HEIGHT} PPM')
    stride = WIDTH * 3
    rows = [rgb[y * stride:(y + 1) * stride] for y in range(HEIGHT)]
    out = bytearray()
    for row in reversed(rows):
        for x in range(0, stride, 3):
            out += row[x:x + 3] + b'\xff'
    return bytes(out)


def differing_share(a, b):
    """The share of pixels whose RGB differ between two RGBA frames."""
    if len(a) != len(b) or len(a) != WIDTH * HEIGHT * 4:
        raise ValueError('frames of different sizes')
    differ = sum(1 for i in range(0, len(a), 4) if a[i:i + 3] != b[i:i + 3])
    return differ / (WIDTH * HEIGHT)


def write_png(rgba, path):
    """A frame as a PNG, top row first, with ImageMagick's convert."""
    subprocess.run(['convert', '-size', f'{WIDTH}x{HEIGHT}', '-depth', '8', 'rgba:-', '-flip',
                    '-alpha', 'off', '-strip', '-define', 'png:exclude-chunks=date,time', path],
                   input=rgba, check=True)


# reference.html's own hook: frame `wanted` kept as page_frame keeps the
# program's, with benchWindow (frame_rate.py's INSTALL_WINDOW) installed
# first.
KEEP_REFERENCE_FRAME = r"""(wanted) => {
  const readFrame = """ + READ_FRAME + r""";
  window.benchOnFrame = (n, gl) => {
    if (n !== wanted) return false;
    window.benchFrame = readFrame(gl);
    return true;
  };
}"""


def reference_frame(browser, url, n, window, timeout=180):
    """Frame n of reference.html at url (?facing=each, say)."""
    page = browser.open_page(url, window + call(KEEP_REFERENCE_FRAME, n))
    try:
        return base64.b64decode(page.wait_for('window.benchFrame', timeout, poll=0.25))
    finally:
        page.close()
