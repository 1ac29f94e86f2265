// The web page in a real browser: Debian's chromium, headless.

// Names of the page's own, read in page.evaluate:
/* global storeWatch, keptForBrowser, abort */

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import {
  aboveMenuRows, belowMenuRows, compareCanvas, decodeIndexedPng, menuPoint, menuShownIn, mouseLine, nativeBinary,
  openPage, pagePoint, playInPage, runNative, scriptOf, settled, sourceDir, startBrowser, viewport,
} from './harness.mjs';
import { keyCases } from './key-cases.mjs';

const casesDir = join(sourceDir, 'tests/e2e/cases');

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

// Plays the script in the page and under the headless host; at every shot
// the canvas must show the headless snapshot, pixel for pixel, and the page
// must have sounded as many bells.
async function expectSameScreens(script, { query = '', args = [], files = {}, skipRows = {} } = {}) {
  const native = runNative(script, args, files);
  const { page, context, problems } = await openPage(session, query);
  try {
    for (const [name, bytes] of Object.entries(files)) await openFromComputer(page, name, bytes);
    const shots = [];
    await playInPage(page, script, async (name) => {
      const result = await compareCanvas(page, native.shot(name), skipRows[name]);
      assert.equal(result.differing, 0, `shot ${name}: ${JSON.stringify(result)}`);
      assert.equal(await page.evaluate(() => PacewardPage.stats.bells), native.bells(name), `bells at shot ${name}`);
      shots.push(name);
    });
    assert.ok(shots.length > 0);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
    native.remove();
  }
}

// Opens a file through the page's file chooser; the page's message after it.
async function openFromComputer(page, name, bytes) {
  await page.evaluate(() => { document.getElementById('message').textContent = ''; });
  await page.locator('#choose-file').setInputFiles({ name, mimeType: 'application/octet-stream',
    buffer: Buffer.from(bytes) });
  await page.waitForFunction(() => document.getElementById('message').textContent !== '');
  await settled(page);
  return page.locator('#message').textContent();
}

const toMenu = ['shot title', 'key Space', 'shot menu'];
const workedExample = ['type A', 'type 87', 'key Enter',
  'type t', 'key Enter', 'type 3', 'key Enter', 'type 15', 'key Enter',
  'type 5.2', 'key Enter', 'type 40', 'key Enter', 'type 30', 'key Enter'];
const workedExampleLine = 'T, 3  15 87 5.2  40  30 \r\n';

describe('the page shows what the headless host shows', () => {
  test('title and menu in 16 colours, a click on the menu choosing run entry', () =>
    expectSameScreens(scriptOf([...toMenu, mouseLine(menuPoint('A'), 0), 'shot bar', mouseLine(menuPoint('A'), 1),
      mouseLine(menuPoint('A'), 0), 'shot year-prompt'])));

  test('the two-colour adapter, keys typed into a prompt and edited', () =>
    expectSameScreens(scriptOf([...toMenu, 'type a', 'shot year-prompt', 'type 8x7', 'key Left Backspace',
      'shot edited', 'key Home Del End', 'shot moved', 'key Tab', 'type 7 7', 'key Ctrl+Left Left Ctrl+End',
      'shot cut', 'key Ctrl+Right Ins', 'type 1', 'shot inserted', 'key Esc', 'type 87', 'key Enter', 'shot kind']),
    { query: '?adapter=cga', args: ['--adapter', 'cga'] }));

  // The folder's name and free space are the host's own: those two rows differ.
  test('a missing year: the file-not-found screen, then a new year started', () =>
    expectSameScreens(scriptOf([...toMenu, 'type Y', 'type 99', 'key Enter', 'shot not-found', 'type N',
      'shot new-year', 'type 99', 'key Enter', 'shot kind']), { skipRows: { 'not-found': [13, 14] } }));

  test('without a mouse driver the click does nothing and keys still work', () =>
    expectSameScreens(scriptOf([...toMenu, mouseLine(menuPoint('A'), 1), mouseLine(menuPoint('A'), 0),
      'shot still-menu', 'type A', 'shot year-prompt']), { query: '?mouse=no', args: ['--no-mouse'] }));

});

// Cases where a page in real time cannot do what the script does, and why.
const knownDifferences = {};

