// The unpacked web package as a visitor sees it: the folder served as
// static files on 127.0.0.1, flagdemo.html opened in the web tests' headless
// browser, the program's frames coming, and Escape ending the run with exit
// code 1 shown on the page.
//
//   node web_package_run.mjs FOLDER
import { launchBrowser, openPage } from '../web/browser.mjs';
import { startServer } from '../web/static_server.mjs';

const kTitle = "Dravenic's GL Code Tutorial ... Kelvo '99... ported by quorbel :P";
const kLimit = 60000;

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node web_package_run.mjs FOLDER');
  process.exit(2);
}

// Counts frames; a program that could not read Data/quall.bmp from
// flagdemo.data would end before its first.
function countFrames() {
  window.flagdemoTest = { seen: 0 };
  window.flagdemoSettings = {
    flagdemoFramePacing: 'message',
    flagdemoOnFrame: (n) => {
      window.flagdemoTest.seen = n;
      return false;
    },
  };
}

const { server, url } = await startServer(folder);
const browser = await launchBrowser();
let failure = null;
try {
  const page = await openPage(browser, url + 'flagdemo.html', countFrames);
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  try {
    await page.waitForFunction(() => window.flagdemoTest.seen >= 3, { timeout: kLimit });
  } catch {
    throw new Error(`no frames; the page says "${await status()}"; ${page.flagdemoMessages.join(' | ')}`);
  }
  const title = await page.title();
  if (title !== kTitle) throw new Error(`the page is titled "${title}"`);
  console.log(`-- ${url}flagdemo.html: ${await page.evaluate(() => window.flagdemoTest.seen)} frames drawn`);
  // Held down: the program reads the key after each frame.
  await page.keyboard.down('Escape');
  await page.waitForFunction(() => /^(ended|stopped)/.test(document.getElementById('status').textContent),
                             { timeout: kLimit });
  await page.keyboard.up('Escape');
  const ended = await status();
  if (!ended.startsWith('ended, exit code 1Run again')) throw new Error(`after Escape the page says "${ended}"`);
  const failed = page.flagdemoMessages.filter((m) => /^(failed|status) /.test(m));
  if (failed.length) throw new Error(`requests failed: ${failed.join(' | ')}`);
  console.log('-- Escape ended it with exit code 1');
} catch (error) {
  failure = error;
} finally {
  await browser.close();
  server.close();
}
if (failure) {
  console.error(`FAIL: ${failure.message}`);
  process.exit(1);
}
