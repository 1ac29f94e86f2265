// The page as a hand leaves the mouse: the arrow rests over a row while a
// screen appears (the menu, the month picker, the 5K/10K screen, the
// confirmation screen), and every frame of that screen shows its bar (its
// box) under the arrow; a click without a move takes that row; a click on a
// blank row of a bar screen does nothing; a double click makes one choice;
// a held key sounds one bell. After each step the canvas shows what the
// headless host shows after the same steps, and still does a while later.

// The page's own, read in page.evaluate:
/* global HEAPU8 */

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  compareCanvas, menuPoint, menuRow, openPage, pagePoint, playInPage, runNative, scriptOf, settled, startBrowser,
} from './harness.mjs';

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

// Forty races, one in every month.
let year = '';
for (let k = 1; k <= 40; k++) year += `R, ${(k - 1) % 12 + 1}  ${Math.floor((k - 1) / 12) + 1} 87 3.1  ${18 + k % 5}  0 \r\n`;

const run = ['type t', 'key Enter', 'type 3', 'key Enter', 'type 15', 'key Enter', 'type 5.2', 'key Enter',
  'type 40', 'key Enter', 'type 30', 'key Enter'];
// G's row in the menu, row 16 (a choice in the menu, 10K, incorrect), rows 3
// and 5 (blank).
const arrowX = 300;  // July in the picker
const rowG = menuPoint('G')[1];
const row16 = 124;
const blankRow3 = 20;
const dateLine = 36;

// Each step: the arrow moved and left there, a click or a double click where
// it rests, or script lines typed; then, with a shot, the screen to show, and
// the bar's row (or the picker's month) every frame of a new screen shows.
const steps = [
  { move: [arrowX, rowG] },
  { keys: ['key Space'], shot: 'menu_on_g', bar: menuRow('G') },
  { click: true, shot: 'g_year_prompt' },
  { keys: ['type 87', 'key Enter'], shot: 'picker_on_july', month: 7 },
  { click: true, shot: 'july_graph' },
  { keys: ['key Space'], shot: 'loaded_menu_on_g', bar: menuRow('G') },
  { move: [arrowX, blankRow3] },
  { click: true, shot: 'menu_blank_click', bar: menuRow('G') },
  { move: [arrowX, rowG] },
  { doubleClick: true, shot: 'picker_after_double_click', month: 7 },
  { keys: ['type 5', 'key Space'] },
  { move: [arrowX, blankRow3] },
  { keys: ['type c', 'type 20', 'key Enter'], shot: 'distance_arrow_off_rows', bar: 15 },
  { click: true, shot: 'distance_blank_click', bar: 15 },
  { move: [arrowX, row16] },
  { click: true, shot: 'advice_after_10k' },
  { keys: ['key Space'], shot: 'loaded_menu_on_y', bar: 16 },
  { keys: ['type c', 'type 20', 'key Enter'], shot: 'distance_on_10k', bar: 16 },
  { click: true, shot: 'advice_10k' },
  { keys: ['key Space'] },
  { move: [arrowX, dateLine] },
  { keys: ['type a', 'type 87', 'key Enter', ...run], shot: 'confirm_arrow_on_date', bar: 15 },
  { click: true, shot: 'confirm_blank_click', bar: 15 },
  { keys: ['type i'] },
  { move: [arrowX, row16] },
  { keys: run, shot: 'confirm_on_incorrect', bar: 16 },
  { click: true, shot: 'form_again' },
];

function referenceScript() {
  const lines = [];
  let at = [0, 0];
  for (const step of steps) {
    if (step.move) {
      at = step.move;
      lines.push(`mouse ${at[0]} ${at[1]} 0`);
    } else if (step.click || step.doubleClick) {
      // A script's presses are clicks of their own: the double click is one.
      lines.push(`mouse ${at[0]} ${at[1]} 1 0`);
    } else {
      lines.push(...step.keys);
    }
    if (step.shot) lines.push('wait 0', `shot ${step.shot}`);
  }
  return scriptOf(lines);
}

