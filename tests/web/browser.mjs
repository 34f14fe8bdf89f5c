// Debian's chromium, headless, through puppeteer-core: WebGL 2 on
// SwiftShader, since there is no GPU, and nothing fetched from the network.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

function findChromium() {
  if (process.env.FLAGDEMO_CHROMIUM) return process.env.FLAGDEMO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v "$0"', name], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH: run scripts/install-deps, or set FLAGDEMO_CHROMIUM');
}

export async function launchBrowser() {
  const profile = mkdtempSync(path.join(os.tmpdir(), 'flagdemo-chromium-'));
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-renderer-backgrounding',
    '--disable-background-timer-throttling',
    `--user-data-dir=${profile}`,
  ];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    userDataDir: profile,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

// A page at the window's size (a headless window's viewport is smaller than
// its --window-size). setup(argument) (or setup, a script) runs in the page
// before any of its scripts and may set window.flagdemoSettings, which the
// page's shell gives the program's Module.
export async function openPage(browser, url, setup, argument) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  const messages = [];
  page.on('requestfailed', r => messages.push('failed ' + r.url())); page.on('response', r => { if (r.status() >= 400) messages.push('status ' + r.status() + ' ' + r.url()); });
  page.on('console', (message) => messages.push(message.text()));
  page.on('pageerror', (error) => messages.push(String(error)));
  if (typeof setup === "string") await page.evaluateOnNewDocument(setup);
  else if (setup) await page.evaluateOnNewDocument(setup, argument);
  await page.goto(url);
  page.flagdemoMessages = messages;
  return page;
}
