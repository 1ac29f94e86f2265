// Measures the web page in Debian's chromium, headless: the page's size
// (every file of the built page: html, script and wasm, and the manifest,
// icons and service worker of the app, as built and as brotli compressed),
// the bytes a first visit transfers (the page and its worker keeping the
// files, compressed as tools/serve-web.mjs sends them), the time from navigation to
// the first frame on the canvas (the median of LOADS=5 loads, each in a fresh
// profile), the CPU the page uses while the title screen waits for a key
// (twice IDLE_SECONDS=10, beside an empty page's), and the time from a key to
// the frame showing it.
//
//   node bench/web-bench.mjs [BUILD-WEB FOLDER]
//
// Needs the page built (bash tools/setup.sh web, or its build step) and the
// web tests' packages installed (cd tests/web && npm ci).

import { existsSync, readFileSync, statSync } from 'node:fs';
import { cpus } from 'node:os';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { servePage } from '../tools/serve-web.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
const require = createRequire(join(here, '../tests/web/package.json'));
const { chromium } = require('playwright-core');
const { findChromium, viewport } = await import('../tests/web/harness.mjs');

const folder = resolve(process.argv[2] || join(here, '../build-web'));
const loads = Number(process.env.LOADS || 5);
const idleSeconds = Number(process.env.IDLE_SECONDS || 10);

const files = readFileSync(join(folder, 'page-files.txt'), 'utf8').trim().split('\n');
const sizes = Object.fromEntries(files.map((name) => [name, statSync(join(folder, name)).size]));
const total = files.reduce((sum, name) => sum + sizes[name], 0);
const compressedSize = (name) => (existsSync(join(folder, name + '.br')) ? statSync(join(folder, name + '.br')).size : sizes[name]);
const compressedTotal = files.reduce((sum, name) => sum + compressedSize(name), 0);

const server = await servePage(folder, 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic'],
});

async function freshPage() {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  return { context, page };
}

const firstFrames = [];
const transfers = [];
for (let i = 0; i < loads; i++) {
  const { context, page } = await freshPage();
  const sentBefore = server.transferred();
  await page.goto(url);
  await page.waitForFunction(() => window.PacewardPage && PacewardPage.stats.frames > 0);
  // performance.now() counts from the start of the navigation.
  firstFrames.push(await page.evaluate(() => PacewardPage.stats.firstFrameAt));
  // The first visit is over once the worker has kept the page's files.
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 15000 });
  await page.waitForTimeout(300);
  transfers.push(server.transferred() - sentBefore);
  await context.close();
}
firstFrames.sort((a, b) => a - b);
transfers.sort((a, b) => a - b);

const system = await browser.newBrowserCDPSession();
const processTimes = async () => (await system.send('SystemInfo.getProcessInfo')).processInfo;
const cpuOf = (list, type) => list.filter((p) => p.type === type).reduce((sum, p) => sum + p.cpuTime, 0);
const percent = (seconds) => (seconds / idleSeconds) * 100;

// What an empty page's renderer costs in this browser, to set the page's
// figure against.
const empty = await freshPage();
await empty.page.goto('about:blank');
await empty.page.waitForTimeout(1000);
const emptyBefore = await processTimes();
await new Promise((done) => setTimeout(done, idleSeconds * 1000));
const emptyPercent = percent(cpuOf(await processTimes(), 'renderer') - cpuOf(emptyBefore, 'renderer'));
await empty.context.close();

// The wait: CPU time of each of chromium's processes over the idle time.
const { context, page } = await freshPage();
await page.goto(url);
await page.waitForFunction(() => window.PacewardPage && PacewardPage.idle());
await page.waitForTimeout(1000);  // let the page settle before measuring
const framesBefore = await page.evaluate(() => PacewardPage.stats.frames);
const before = await processTimes();
await new Promise((done) => setTimeout(done, idleSeconds * 1000));
const after = await processTimes();
// Then the page's main thread alone, over as long again (its metrics cost
// the renderer some CPU of their own, so they are not read above).
const pageSession = await context.newCDPSession(page);
await pageSession.send('Performance.enable');
const taskTime = async () => (await pageSession.send('Performance.getMetrics')).metrics
  .find((m) => m.name === 'TaskDuration').value;
const tasksBefore = await taskTime();
await new Promise((done) => setTimeout(done, idleSeconds * 1000));
const tasksAfter = await taskTime();
const framesAfter = await page.evaluate(() => PacewardPage.stats.frames);
// A key ends the title screen's wait: time from the key's event to the
// menu on the canvas.
await page.evaluate(() => document.addEventListener('keydown', (event) => {
  window.keyAt = event.timeStamp;
}, { once: true, capture: true }));
await page.keyboard.press(' ');
await page.waitForFunction((before) => PacewardPage.stats.frames > before, framesAfter);
const keyToFrame = await page.evaluate(() => PacewardPage.stats.lastFrameAt - window.keyAt);
const rendererPercent = percent(cpuOf(after, 'renderer') - cpuOf(before, 'renderer'));
const allPercent = percent(after.reduce((s, p) => s + p.cpuTime, 0) - before.reduce((s, p) => s + p.cpuTime, 0));
const mainThreadPercent = percent(tasksAfter - tasksBefore);
await browser.close();
server.close();

const version = browser.version();
console.log(`machine         ${cpus()[0].model}, ${cpus().length} cores; chromium ${version}, headless`);
console.log(`page size       ${(total / 1024).toFixed(1)} KiB as built, ${(compressedTotal / 1024).toFixed(1)} KiB ` +
  'as brotli (' + files.map((f) => `${f} ${sizes[f]} / ${compressedSize(f)}`).join(', ') + ' bytes)');
console.log(`first visit     ${(transfers[Math.floor((loads - 1) / 2)] / 1000).toFixed(1)} KB transferred, headers and all, ` +
  `median of ${loads} (${transfers[0]} to ${transfers[loads - 1]} bytes; target <= 250 KB; paceward.wasm ` +
  `${(sizes['paceward.wasm'] / 1000).toFixed(1)} KB, target <= 450 KB)`);
console.log(`first frame     ${firstFrames[Math.floor((loads - 1) / 2)].toFixed(1)} ms after navigation, ` +
  `median of ${loads} (${firstFrames[0].toFixed(1)} to ${firstFrames[loads - 1].toFixed(1)}; target <= 150)`);
console.log(`idle CPU        page's renderer ${rendererPercent.toFixed(3)} % of a core over ${idleSeconds} s ` +
  `(its main thread ${mainThreadPercent.toFixed(3)} %; all of chromium ${allPercent.toFixed(3)} %; target <= 1)`);
console.log(`                an empty page's renderer ${emptyPercent.toFixed(3)} % (read in steps of 10 ms of CPU)`);
console.log(`frames drawn    ${framesAfter - framesBefore} while waiting`);
console.log(`key to frame    ${keyToFrame.toFixed(1)} ms from the key's event to the menu on the canvas`);