// The screen cases of the end-to-end tests, played in the page: every one
// that does not set the clock.
describe('the screen cases, played in the page', () => {
  for (const name of readdirSync(casesDir).sort()) {
    const folder = join(casesDir, name);
    if (!existsSync(join(folder, 'script'))) continue;
    const script = readFileSync(join(folder, 'script'), 'utf8');
    if (/^\s*clock\b/m.test(script)) continue;
    const args = existsSync(join(folder, 'args')) ? readFileSync(join(folder, 'args'), 'utf8').trim().split(/\s+/) : [];
    const query = new URLSearchParams();
    if (args.includes('cga')) query.set('adapter', 'cga');
    if (args.includes('mda')) query.set('adapter', 'mda');
    if (args.includes('--no-mouse')) query.set('mouse', 'no');
    const filesDir = join(folder, 'files');
    const files = existsSync(filesDir)
      ? Object.fromEntries(readdirSync(filesDir).map((file) => [file, readFileSync(join(filesDir, file))]))
      : {};
    // Rows that differ from run to run (a listing's folder and free space): "SHOT ROW..." lines.
    const skipRows = existsSync(join(folder, 'varying-rows'))
      ? Object.fromEntries(readFileSync(join(folder, 'varying-rows'), 'utf8').split('\n')
        .map((line) => line.trim().split(/\s+/)).filter((words) => words[0])
        .map(([shot, ...rows]) => [shot, rows.map(Number)]))
      : {};
    test(name, { skip: knownDifferences[name] },
      () => expectSameScreens(script, { query: query.size ? '?' + query : '', args, files, skipRows }));
  }
});

