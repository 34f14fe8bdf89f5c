// The web build in a real browser: Debian's chromium, headless, WebGL 2 on
// SwiftShader. One browser, a fresh page for each run of the program.
//
// Runs that count frames pace them on message-channel turns: a headless
// browser's animation frames are slow, and in some modes never come.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, openPage } from './browser.mjs';
import { startServer } from './static_server.mjs';

const bin = process.env.FLAGDEMO_WEB_BIN;
const frameCheck = process.env.FLAGDEMO_FRAME_CHECK;
const nativeTranscript = process.env.FLAGDEMO_NATIVE_GL_TRANSCRIPT;
const kTitle = "Dravenic's GL Code Tutorial ... Kelvo '99... ported by quorbel :P";
const kRunLimit = 60000;

let server, url, browser, scratch;

before(async () => {
  assert.ok(bin && frameCheck && nativeTranscript, 'run through ctest in build/web');
  ({ server, url } = await startServer(bin));
  url += 'flagdemo.html';
  browser = await launchBrowser();
  scratch = mkdtempSync(path.join(os.tmpdir(), 'flagdemo-web-test-'));
});

after(async () => {
  await browser?.close();
  server?.close();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);

async function waitForEnd(page) {
  await page.waitForFunction(
    () => /^(ended|stopped)/.test(document.getElementById('status').textContent),
    { timeout: kRunLimit });
  return statusText(page);
}

// In the page: keeps the frames asked for as base64 RGBA (bottom row first)
// and ends the run after the last of them.
function keepFrames(wanted) {
  window.flagdemoTest = { frames: {}, seen: 0 };
  window.flagdemoSettings = {
    flagdemoFramePacing: 'message',
    flagdemoOnFrame: (n, gl) => {
      window.flagdemoTest.seen = n;
      // The window as it stands while the program runs.
      if (n === 1) {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        window.flagdemoTest.layout = {
          width: canvas.width, height: canvas.height, left: box.left, top: box.top,
          shownWidth: box.width, shownHeight: box.height,
          visibility: getComputedStyle(canvas).visibility,
          background: getComputedStyle(document.body).backgroundColor,
        };
      }
      if (wanted.includes(n)) {
        const pixels = new Uint8Array(gl.drawingBufferWidth * gl.drawingBufferHeight * 4);
        gl.readPixels(0, 0, gl.drawingBufferWidth, gl.drawingBufferHeight, gl.RGBA,
                      gl.UNSIGNED_BYTE, pixels);
        let text = '';
        for (let i = 0; i < pixels.length; i += 0x8000)
          text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
        window.flagdemoTest.frames[n] = btoa(text);
      }
      return wanted.length > 0 && n >= wanted[wanted.length - 1];
    },
  };
}

test('the page shows the program: its title, the 640 x 480 canvas at the top left, frames 1 and 1801 where the geometry puts them', async () => {
  const page = await openPage(browser, url, keepFrames, [1, 1801]);
  const status = await waitForEnd(page);
  assert.equal(await page.title(), kTitle);
  const layout = await page.evaluate(() => window.flagdemoTest.layout);
  assert.deepEqual(layout, {
    width: 640, height: 480, left: 0, top: 0, shownWidth: 640, shownHeight: 480,
    visibility: 'visible', background: 'rgb(0, 0, 0)',
  });
  // The observer's WM_CLOSE takes the program's own way out, and the
  // window goes with the run.
  assert.match(status, /^ended, exit code 1/);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).visibility),
               'hidden');
  const frames = await page.evaluate(() => window.flagdemoTest.frames);
  for (const n of [1, 1801]) {
    assert.ok(frames[n], `frame ${n} was not presented`);
    const file = path.join(scratch, `frame-${n}.rgba`);
    writeFileSync(file, Buffer.from(frames[n], 'base64'));
    try {
      console.log(execFileSync(frameCheck, [String(n), file], { encoding: 'utf8' }).trim());
    } catch (error) {
      assert.fail(`frame ${n}:\n${error.stdout}${error.stderr}`);
    }
  }
  await page.close();
});