// Notes, for every frame the page draws from now on, the row whose left
// margin the bar fills and the month whose box is lit (0 for none, -1 for
// more than one).
async function watchFrames(page) {
  await page.evaluate(() => {
    window.handFrames = [];
    const show = PacewardPage.showPicture;
    const boxLefts = [153, 177, 201, 226, 249, 274, 296, 321, 345, 374, 405, 438];
    PacewardPage.showPicture = (rgba, width, height, indices, palette, paletteSize) => {
      const lit = (x, top, height) => {
        for (let y = top; y < top + height; y++) if (HEAPU8[indices + y * 640 + x] === 0) return false;
        return true;
      };
      let bar = 0;
      for (let row = 1; row <= 25; row++) if (lit(61, 8 * (row - 1), 8)) bar = bar ? -1 : row;
      let month = 0;
      boxLefts.forEach((x, i) => { if (lit(x + 1, 62, 11)) month = month ? -1 : i + 1; });
      window.handFrames.push({ bar, month });
      show(rgba, width, height, indices, palette, paletteSize);
    };
  });
}

describe('a hand on the mouse', () => {
  test('the bar starts under the resting arrow, only a choice takes a click, a double click is one', async () => {
    const native = runNative(referenceScript(), [], { '87.DAT': year });
    const { page, context, problems } = await openPage(session);
    try {
      await page.locator('#choose-file').setInputFiles({ name: '87.DAT', mimeType: 'application/octet-stream',
        buffer: Buffer.from(year) });
      await page.waitForFunction(() => document.getElementById('message').textContent !== '');
      await settled(page);
      await watchFrames(page);
      let point = [0, 0];
      for (const [i, step] of steps.entries()) {
        const what = `step ${i}${step.shot ? ' ' + step.shot : ''}`;
        if (step.move) {
          point = await pagePoint(page, ...step.move);
          await page.mouse.move(...point);
        } else if (step.click) {
          await page.evaluate(() => { window.handFrames.length = 0; });
          await page.mouse.down();
          await page.mouse.up();
        } else if (step.doubleClick) {
          await page.evaluate(() => { window.handFrames.length = 0; });
          await page.mouse.dblclick(...point);
        } else {
          // The screen's frames are those after the last key.
          await playInPage(page, scriptOf(step.keys.slice(0, -1)), async () => {});
          await page.evaluate(() => { window.handFrames.length = 0; });
          await playInPage(page, scriptOf(step.keys.slice(-1)), async () => {});
        }
        await settled(page);
        if (!step.shot) continue;
        // A new screen is drawn; a click that takes nothing may draw no frame.
        const frames = await page.evaluate(() => window.handFrames.slice());
        if (step.keys || step.doubleClick) assert.ok(frames.length > 0, `${what}: no frame drawn`);
        if (step.bar) {
          assert.deepEqual(frames.map((f) => f.bar), frames.map(() => step.bar), `${what}: the bar in each frame`);
        }
        if (step.month) {
          assert.deepEqual(frames.map((f) => f.month), frames.map(() => step.month), `${what}: the box in each frame`);
        }
        const first = await compareCanvas(page, native.shot(step.shot));
        assert.equal(first.differing, 0, `${what}: ${JSON.stringify(first)}`);
        await page.waitForTimeout(300);
        await settled(page);
        const later = await compareCanvas(page, native.shot(step.shot));
        assert.equal(later.differing, 0, `${what}, 300 ms later: ${JSON.stringify(later)}`);
      }
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      native.remove();
    }
  });

  test('a held key sounds one bell, and each new press may sound again', async () => {
    const { page, context, problems } = await openPage(session);
    try {
      await page.keyboard.press(' ');
      await page.keyboard.press('y');
      await settled(page);
      const bells = () => page.evaluate(() => PacewardPage.stats.bells);
      const before = await bells();
      // Up held: the browser's key repeats, as a held key gives them.
      await page.evaluate(() => {
        for (let i = 0; i < 30; i++) {
          document.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', code: 'ArrowUp', repeat: i > 0,
            bubbles: true, cancelable: true }));
        }
      });
      await settled(page);
      assert.equal(await bells(), before + 1, 'one bell for the held key');
      await page.keyboard.press('ArrowDown');
      await settled(page);
      assert.equal(await bells(), before + 2, 'a new press rings again');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
});