// One click, one choice, clicked as a hand clicks: quick or held 100 ms,
// with or without a move of 2 pixels while the button is down. After each
// click the canvas shows what the headless host shows after the same steps,
// and still shows it a while later: the click chose once.
describe('one click, one choice', () => {
  // Forty races, one in every month.
  let year = '';
  for (let k = 1; k <= 40; k++) year += `R, ${(k - 1) % 12 + 1}  ${Math.floor((k - 1) / 12) + 1} 87 3.1  ${18 + k % 5}  0 \r\n`;
  // The title, the year loaded, G in the menu, February in the picker, the
  // end of the graph, C and a time, the 10K row, the end of the advice. A
  // click that ends a view lands above or below the menu's rows, so the
  // menu's bar starts on A whenever the release comes.
  const steps = [
    { click: belowMenuRows(320) }, { keys: ['type y', 'type 87', 'key Enter'] }, { click: menuPoint('G') },
    { click: [170, 100] }, { click: aboveMenuRows(400) }, { keys: ['type c', 'type 20', 'key Enter'] },
    { click: [300, 124] }, { click: belowMenuRows(500) },
  ];
  const styles = [
    { name: 'a quick click', held: 0, moved: false },
    { name: 'a quick click moved 2 pixels while down', held: 0, moved: true },
    { name: 'a press held 100 ms', held: 100, moved: false },
    { name: 'a press held 100 ms and moved 2 pixels while down', held: 100, moved: true },
  ];

  // The headless host's lines for the same steps; movedX gives the pixel a
  // move of 2 page pixels lands on.
  function referenceScript(style, movedX) {
    const lines = [];
    steps.forEach((step, i) => {
      if (step.keys) {
        lines.push(...step.keys);
      } else {
        const [x, y] = step.click;
        const x2 = style.moved ? movedX(x) : x;
        lines.push(`mouse ${x} ${y} 0`, `mouse ${x} ${y} 1`);
        // Let go at once: the move and the release come together after the
        // press; held, they reach the screen the press chose.
        if (!style.held) lines.push(`mouse ${x2} ${y} 1 0`);
        else lines.push('wait 0', ...(style.moved ? [`mouse ${x2} ${y} 1`] : []), `mouse ${x2} ${y} 0`);
      }
      lines.push('wait 0', `shot s${i}`);
    });
    return scriptOf(lines);
  }

  for (const style of styles) {
    test(style.name, async () => {
      const { page, context, problems } = await openPage(session);
      const box = await page.locator('#screen').boundingBox();
      const movedX = (x) => Math.floor(((x + 0.5) * box.width / 640 + 2) * 640 / box.width);
      const native = runNative(referenceScript(style, movedX), [], { '87.DAT': year });
      try {
        await openFromComputer(page, '87.DAT', year);
        for (const [i, step] of steps.entries()) {
          if (step.keys) {
            await playInPage(page, scriptOf(step.keys), async () => {});
          } else {
            const point = await pagePoint(page, ...step.click);
            await page.mouse.move(...point);
            await settled(page);
            await page.mouse.down();
            if (style.held) await page.waitForTimeout(style.moved ? style.held / 2 : style.held);
            if (style.moved) await page.mouse.move(point[0] + 2, point[1]);
            if (style.held && style.moved) await page.waitForTimeout(style.held / 2);
            await page.mouse.up();
          }
          await settled(page);
          const first = await compareCanvas(page, native.shot(`s${i}`));
          assert.equal(first.differing, 0, `step ${i}: ${JSON.stringify(first)}`);
          await page.waitForTimeout(300);
          await settled(page);
          const later = await compareCanvas(page, native.shot(`s${i}`));
          assert.equal(later.differing, 0, `step ${i}, 300 ms later: ${JSON.stringify(later)}`);
        }
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
        native.remove();
      }
    });
  }

  // A move of the mouse that stays on the pixel the page told last still
  // reaches the program, and the click takes the row the bar is on.
  test('a move back onto the pixel told last reaches the program after the menu moved its pointer', async () => {
    const y = menuPoint('Y');
    const script = scriptOf([...toMenu, mouseLine(y, 0), mouseLine(y, 1, 0), 'shot year-prompt', 'type 87',
      'key Enter', 'shot menu-again', mouseLine(y, 0), 'shot bar-on-y', mouseLine(y, 1, 0), 'shot year-again']);
    const native = runNative(script, [], { '87.DAT': workedExampleLine });
    assert.ok(menuShownIn(native.lines('menu-again')), 'the headless host shows the menu again');
    const { page, context } = await openPage(session);
    const expectShot = async (name) => {
      await settled(page);
      assert.equal((await compareCanvas(page, native.shot(name))).differing, 0, name);
    };
    try {
      await openFromComputer(page, '87.DAT', workedExampleLine);
      await page.keyboard.press(' ');
      const point = await pagePoint(page, ...y);
      await page.mouse.move(...point);
      await settled(page);
      await page.mouse.down();
      await page.mouse.up();
      await expectShot('year-prompt');
      await page.keyboard.type('87');
      await page.keyboard.press('Enter');
      await expectShot('menu-again');
      await page.mouse.move(point[0] + 0.5, point[1] + 0.5);  // the same picture pixel
      await expectShot('bar-on-y');
      await page.waitForTimeout(450);  // past the double-click time: a click of its own
      await page.mouse.down();
      await page.mouse.up();
      await expectShot('year-again');
    } finally {
      await context.close();
      native.remove();
    }
  });
});