test('Escape ends the run with exit code 1 shown on the page, and a first key asks for full screen', async () => {
  const page = await openPage(browser, url, keepFrames, []);
  await page.waitForFunction(() => window.flagdemoTest.seen >= 3, { timeout: kRunLimit });
  await page.keyboard.press('KeyA');
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 })
    .catch(() => {});
  const fullscreen = await page.evaluate(() => document.fullscreenElement?.id ?? null);
  // Held down: a press whose down and up both come between two frames has
  // no effect, as the program reads the key after each frame.
  await page.keyboard.down('Escape');
  const status = await waitForEnd(page);
  await page.keyboard.up('Escape');
  assert.equal(status, 'ended, exit code 1Run again');
  assert.equal(fullscreen, 'canvas', 'the first key did not take the canvas full screen');
  // The teardown's ChangeDisplaySettingsA(NULL, 0) left full screen.
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 10000 });
  await page.close();
});

test('a missing texture ends the run with exit code 1, the reason on the page and no frame', async () => {
  const page = await openPage(browser, url, () => {
    window.flagdemoTest = { seen: 0 };
    window.flagdemoSettings = {
      flagdemoFramePacing: 'message',
      flagdemoOnFrame: (n) => { window.flagdemoTest.seen = n; },
      // Once the data file is in place and just before main() runs.
      monitorRunDependencies: (left) => {
        if (left === 0 && FS.analyzePath('/Data/quall.bmp').exists) FS.unlink('/Data/quall.bmp');
      },
    };
  });
  const status = await waitForEnd(page);
  assert.equal(status,
    'ended, exit code 1: flagdemo: Data/quall.bmp: cannot open file (No such file or directory)Run again');
  const shown = await page.evaluate(() => ({
    frames: window.flagdemoTest.seen,
    visibility: getComputedStyle(document.getElementById('canvas')).visibility,
  }));
  assert.deepEqual(shown, { frames: 0, visibility: 'hidden' });
  await page.close();
});

test('without WebGL 2 the program says so in an in-page box and ends once it is dismissed', async () => {
  const page = await openPage(browser, url, () => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  await page.waitForSelector('dialog[open]', { timeout: kRunLimit });
  const box = await page.evaluate(() => {
    const dialog = document.querySelector('dialog[open]');
    return { caption: dialog.querySelector('h1').textContent, text: dialog.querySelector('p').textContent,
             status: document.getElementById('status').textContent };
  });
  // Modal: the run waits inside MessageBoxA.
  assert.deepEqual(box, { caption: 'Error', text: "Can't Create A GL Rendering Context.", status: '' });
  await page.click('dialog[open] button');
  // The creation failed, so the quit message was waiting: no frame, code 1.
  assert.equal(await waitForEnd(page), 'ended, exit code 1Run again');
  assert.equal(await page.$('dialog'), null);
  await page.close();
});

test("set-up and frames 1 to 5 make the native program's GL calls, bit for bit", async () => {
  const page = await openPage(browser, url, () => {
    window.flagdemoSettings = {
      flagdemoFramePacing: 'message',
      flagdemoRecordGlFrames: 5,
      flagdemoOnGlTranscript: (text) => { window.flagdemoTranscript = text; },
      flagdemoOnFrame: (n) => n >= 5,
    };
  });
  await waitForEnd(page);
  const web = await page.evaluate(() => window.flagdemoTranscript);
  await page.close();
  const native = execFileSync(nativeTranscript, ['5'], {
    cwd: bin, encoding: 'utf8', maxBuffer: 64 << 20,
  });
  assert.ok(web, 'the page delivered no transcript');
  const webLines = web.split('\n');
  const nativeLines = native.split('\n');
  // 5 frames of 1936 quads, 8 calls a quad, and their set-up.
  assert.ok(nativeLines.length > 5 * 1936 * 8, `only ${nativeLines.length} native calls`);
  const first = webLines.findIndex((line, i) => line !== nativeLines[i]);
  if (first >= 0 || webLines.length !== nativeLines.length)
    assert.fail(`GL call ${first + 1} differs:\n  web:    ${webLines[first]}\n  native: ${nativeLines[first]}\n` +
                `(${webLines.length} web lines, ${nativeLines.length} native)`);
});
