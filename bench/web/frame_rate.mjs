// The web build's frame rate beside the limit, in headless chromium: the
// program's page and reference.html, the same flag straight on WebGL 2,
// in alternating runs, both paced on message-channel turns (a headless
// browser's animation frames would cap both alike) and both finishing each
// frame on the GPU before the next, by reading a pixel (or the page would
// only measure how fast it queues commands). Also the time each page runs per frame before that
// wait: for the program, its loop, the scene and the GL layer.
//
//   node bench/web/frame_rate.mjs <build/web/bin> [rounds] [seconds]
import { copyFileSync, cpSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage } from '../../tests/web/browser.mjs';
import { startServer } from '../../tests/web/static_server.mjs';

const [bin, roundsArg, secondsArg] = process.argv.slice(2);
if (!bin) {
  console.error('usage: frame_rate.mjs <build/web/bin> [rounds] [seconds]');
  process.exit(2);
}
const rounds = Number(roundsArg || 5);
const seconds = Number(secondsArg || 5);
const here = path.dirname(fileURLToPath(import.meta.url));

const root = mkdtempSync(path.join(os.tmpdir(), 'flagdemo-bench-'));
for (const name of ['flagdemo.html', 'flagdemo.js', 'flagdemo.wasm', 'flagdemo.data'])
  copyFileSync(path.join(bin, name), path.join(root, name));
cpSync(path.join(bin, 'Data'), path.join(root, 'Data'), { recursive: true });
copyFileSync(path.join(here, 'reference.html'), path.join(root, 'reference.html'));

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const { server, url } = await startServer(root);
const browser = await launchBrowser();

// In each page, before its scripts: window.benchWindow() gives the page a
// function to call once a frame with that frame's busy milliseconds. It
// counts frames by the page's own clock over `span` seconds after a second's
// warm-up, leaves the result in window.benchResult and returns true once
// there is one. (A page that draws back to back starves the DevTools
// protocol, so the driver only collects the result.)
function installWindow(span) {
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
}

// The program's page, finishing each frame as reference.html does.
function programSettings() {
  const measured = window.benchWindow();
  const pixel = new Uint8Array(4);
  window.flagdemoSettings = {
    flagdemoFramePacing: 'message',
    flagdemoOnFrame: (n, gl, busy) => {
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      return measured(busy);
    },
  };
}

async function measure(page) {
  await page.waitForFunction(() => window.benchResult, { polling: 250, timeout: (seconds + 60) * 1000 });
  return page.evaluate(() => window.benchResult);
}

const results = { program: [], reference: [] };
try {
  for (let round = 0; round < rounds; ++round) {
    const program = await openPage(browser, url + 'flagdemo.html',
                                   `(${installWindow})(${seconds}); (${programSettings})();`);
    results.program.push(await measure(program));
    await program.close();
    const reference = await openPage(browser, url + 'reference.html', `(${installWindow})(${seconds});`);
    results.reference.push(await measure(reference));
    await reference.close();
    const p = results.program.at(-1), r = results.reference.at(-1);
    console.log(`round ${round + 1}: program ${p.fps.toFixed(1)} fps (${p.busyMs.toFixed(3)} ms busy a frame), ` +
                `reference ${r.fps.toFixed(1)} fps (${r.busyMs.toFixed(3)} ms)`);
  }
} finally {
  await browser.close();
  server.close();
  rmSync(root, { recursive: true, force: true });
}

const mean = (list, key) => list.reduce((sum, x) => sum + x[key], 0) / list.length;
// Each round's ratio of a program run to the reference run beside it; the
// median is the figure, as other work on the machine slows single runs.
const ratios = results.program.map((p, i) => p.fps / results.reference[i].fps).sort((a, b) => a - b);
const median = ratios.length % 2 ? ratios[(ratios.length - 1) / 2]
  : (ratios[ratios.length / 2 - 1] + ratios[ratios.length / 2]) / 2;
console.log(`program:   ${mean(results.program, 'fps').toFixed(1)} frames a second, ` +
            `${mean(results.program, 'busyMs').toFixed(3)} ms busy a frame`);
console.log(`reference: ${mean(results.reference, 'fps').toFixed(1)} frames a second, ` +
            `${mean(results.reference, 'busyMs').toFixed(3)} ms busy a frame`);
console.log(`ratio:     median ${median.toFixed(3)} of ${ratios.map((r) => r.toFixed(3)).join(', ')} (goal: at least 0.95)`);