describe('year files in the browser', () => {
  test('a confirmed run is kept across a reload and downloads byte for byte', async () => {
    const typed = [...toMenu, ...workedExample, 'type C', 'shot another'];
    const native = runNative(scriptOf(typed));
    const nativeYear = native.file('87.DAT');
    assert.equal(nativeYear.toString('latin1'), workedExampleLine);
    const loading = scriptOf([...toMenu, 'type Y', 'type 87', 'key Enter', 'shot loaded']);
    const nativeLoad = runNative(loading, [], { '87.DAT': nativeYear });

    const { page, context } = await openPage(session);
    try {
      await playInPage(page, scriptOf(typed), async () => {});
      // Every screen, the add-another screen included, came after the run was stored.
      assert.equal(await page.evaluate(() => PacewardPage.stats.framesBeforeStored), 0);
      // At once, as a runner closing the tab would: the run must be stored already.
      await page.reload();
      await settled(page);
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), ['87.DAT']);
      await playInPage(page, loading, async (name) => {
        assert.equal((await compareCanvas(page, nativeLoad.shot(name))).differing, 0, name);
      });

      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.locator('#files button', { hasText: '87.DAT' }).click(),
      ]);
      assert.equal(download.suggestedFilename(), '87.DAT');
      assert.deepEqual(readFileSync(await download.path()), nativeYear);
    } finally {
      await context.close();
      native.remove();
      nativeLoad.remove();
    }
  });

  test('a file from the computer joins the folder; names the program would refuse are refused', async () => {
    const { page, context } = await openPage(session);
    const message = () => page.locator('#message').textContent();
    try {
      const refused = [
        // Not a year file's name: read as an export, which it is not.
        ['RUNS.TXT', /Nothing imported from RUNS\.TXT/],
        ['my 87.DAT', /not a name PACEWARD can open/],
        ['8.7.DAT', /not a name PACEWARD can open/],
        ['CON.DAT', /not a name PACEWARD can open/],
      ];
      for (const [name, reason] of refused) {
        assert.match(await openFromComputer(page, name, workedExampleLine), reason, name);
      }
      assert.match(await openFromComputer(page, '86.dat', workedExampleLine), /86\.dat is now in the folder/);

      // Dropped onto the page: the same check, and a name already there is never replaced.
      await page.evaluate(() => { document.getElementById('message').textContent = ''; });
      await page.evaluate((text) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], '86.DAT'));
        document.getElementById('stage').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
      }, 'R, 1  1 86 1  1  1 \r\n');
      await page.waitForFunction(() => document.getElementById('message').textContent !== '');
      assert.match(await message(), /already in the folder/);
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), ['86.dat']);

      // The program reads it: year 86 loads like any other.
      const loading = scriptOf([...toMenu, 'type Y', 'type 86', 'key Enter', 'shot loaded']);
      const native = runNative(loading, [], { '86.dat': workedExampleLine });
      await playInPage(page, loading, async (name) => {
        assert.equal((await compareCanvas(page, native.shot(name))).differing, 0, name);
      });
      native.remove();
      // Kept for the next visit.
      await page.reload();
      await settled(page);
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), ['86.dat']);
    } finally {
      await context.close();
    }
  });
});

// Watches the page's stores from outside: each read-write transaction with its
// durability and when it completed, each frame drawn; can make the stores
// slow (they complete only after the given milliseconds) or make them fail.
function watchStores() {
  const stores = [];
  window.storeWatch = { stores, frames: [], slowMilliseconds: 0, failures: 0 };
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, options) {
    const made = transaction.call(this, names, mode, options);
    if (mode !== 'readwrite') return made;
    const entry = { durability: made.durability, completedAt: null, keys: [] };
    stores.push(entry);
    made.storeWatchEntry = entry;
    made.addEventListener('complete', () => { entry.completedAt = performance.now(); });
    const slow = window.storeWatch.slowMilliseconds;
    if (slow > 0) {
      // Requests one after another keep the transaction from completing.
      const store = made.objectStore([].concat(names)[0]);
      const until = performance.now() + slow;
      const again = () => { if (performance.now() < until) store.count().onsuccess = again; };
      again();
    }
    return made;
  };
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (window.storeWatch.failures > 0) {
      window.storeWatch.failures -= 1;
      throw new DOMException('the disk is full (a test)', 'QuotaExceededError');
    }
    if (this.transaction.storeWatchEntry) this.transaction.storeWatchEntry.keys.push(key);
    return put.call(this, value, key);
  };
  const putImageData = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    window.storeWatch.frames.push(performance.now());
    return putImageData.apply(this, args);
  };
}

