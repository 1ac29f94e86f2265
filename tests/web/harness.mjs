// What the page's tests share: the page served from build-web, Debian's
// chromium driven over its DevTools protocol (playwright-core), the native
// program run under the same scripts, and the comparison of the canvas with
// the headless host's snapshots.

import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';

import { chromium } from 'playwright-core';

import { servePage } from '../../tools/serve-web.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, '../..');
export const pageDir = resolve(process.env.PACEWARD_WEB_DIR || join(sourceDir, 'build-web'));
export const nativeBinary = resolve(process.env.PACEWARD_BINARY || join(sourceDir, 'build/paceward'));

// The viewport puts a 1280x960 canvas on the page: twice as wide as the
// picture and more than four times as tall, so every one of its pixels has
// canvas pixels showing its colour alone.
export const viewport = { width: 1280, height: 1100 };

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// The page's server and a browser; close() ends both.
export async function startBrowser() {
  const server = await servePage(pageDir, 0);
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic'],
  });
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    base,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

// A page in a fresh browser profile (its own IndexedDB), the program waiting
// for its first key.
export async function openPage(session, query = '', context = null) {
  const owner = context || await session.browser.newContext({ viewport, acceptDownloads: true });
  const page = await owner.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(session.base + query);
  await settled(page);
  return { page, context: owner, problems };
}

// Waits until the program waits for input with nothing queued and its
// picture is on the canvas.
export async function settled(page) {
  await page.waitForFunction(() => window.PacewardPage && PacewardPage.idle(), null, { timeout: 15000 });
}

// --- Scripts, run by the native headless host and typed into the page ---

export function runNative(script, args = [], files = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'paceward-web-'));
  const run = join(folder, 'run');
  const shots = join(folder, 'shots');
  mkdirSync(run);
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(run, name), bytes);
  writeFileSync(join(folder, 'script'), script);
  const result = spawnSync(nativeBinary, ['--script', join(folder, 'script'), '--shots', shots, ...args],
    { cwd: run, encoding: 'utf8' });
  return {
    status: result.status,
    shot: (name) => decodeIndexedPng(readFileSync(join(shots, name + '.png'))),
    // The bells the program had sounded at the shot, from its state line.
    bells: (name) => Number((/ bells=(\d+)/.exec(readFileSync(join(shots, name + '.txt'), 'utf8')) || [0, 0])[1]),
    // The shot's 25 text rows, row 1 first.
    lines: (name) => readFileSync(join(shots, name + '.txt'), 'utf8').split('\n').slice(0, 25),
    hasShot: (name) => existsSync(join(shots, name + '.png')),
    file: (name) => readFileSync(join(run, name)),
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}

// --- The main menu, asked of the program's own table of choices ---

// The table as the native build prints it (tests/web/menu_table.cpp): text,
// letter, row and order of each choice, in screen order.
let menuTable = null;
export function menuChoices() {
  if (!menuTable) {
    menuTable = JSON.parse(execFileSync(join(dirname(nativeBinary), 'menu_table'), { encoding: 'utf8' }));
  }
  return menuTable;
}

const barYOfRow = (row) => 8 * (row - 1);

// The text row of the choice for a letter.
export function menuRow(letter) {
  const choice = menuChoices().find((c) => c.letter === letter);
  if (!choice) throw new Error(`the menu has no choice ${letter}`);
  return choice.row;
}
// The picture point over the middle of the choice's row, where a click takes it.
export function menuPoint(letter) { return [300, barYOfRow(menuRow(letter)) + 4]; }
// Inside the frame but off every choice row: a click there takes nothing.
export function aboveMenuRows(x) { return [x, barYOfRow(menuChoices()[0].row) - 20]; }
export function belowMenuRows(x) { return [x, barYOfRow(menuChoices().at(-1).row) + 14]; }

// A script's mouse line at a picture point: mouseLine(menuPoint('A'), 1, 0).
export function mouseLine([x, y], ...buttons) { return `mouse ${x} ${y} ${buttons.join(' ')}`; }

// Whether a shot's text rows show the menu: every choice's text at its row,
// from column 13.
export function menuShownIn(lines) {
  return menuChoices().every((c) => Array.from(lines[c.row - 1] || '').slice(12, 12 + c.text.length).join('') === c.text);
}

// The playwright key for each of the script's key names.
const keyNames = {
  Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Space: ' ',
  Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End',
  PgUp: 'PageUp', PgDn: 'PageDown', Ins: 'Insert', Del: 'Delete',
  'Ctrl+Left': 'Control+ArrowLeft', 'Ctrl+Right': 'Control+ArrowRight', 'Ctrl+End': 'Control+End',
};
for (let n = 1; n <= 10; n++) keyNames['F' + n] = 'F' + n;

// The page point over the centre of picture pixel (x, y).
export async function pagePoint(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 200];
}

