"""Time to the first frame: the program's page beside one_triangle.html,
the least a WebGL 2 page can do to show one, from the same server, in
alternating rounds, in headless Chromium and in Firefox (which needs an X
display: run under scripts/with-display). Each time is from the start of
the navigation to the first frame finished on the GPU (a pixel read back),
by the page's own clock:

  warm         the page's files in the browser's cache (the bench's server
               lets them be cached), its wasm compiled before (one load
               first, not counted);
  first visit  the cache disabled, so every file is fetched and the wasm
               compiled anew;
  just started a new browser, with a new profile, for each load.

    python3 bench/web/first_frame.py <build/web/bin> [rounds] [--browsers chromium,firefox]
        [--least-program <build/web/least-program>] [--beside <other bin>]

With --least-program, least_program.html in the same rounds: one triangle
drawn by the least program that emscripten builds (bench/web/least_program),
its runtime started and its context made through emscripten's own API. It
is the floor under any page whose program emscripten builds, the program's
among them. With --beside, another build's page (today's main, say).

Prints each setting's times (median and range) and the median of the
rounds' ratios, each page's to the triangle's.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(here, '..', '..', 'tests', 'web'))
from browser import VIEWPORT, Browser, Page, call, firefox  # noqa: E402
from static_server import Handler, start_server  # noqa: E402

PAGE_FILES = ['flagdemo.html', 'flagdemo.js', 'flagdemo.wasm', 'flagdemo.data', 'flagdemo.png']
# The first frame's time, as one_triangle.html takes its own, watched
# through the page's own 'flagdemo:frame' event.
FIRST_FRAME = r"""
document.addEventListener('flagdemo:frame', (event) => {
  if (event.detail.frame !== 1) return;
  const gl = document.getElementById('canvas').getContext('webgl2');
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  window.benchFirstFrame = performance.now();
  event.detail.page.closeWindow();
});
"""
PAGES = [('program', 'flagdemo.html', FIRST_FRAME), ('one triangle', 'one_triangle.html', None)]
BESIDE = ('beside', 'beside/flagdemo.html', FIRST_FRAME)
LEAST = ('least program', 'least-program/least_program.html', None)
LEAST_FILES = ['least_program.html', 'least_program.js', 'least_program.wasm']
SETTINGS = ['warm', 'first visit', 'just started']
# The most the program's page may take, as a share of the triangle's.
BOUND = 1.1


class CachedHandler(Handler):
    """The static server's answers, cacheable: a warm load is served from
    the browser's cache (and its compiled wasm), as from a site that lets
    its files be cached."""

    def send_header(self, keyword, value):
        if keyword == 'Cache-Control':
            value = 'max-age=3600'
        super().send_header(keyword, value)


def open_uncached(browser, url, setup):
    """browser.open_page, with the tab's cache disabled before it navigates."""
    if browser.name == 'chromium':
        browser.driver.switch_to.new_window('tab')
        page = Page(browser)
        page.set_viewport(VIEWPORT['width'], VIEWPORT['height'])
        page.cdp('Network.enable', {})
        page.cdp('Network.setCacheDisabled', {'cacheDisabled': True})
        if setup:
            page.cdp('Page.addScriptToEvaluateOnNewDocument', {'source': setup})
        browser.driver.get(url)
        return page
    context = browser.command('browsingContext.create', {'type': 'tab'})['context']
    from firefox import FirefoxPage
    page = FirefoxPage(browser, context)
    page.set_viewport(VIEWPORT['width'], VIEWPORT['height'])
    browser.command('network.setCacheBehavior', {'cacheBehavior': 'bypass', 'contexts': [context]})
    if setup:
        page.preload = browser.command('script.addPreloadScript', {
            'functionDeclaration': f'() => {{ {setup} }}', 'contexts': [context]})['script']
    browser.command('browsingContext.navigate', {'context': context, 'url': url, 'wait': 'complete'})
    return page


def first_frame(browser, url, setup, uncached=False):
    page = open_uncached(browser, url, setup) if uncached else browser.open_page(url, setup)
    try:
        return page.wait_for('window.benchFirstFrame', 60, poll=0.02)
    finally:
        page.close()


def launch(name):
    return Browser() if name == 'chromium' else firefox()