// The drive-not-ready screen as the headless host shows it: its current
// directory is removed under it, so the year cannot be opened.
function nativeDriveNotReadyShot() {
  const folder = mkdtempSync(join(tmpdir(), 'paceward-web-'));
  try {
    writeFileSync(join(folder, 'script'), scriptOf([...toMenu, 'type Y', 'type 87', 'key Enter', 'shot drive']));
    const result = spawnSync('sh', ['-c', 'mkdir gone && cd gone && rmdir ../gone && exec "$0" --script ../script --shots ../shots',
      nativeBinary], { cwd: folder, encoding: 'utf8' });
    assert.equal(result.status, 2, result.stderr);
    return decodeIndexedPng(readFileSync(join(folder, 'shots', 'drive.png')));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

describe('a confirmed run is on the disk before the screen after it', () => {
  const typed = [...toMenu, ...workedExample];

  test('the store asks for strict durability, and the add-another screen comes only once it completed', async () => {
    const native = runNative(scriptOf([...typed, 'type C', 'shot another']));
    const context = await session.browser.newContext({ viewport });
    await context.addInitScript(watchStores);
    const { page, problems } = await openPage(session, '', context);
    try {
      await playInPage(page, scriptOf(typed), async () => {});
      const pressed = await page.evaluate(() => {
        storeWatch.slowMilliseconds = 500;
        return performance.now();
      });
      await page.keyboard.type('C');
      await settled(page);
      const watch = await page.evaluate(() => storeWatch);
      assert.ok(watch.stores.length > 0);
      for (const store of watch.stores) assert.equal(store.durability, 'strict');
      const run = watch.stores.find((store) => store.keys.includes('/paceward/87.DAT') && store.completedAt > pressed);
      assert.ok(run, JSON.stringify(watch.stores));
      const next = watch.frames.filter((at) => at > pressed);
      assert.ok(next.length > 0);
      assert.ok(next[0] >= run.completedAt, `a frame ${run.completedAt - next[0]} ms before the store completed`);
      assert.ok(run.completedAt - pressed >= 500);
      assert.equal((await compareCanvas(page, native.shot('another'))).differing, 0);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      native.remove();
    }
  });

  test('a store that fails is the drive-not-ready screen, and C stores the run once', async () => {
    const native = runNative(scriptOf([...typed, 'type C', 'shot another']));
    const drive = nativeDriveNotReadyShot();
    const context = await session.browser.newContext({ viewport, acceptDownloads: true });
    await context.addInitScript(watchStores);
    const { page, problems } = await openPage(session, '', context);
    try {
      await playInPage(page, scriptOf(typed), async () => {});
      await page.evaluate(() => { storeWatch.failures = 1; });
      await page.keyboard.type('C');
      await settled(page);
      assert.equal((await compareCanvas(page, drive)).differing, 0, 'the drive-not-ready screen');
      assert.match(await page.locator('#message').textContent(), /did not store the folder/);
      await page.keyboard.type('C');
      await settled(page);
      assert.equal((await compareCanvas(page, native.shot('another'))).differing, 0, 'the add-another screen');
      await page.reload();
      await settled(page);
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.locator('#files button', { hasText: '87.DAT' }).click(),
      ]);
      assert.equal(readFileSync(await download.path()).toString('latin1'), workedExampleLine);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      native.remove();
    }
  });
});