// Plays the script in the page as a person who waits for the program after
// each line; at each shot line, onShot(name) is awaited. The page's clock is
// the browser's, so clock lines cannot be played.
export async function playInPage(page, script, onShot) {
  let buttons = 0;
  let synthetic = false;
  // A script's presses are each a click of its own; the page would take a
  // second press this soon and this near the one before as a double click's.
  let lastPress = null;
  const doubleClickMilliseconds = 400;
  for (const raw of script.split('\n')) {
    const line = raw.replace(/\r$/, '');
    if (/^\s*(#|$)/.test(line)) continue;
    const [command, ...words] = line.trim().split(/\s+/);
    if (command === 'type') {
      await page.keyboard.type(line.slice(line.indexOf('type ') + 5));
    } else if (command === 'key') {
      for (const name of words) await page.keyboard.press(keyNames[name]);
    } else if (command === 'mouse') {
      const [x, y, ...states] = words.map(Number);
      const point = await pagePoint(page, x, y);
      if (!(buttons & 1) && states.some((state) => state & 1)) {
        const near = lastPress && Math.hypot(point[0] - lastPress.point[0], point[1] - lastPress.point[1]) <= 4;
        const since = lastPress ? Date.now() - lastPress.at : Infinity;
        if (near && since <= doubleClickMilliseconds) await page.waitForTimeout(doubleClickMilliseconds + 50 - since);
        lastPress = { point, at: Date.now() };
      }
      const wanted = states[states.length - 1];
      const bits = [[1, 'left'], [2, 'right'], [4, 'middle']];
      const changed = bits.filter(([bit]) => (wanted & bit) !== (buttons & bit));
      if (states.length > 1) {
        // Several states in one line reach the program before its next read:
        // their pointer events are dispatched in one go, so that the program
        // cannot run between them.
        synthetic = wanted !== 0;
        await page.evaluate(({ point, before, states }) => {
          const stage = document.getElementById('stage');
          let held = before;
          for (const after of states) {
            const type = held === 0 ? 'pointerdown' : after === 0 ? 'pointerup' : 'pointermove';
            stage.dispatchEvent(new PointerEvent(type, {
              clientX: point[0], clientY: point[1], buttons: after, pointerType: 'mouse', pointerId: 1, bubbles: true,
            }));
            held = after;
          }
        }, { point, before: buttons, states });
      } else if (changed.length > 1 || synthetic) {
        // Buttons that change together in the script: no hand does that
        // through real input, so one pointer event carries them all, and
        // the lines after it, until every button is up again.
        synthetic = wanted !== 0;
        await page.evaluate(({ point, before, after }) => {
          const type = before === 0 ? 'pointerdown' : after === 0 ? 'pointerup' : 'pointermove';
          document.getElementById('stage').dispatchEvent(new PointerEvent(type, {
            clientX: point[0], clientY: point[1], buttons: after, pointerType: 'mouse', pointerId: 1, bubbles: true,
          }));
        }, { point, before: buttons, after: wanted });
      } else {
        await page.mouse.move(...point);
        for (const [bit, button] of changed) {
          if (wanted & bit) await page.mouse.down({ button });
          else await page.mouse.up({ button });
        }
      }
      buttons = wanted;
    } else if (command === 'wait') {
      // The page's clock is the real one: the time passes for real, and a
      // little more, so that a timed window of the program is surely over.
      await page.waitForTimeout(Number(words[0]) * 1000 + 300);
    } else if (command === 'shot') {
      await settled(page);
      await onShot(words[0]);
      continue;
    } else {
      throw new Error('the page tests play no "' + command + '" lines');
    }
    await settled(page);
  }
}

// --- Pictures ---

// An 8-bit indexed PNG as the headless host writes it: indices and palette.
export function decodeIndexedPng(bytes) {
  let offset = 8;
  let width = 0, height = 0, palette = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'PLTE') {
      palette = Array.from(body);
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const rows = inflateSync(Buffer.concat(data));
  const indices = new Uint8Array(width * height);
  const stride = width + 1;
  for (let y = 0; y < height; y++) {
    const filter = rows[y * stride];
    for (let x = 0; x < width; x++) {
      const raw = rows[y * stride + 1 + x];
      const left = x > 0 ? indices[y * width + x - 1] : 0;
      const up = y > 0 ? indices[(y - 1) * width + x] : 0;
      const upLeft = x > 0 && y > 0 ? indices[(y - 1) * width + x - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      indices[y * width + x] = (raw + predicted) & 0xFF;
    }
  }
  return { width, height, indices, palette };
}

// Compares the canvas with a 640x200 picture: for every picture pixel, a
// canvas pixel that the scaler fills with that pixel alone must show its
// colour exactly. Returns the number of pixels that differ and the first.
// Text rows (1-25) listed in skipRows are left out.
export async function compareCanvas(page, picture, skipRows = []) {
  return page.evaluate(({ packed, palette, skipRows }) => {
    const indices = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
    // The window's scaler: whole factors first, then linear (PictureScaler.cpp).
    function pureTaps(source, output) {
      const factor = Math.max(1, Math.floor(output / source));
      const enlarged = source * factor;
      const pure = new Array(source).fill(-1);
      for (let o = 0; o < output; o++) {
        const u = Math.min(Math.max((o + 0.5) * enlarged / output - 0.5, 0), enlarged - 1);
        const u0 = Math.floor(u);
        const u1 = Math.min(u0 + 1, enlarged - 1);
        const first = Math.floor(u0 / factor);
        const second = Math.floor(u1 / factor);
        if ((first === second || Math.round((u - u0) * 256) === 0) && pure[first] < 0) pure[first] = o;
      }
      return pure;
    }
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const columns = pureTaps(640, canvas.width);
    const rows = pureTaps(200, canvas.height);
    let differing = 0;
    let first = null;
    for (let y = 0; y < 200; y++) {
      if (skipRows.includes(Math.floor(y / 8) + 1)) continue;
      for (let x = 0; x < 640; x++) {
        const index = indices[y * 640 + x];
        const at = (rows[y] * canvas.width + columns[x]) * 4;
        const shown = [pixels[at], pixels[at + 1], pixels[at + 2]];
        const wanted = palette.slice(index * 3, index * 3 + 3);
        if (columns[x] < 0 || rows[y] < 0 || shown.some((v, i) => v !== wanted[i])) {
          differing += 1;
          if (!first) first = { x, y, shown, wanted };
        }
      }
    }
    return { differing, first, size: [canvas.width, canvas.height] };
  }, { packed: Buffer.from(picture.indices).toString('base64'), palette: picture.palette, skipRows });
}

export function scriptOf(lines) { return lines.join('\n') + '\n'; }