def measure(name, url, rounds, pages):
    """{setting: {page: [ms, ...]}} for the browser of that name."""
    times = {s: {p: [] for p, _, _ in pages} for s in SETTINGS}
    with launch(name) as browser:
        for _, path, setup in pages:
            first_frame(browser, url + path, setup)
        for round_number in range(rounds):
            # Each round alternates which page goes first.
            order = pages if round_number % 2 == 0 else pages[::-1]
            for page, path, setup in order:
                times['warm'][page].append(first_frame(browser, url + path, setup))
            for page, path, setup in order:
                times['first visit'][page].append(
                    first_frame(browser, url + path, setup, uncached=True))
    for round_number in range(rounds):
        order = pages if round_number % 2 == 0 else pages[::-1]
        for page, path, setup in order:
            with launch(name) as browser:
                times['just started'][page].append(first_frame(browser, url + path, setup))
    return times


def report(name, times):
    for setting in SETTINGS:
        program, triangle = times[setting]['program'], times[setting]['one triangle']
        ratios = sorted(p / t for p, t in zip(program, triangle))
        median = statistics.median(ratios)
        verdict = 'within' if median <= BOUND else 'above'
        print(f"{name}, {setting}: program {statistics.median(program):.0f} ms "
              f"({min(program):.0f}-{max(program):.0f}), one triangle "
              f"{statistics.median(triangle):.0f} ms ({min(triangle):.0f}-{max(triangle):.0f}); "
              f"ratio median {median:.2f} of {', '.join(f'{r:.2f}' for r in ratios)} "
              f"(bound: at most {BOUND}; {verdict} it)", flush=True)
        if 'least program' in times[setting]:
            least = times[setting]['least program']
            floor = statistics.median(sorted(f / t for f, t in zip(least, triangle)))
            above = statistics.median(sorted(p / f for p, f in zip(program, least)))
            print(f"{name}, {setting}: least program {statistics.median(least):.0f} ms "
                  f"({min(least):.0f}-{max(least):.0f}); ratio to the triangle: median "
                  f"{floor:.2f} (the floor for a program emscripten builds); the program's "
                  f"page to it: median {above:.2f}", flush=True)
        if 'beside' in times[setting]:
            beside = times[setting]['beside']
            ratios = sorted(b / p for b, p in zip(beside, program))
            print(f"{name}, {setting}: beside {statistics.median(beside):.0f} ms "
                  f"({min(beside):.0f}-{max(beside):.0f}); beside / program: median "
                  f"{statistics.median(ratios):.2f} of {', '.join(f'{r:.2f}' for r in ratios)}",
                  flush=True)


def main(argv):
    parser = argparse.ArgumentParser(prog='first_frame.py')
    parser.add_argument('bin', help="the web build's bin folder (build/web/bin)")
    parser.add_argument('rounds', nargs='?', type=int, default=5)
    parser.add_argument('--browsers', default='chromium,firefox')
    parser.add_argument('--least-program', help="the folder of least_program.html "
                        "(build/web/least-program), measured in the same rounds")
    parser.add_argument('--beside', help="another build's bin folder, measured in the same rounds")
    args = parser.parse_args(argv[1:])
    if args.rounds < 1:
        print('first_frame.py: rounds must be positive', file=sys.stderr)
        return 2
    for folder in (args.bin, args.beside):
        if folder and not all(os.path.isfile(os.path.join(folder, name)) for name in PAGE_FILES):
            print(f'first_frame.py: {folder} holds no page: build the web preset first',
                  file=sys.stderr)
            return 2
    if args.least_program and not all(os.path.isfile(os.path.join(args.least_program, name))
                                      for name in LEAST_FILES):
        print(f'first_frame.py: {args.least_program} holds no least_program.html: build the '
              'web preset\'s flagdemo_least_program first', file=sys.stderr)
        return 2
    pages = PAGES + ([LEAST] if args.least_program else []) + ([BESIDE] if args.beside else [])
    load_before = os.getloadavg()
    with tempfile.TemporaryDirectory(prefix='flagdemo-first-frame-') as root:
        for name in PAGE_FILES:
            shutil.copyfile(os.path.join(args.bin, name), os.path.join(root, name))
        shutil.copyfile(os.path.join(here, 'one_triangle.html'), os.path.join(root, 'one_triangle.html'))
        if args.least_program:
            shutil.copytree(args.least_program, os.path.join(root, 'least-program'))
        if args.beside:
            os.mkdir(os.path.join(root, 'beside'))
            for name in PAGE_FILES:
                shutil.copyfile(os.path.join(args.beside, name), os.path.join(root, 'beside', name))
        server = start_server(root)
        server.RequestHandlerClass = CachedHandler
        try:
            for name in args.browsers.split(','):
                report(name, measure(name, server.url, args.rounds, pages))
        finally:
            server.shut_down()
    print('load:', ', '.join(f'{x:.2f}' for x in load_before), 'before;',
          ', '.join(f'{x:.2f}' for x in os.getloadavg()), 'after (1, 5, 15 minutes)')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