describe('a browser that keeps nothing', () => {
  test('without IndexedDB the page says runs are lost on closing, and the program runs all the same', async () => {
    const context = await session.browser.newContext({ viewport });
    await context.addInitScript(() => Object.defineProperty(window, 'indexedDB', { value: undefined }));
    const { page, problems } = await openPage(session, '', context);
    try {
      assert.match(await page.locator('#message').textContent(), /keeps no files/);
      await playInPage(page, scriptOf([...toMenu, ...workedExample, 'type C']), async () => {});
      assert.deepEqual(await page.evaluate(() => PacewardPage.folderNames()), ['87.DAT']);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});

describe('a failure of the page itself', () => {
  test('is said under the canvas', async () => {
    const { page, context } = await openPage(session);
    try {
      await page.evaluate(() => { try { abort('out of memory'); } catch { /* abort throws to stop its caller */ } });
      assert.match(await page.locator('#message').textContent(), /PACEWARD stopped \(.*out of memory.*\)\. Reload/);
    } finally {
      await context.close();
    }
  });
});

describe('one tab at a time', () => {
  test('a second tab waits for the first to close, then finds the run the first one stored', async () => {
    const { page: first, context } = await openPage(session);
    try {
      await playInPage(first, scriptOf([...toMenu, ...workedExample, 'type C']), async () => {});
      const second = await context.newPage();
      await second.goto(session.base);
      await second.waitForFunction(() => /open in another tab/.test(document.getElementById('message').textContent));
      assert.equal(await second.evaluate(() => PacewardPage.stats.frames), 0);
      await first.close();
      await settled(second);
      assert.deepEqual(await second.evaluate(() => PacewardPage.folderNames()), ['87.DAT']);
      assert.equal(await second.locator('#message').textContent(), '');
    } finally {
      await context.close();
    }
  });
});

describe('screenshots', () => {
  test('Ctrl+F5 downloads the picture as shown and the raw 640x200 picture of a shot', async () => {
    const native = runNative(scriptOf(['shot title']));
    const { page, context } = await openPage(session);
    try {
      const downloads = [];
      page.on('download', (download) => downloads.push(download));
      await page.keyboard.press('Control+F5');
      await page.waitForFunction(() => /Screenshot/.test(document.getElementById('message').textContent));
      while (downloads.length < 2) await new Promise((done) => setTimeout(done, 20));
      const byName = Object.fromEntries(downloads.map((d) => [d.suggestedFilename(), d]));
      const names = Object.keys(byName).sort();
      assert.match(names[0], /^PACEWARD-\d{8}-\d{6}-640x200\.png$/);
      assert.equal(names[1], names[0].replace('-640x200', ''));
      const raw = decodeIndexedPng(readFileSync(await byName[names[0]].path()));
      const expected = native.shot('title');
      assert.deepEqual([raw.width, raw.height], [640, 200]);
      assert.deepEqual(raw.palette, expected.palette);
      assert.deepEqual(Array.from(raw.indices), Array.from(expected.indices));
      const shown = readFileSync(await byName[names[1]].path());
      assert.deepEqual([shown.readUInt32BE(16), shown.readUInt32BE(20)], [1280, 960]);
      // The key stays the page's: the program was not given F5.
      assert.equal(await page.evaluate(() => PacewardPage.stats.frames), 1);
    } finally {
      await context.close();
      native.remove();
    }
  });
});

describe('the picture', () => {
  // Odd sizes, and screens with more device pixels than page pixels: the
  // bar under the canvas has a height in fractions of a pixel.
  const sizes = [[1280, 720, 1], [999, 801, 1.5], [1001, 777, 1.25], [777, 555, 2], [1600, 700, 1]];

  test('the canvas is the largest 4:3 box within the area above the bar, centred, in device pixels', async () => {
    for (const [width, height, scale] of sizes) {
      const context = await session.browser.newContext({ viewport: { width, height }, deviceScaleFactor: scale });
      const { page } = await openPage(session, '', context);
      try {
        // The lines under the canvas may still be written after the first
        // frame (the page's storage, its worker): measured once the layout
        // stayed the same over a few frames.
        const got = await page.evaluate(async () => {
          const measure = () => {
            const canvas = document.getElementById('screen');
            return { canvas: canvas.getBoundingClientRect().toJSON(), stage: document.getElementById('stage')
              .getBoundingClientRect().toJSON(), pixels: [canvas.width, canvas.height], ratio: devicePixelRatio };
          };
          const frame = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 20)));
          let last = measure();
          for (let same = 0, tries = 0; same < 5 && tries < 200; tries++) {
            await frame();
            const now = measure();
            same = JSON.stringify(now) === JSON.stringify(last) ? same + 1 : 0;
            last = now;
          }
          return last;
        });
        const { canvas, stage, pixels, ratio } = got;
        const where = `${width}x${height} at ${scale}: ${JSON.stringify(got)}`;
        // Within the area (to the page's layout unit, 1/64 of a pixel), so no row is covered.
        const unit = 1 / 64;
        assert.ok(canvas.left >= stage.left - unit && canvas.top >= stage.top - unit, where);
        assert.ok(canvas.right <= stage.right + unit && canvas.bottom <= stage.bottom + unit, where);
        // Shown one canvas pixel to a device pixel, 4:3, filling the area's width or height.
        assert.ok(Math.abs(canvas.width * ratio - pixels[0]) < 0.05 && Math.abs(canvas.height * ratio - pixels[1]) < 0.05,
          where);
        assert.ok(Math.abs(pixels[0] * 3 - pixels[1] * 4) <= 4, where);
        const spare = [stage.width * ratio - pixels[0], stage.height * ratio - pixels[1]];
        assert.ok(Math.min(...spare) < 1, where);
        // Centred to a device pixel either way (the area's own fraction of one aside).
        assert.ok(Math.abs((canvas.left - stage.left) - (stage.right - canvas.right)) * ratio <= 2, where);
        assert.ok(Math.abs((canvas.top - stage.top) - (stage.bottom - canvas.bottom)) * ratio <= 2, where);
      } finally {
        await context.close();
      }
    }
  });
});

