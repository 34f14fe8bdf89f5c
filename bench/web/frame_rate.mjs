// The web build's frame rate beside the limit, in headless chromium: the
// program's page and reference.html, the same flag straight on WebGL 2,
// in alternating runs, both paced on message-channel turns (a headless
// browser's animation frames would cap both alike). Also the time the
// program's page runs per frame (its loop, the scene and the GL layer).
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
const rounds = Number(roundsArg || 3);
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

// Frames and busy milliseconds over the measured window, after a second's
// warm-up.
async function measure(page, read) {
  await sleep(1000);
  const a = await page.evaluate(read);
  const t0 = performance.now();
  await sleep(seconds * 1000);
  const b = await page.evaluate(read);
  const elapsed = (performance.now() - t0) / 1000;
  const frames = b.frames - a.frames;
  return { fps: frames / elapsed, busyMs: (b.busy - a.busy) / frames };
}

const results = { program: [], reference: [] };
try {
  for (let round = 0; round < rounds; ++round) {
    const program = await openPage(browser, url + 'flagdemo.html', () => {
      window.bench = { frames: 0, busy: 0 };
      window.flagdemoSettings = {
        flagdemoFramePacing: 'message',
        flagdemoOnFrame: (n, gl, busy) => {
          window.bench.frames = n;
          window.bench.busy += busy;
        },
      };
    });
    results.program.push(await measure(program, () => window.bench));
    await program.close();
    const reference = await openPage(browser, url + 'reference.html');
    results.reference.push(await measure(reference, () => window.reference));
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
const programFps = mean(results.program, 'fps');
const referenceFps = mean(results.reference, 'fps');
console.log(`program:   ${programFps.toFixed(1)} frames a second, ${mean(results.program, 'busyMs').toFixed(3)} ms busy a frame`);
console.log(`reference: ${referenceFps.toFixed(1)} frames a second, ${mean(results.reference, 'busyMs').toFixed(3)} ms busy a frame`);
console.log(`ratio:     ${(programFps / referenceFps).toFixed(3)} (goal: at least 0.95)`);