describe('waiting', () => {
  test('no frame is drawn while the program waits, and none for input that changes nothing', async () => {
    const { page, context } = await openPage(session);
    try {
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => PacewardPage.stats.frames), 1);
      // A pointer move over the title screen changes nothing on it.
      await page.mouse.move(...await pagePoint(page, 100, 100));
      await settled(page);
      await page.waitForTimeout(100);
      assert.equal(await page.evaluate(() => PacewardPage.stats.frames), 1);
    } finally {
      await context.close();
    }
  });
});

describe('keys and the pointer', () => {

  test('key-downs give the PC\'s characters and scan codes as the window does', async () => {
    const { page, context } = await openPage(session);
    try {
      const got = await page.evaluate((all) => all.map(([code, fields]) => PacewardPage.keyFor({
        code, key: fields.key ?? code, ctrlKey: !!fields.ctrlKey, altKey: !!fields.altKey,
        shiftKey: !!fields.shiftKey, metaKey: !!fields.metaKey,
        getModifierState: (name) => name === 'AltGraph' && !!fields.altGraph,
      })), keyCases);
      keyCases.forEach(([code, fields, wanted], i) => assert.deepEqual(got[i], wanted, `${code} ${JSON.stringify(fields)}`));
    } finally {
      await context.close();
    }
  });

  test('the browser keeps its history keys; the keys the program needs do not scroll or move the focus', async () => {
    const { page, context } = await openPage(session);
    try {
      // Read after the page's own handler, as the browser would act on it.
      await page.evaluate(() => {
        window.keptForBrowser = [];
        window.addEventListener('keydown', (event) => {
          if (!/^(Alt|Control|Shift)/.test(event.code)) keptForBrowser.push([event.code, !event.defaultPrevented]);
        });
      });
      const keys = [['Alt+ArrowLeft', true], ['Alt+ArrowRight', true], ['Alt+Home', true], ['F5', true],
        ['ArrowLeft', false], ['Home', false], ['Control+End', false], ['Space', false], ['Tab', false],
        ['Backspace', false]];
      for (const [key] of keys) await page.keyboard.press(key);
      assert.deepEqual(await page.evaluate(() => keptForBrowser.map(([, kept]) => kept)),
        keys.map(([, kept]) => kept));
    } finally {
      await context.close();
    }
  });

  test('full screen on request shows the picture alone, and Alt+Enter toggles it', async () => {
    const { page, context } = await openPage(session);
    try {
      await page.locator('#full-screen').click();
      await page.waitForFunction(() => document.fullscreenElement === document.getElementById('stage'));
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => document.fullscreenElement === null);
      await page.keyboard.press('Alt+Enter');
      await page.waitForFunction(() => document.fullscreenElement !== null);
      await settled(page);
      // Neither key reached the program: the title screen still waits.
      const native = runNative(scriptOf(['shot title']));
      assert.equal((await compareCanvas(page, native.shot('title'))).differing, 0);
      native.remove();
    } finally {
      await context.close();
    }
  });

  test('a tap on a menu row chooses it as a click does', async () => {
    const script = scriptOf([...toMenu, mouseLine(menuPoint('A'), 1), mouseLine(menuPoint('A'), 0), 'shot year-prompt']);
    const native = runNative(script);
    const context = await session.browser.newContext({ viewport, hasTouch: true });
    const { page } = await openPage(session, '', context);
    try {
      await page.keyboard.press(' ');
      await settled(page);
      await page.touchscreen.tap(...await pagePoint(page, ...menuPoint('A')));
      await settled(page);
      assert.equal((await compareCanvas(page, native.shot('year-prompt'))).differing, 0);
    } finally {
      await context.close();
      native.remove();
    }
  });

  test('the program ends on the menu\'s E: the page says so and shows the cleared text screen', async () => {
    const { page, context } = await openPage(session);
    try {
      await page.keyboard.press(' ');
      await settled(page);
      await page.keyboard.type('E');
      await page.waitForFunction(() => PacewardPage.stats.ended);
      assert.equal(await page.evaluate(() => PacewardPage.stats.status), 0);
      assert.match(await page.locator('#message').textContent(), /PACEWARD has ended/);
      const lit = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let count = 0;
        for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) count += 1;
        return count;
      });
      assert.equal(lit, 0);
      assert.ok(await page.locator('#open-file').isDisabled());
    } finally {
      await context.close();
    }
  });
});

describe('the bell', () => {
  // Put into the page before its scripts: every tone the page starts, as Web
  // Audio is asked for it, and the audio contexts it made.
  function recordTones() {
    window.tones = [];
    window.audioContexts = [];
    const Context = window.AudioContext;
    window.AudioContext = function (...options) {
      const made = new Context(...options);
      window.audioContexts.push(made);
      return made;
    };
    const create = Context.prototype.createOscillator;
    Context.prototype.createOscillator = function () {
      const oscillator = create.call(this);
      const tone = {};
      window.tones.push(tone);
      const start = oscillator.start.bind(oscillator);
      const stop = oscillator.stop.bind(oscillator);
      oscillator.start = (when) => {
        Object.assign(tone, { type: oscillator.type, frequency: oscillator.frequency.value, start: when });
        start(when);
      };
      oscillator.stop = (when) => {
        tone.stop = when;
        stop(when);
      };
      return oscillator;
    };
  }

  async function pageWithRecordedTones(query = '', context = null) {
    const owner = context || await session.browser.newContext({ viewport });
    await owner.addInitScript(recordTones);
    return openPage(session, query, owner);
  }

  // From the title to the year prompt, where Up and Down only sound the bell.
  async function toYearPrompt(page) {
    await page.keyboard.press(' ');
    await settled(page);
    await page.keyboard.type('Y');
    await settled(page);
  }

  const counts = (page) => page.evaluate(() => ({
    bells: PacewardPage.stats.bells, tones: window.tones.length,
  }));

  test('Up sounds one 800 Hz square wave of a quarter second however quick the bells, and the audio rests after it',
    async () => {
      const { page, context, problems } = await pageWithRecordedTones();
      try {
        await toYearPrompt(page);
        assert.equal(await page.evaluate(() => window.audioContexts.length), 0, 'no audio before the first bell');
        for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowUp');
        await settled(page);
        await page.waitForFunction(() => window.tones.length > 0 && window.tones[0].stop !== undefined);
        assert.deepEqual(await counts(page), { bells: 3, tones: 1 });
        const tone = await page.evaluate(() => window.tones[0]);
        assert.equal(tone.type, 'square');
        assert.equal(tone.frequency, 800);
        assert.ok(Math.abs(tone.stop - tone.start - 0.25) < 1e-9, JSON.stringify(tone));
        // After the tone the context is suspended: a waiting page does no audio work.
        await page.waitForFunction(() => window.audioContexts[0].state === 'suspended', null, { timeout: 5000 });
        await page.keyboard.press('ArrowDown');
        await settled(page);
        await page.waitForFunction(() => window.tones.length === 2);
        assert.deepEqual(await counts(page), { bells: 4, tones: 2 });
        assert.equal(await page.evaluate(() => window.audioContexts.length), 1);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });

  test('the switch under the canvas keeps the bell silent, and remembers; ?sound=no starts silent', async () => {
    const { page, context } = await pageWithRecordedTones();
    try {
      const toggle = page.locator('#sound');
      assert.equal(await toggle.textContent(), 'Sound: on');
      await toggle.click();
      assert.equal(await toggle.textContent(), 'Sound: off');
      assert.equal(await toggle.getAttribute('aria-pressed'), 'false');
      // The keys after the click go to the program, not to the button.
      await toYearPrompt(page);
      await page.keyboard.press('ArrowUp');
      await settled(page);
      await page.waitForTimeout(300);
      assert.deepEqual(await counts(page), { bells: 1, tones: 0 });

      await page.reload();
      await settled(page);
      assert.equal(await toggle.textContent(), 'Sound: off');
      await toggle.click();
      await toYearPrompt(page);
      await page.keyboard.press('ArrowUp');
      await settled(page);
      await page.waitForFunction(() => window.tones.length === 1);
    } finally {
      await context.close();
    }

    const silent = await pageWithRecordedTones('?sound=no');
    try {
      assert.equal(await silent.page.locator('#sound').textContent(), 'Sound: off');
      await toYearPrompt(silent.page);
      await silent.page.keyboard.press('ArrowUp');
      await settled(silent.page);
      await silent.page.waitForTimeout(300);
      assert.deepEqual(await counts(silent.page), { bells: 1, tones: 0 });
    } finally {
      await silent.context.close();
    }
  });
});
