// The page on a phone, with touch emulated in chromium: a run typed through
// the text field as a soft keyboard sends it, the keys a phone lacks from
// the row under the picture, the picture's size on small and landscape
// screens, and a second finger that leaves the pointer to the first.

// The page's own, read in page.evaluate:
/* global FS */

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import {
  compareCanvas, menuPoint, mouseLine, openPage, pagePoint, runNative, scriptOf, startBrowser,
} from './harness.mjs';

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

// On its side the canvas has more than twice the picture's pixels, so it
// is compared with the native program's pixel for pixel; upright (1170
// device pixels across) only the year file is.
const phones = [
  { name: 'a phone upright', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, compared: false },
  { name: 'a phone on its side', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, compared: true },
];

async function phonePage({ viewport, deviceScaleFactor }) {
  const context = await session.browser.newContext({ viewport, deviceScaleFactor, isMobile: true, hasTouch: true });
  const opened = await openPage(session, '', context);
  const cdp = await context.newCDPSession(opened.page);
  return { ...opened, cdp };
}

async function waitIdle(page) {
  await page.waitForFunction(() => PacewardPage.idle(), null, { timeout: 15000 });
}

// What a soft keyboard sends for a letter or a word: a key 229, the text, the key's release.
async function softType(cdp, text) {
  const key = { key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
  await cdp.send('Input.insertText', { text });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
}

async function tapKey(page, label) {
  await page.locator('#touch-keys button', { hasText: label }).tap();
}

describe('a run typed on a phone', () => {
  for (const device of phones) {
    test(`${device.name}: typed through the text field, Enter on the key row, gives the native program's year file`, async () => {
      const { page, context, cdp, problems } = await phonePage(device);
      const native = runNative(scriptOf(['key Space', 'shot menu', 'type A', 'type 87', 'key Enter', 'type t', 'key Enter',
        'type 3', 'key Enter', 'type 15', 'key Enter', 'type 5.2', 'key Enter', 'type 40', 'key Enter', 'type 30',
        'key Enter', 'type C', 'shot another']));
      try {
        // A tap on the picture focuses the field (the phone's keyboard comes
        // up); on the title it is the click that leaves it, as Space is.
        const [x, y] = await pagePoint(page, 320, 5);
        await page.touchscreen.tap(x, y);
        await waitIdle(page);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'keys');
        if (device.compared) assert.equal((await compareCanvas(page, native.shot('menu'))).differing, 0, 'the menu');
        // Letters one by one, words whole (as from the keyboard's
        // suggestions), Enter from the row, C from the field.
        for (const step of ['A', '87', 'Enter', 't', 'Enter', '3', 'Enter', '15', 'Enter', '5.2', 'Enter', '40',
          'Enter', '30', 'Enter', 'C']) {
          if (step === 'Enter') await tapKey(page, 'Enter');
          else await softType(cdp, step);
          await waitIdle(page);
          assert.equal(await page.inputValue('#keys'), '', 'the field shows nothing of its own');
        }
        if (device.compared) {
          assert.equal((await compareCanvas(page, native.shot('another'))).differing, 0, 'the add-another screen');
        }
        const year = await page.evaluate(() => Array.from(FS.readFile('/paceward/87.DAT')));
        assert.deepEqual(Buffer.from(year), native.file('87.DAT'));
        assert.equal(await page.evaluate(() => document.activeElement.id), 'keys', 'the keyboard stays up');
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
        native.remove();
      }
    });
  }

  test('Backspace and Esc from the key row, and a deletion from the soft keyboard, reach the program', async () => {
    const { page, context, cdp, problems } = await phonePage(phones[1]);
    const native = runNative(scriptOf(['key Space', 'type A', 'type 8x', 'key Backspace', 'type 7y', 'key Backspace',
      'shot typed', 'key Esc', 'shot left']));
    try {
      const [x, y] = await pagePoint(page, 320, 5);
      await page.touchscreen.tap(x, y);
      await waitIdle(page);
      for (const step of ['A', '8x', 'Backspace', '7y']) {
        if (step === 'Backspace') await tapKey(page, '\u232b');
        else await softType(cdp, step);
        await waitIdle(page);
      }
      // The keyboard's own Backspace, which comes as a deletion from the field.
      await page.evaluate(() => {
        const field = document.getElementById('keys');
        field.dispatchEvent(new InputEvent('beforeinput', { inputType: 'deleteContentBackward', cancelable: true }));
      });
      await waitIdle(page);
      assert.equal((await compareCanvas(page, native.shot('typed'))).differing, 0, 'the year prompt, edited');
      await tapKey(page, 'Esc');
      await waitIdle(page);
      assert.equal((await compareCanvas(page, native.shot('left'))).differing, 0, 'the screen Esc leads to');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      native.remove();
    }
  });
});

describe('the picture on small screens', () => {
  const cases = [
    { viewport: { width: 480, height: 320 }, least: [400, 300] },
    { viewport: { width: 300, height: 300 }, least: [280, 210] },
    { viewport: { width: 390, height: 844 }, least: [390, 292] },
    { viewport: { width: 844, height: 390 }, least: [520, 390] },
  ];
  for (const { viewport, least } of cases) {
    for (const touch of [true, false]) {
      test(`at ${viewport.width}x${viewport.height}${touch ? ' with touch' : ''} it is at least ${least.join('x')}, the controls a tap away`, async () => {
        const context = await session.browser.newContext({ viewport, deviceScaleFactor: 2, hasTouch: touch, isMobile: touch });
        const { page } = await openPage(session, '', context);
        try {
          // The layout settles once the page's lines are written.
          await page.waitForTimeout(300);
          const box = await page.locator('#screen').boundingBox();
          const where = JSON.stringify(box);
          assert.ok(box.width >= least[0] - 0.5 && box.height >= least[1] - 0.5, where);
          assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 4, where);
          assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
            box.y + box.height <= viewport.height + 0.5, where);
          // Open, download and the bell, each on screen.
          for (const name of ['open-file', 'download-all', 'sound']) {
            const mirror = page.locator(`#controls [data-for="${name}"]`);
            const control = (await mirror.isVisible()) ? mirror : page.locator('#' + name);
            const at = await control.boundingBox();
            assert.ok(at && at.x >= 0 && at.y >= 0 && at.x + at.width <= viewport.width + 0.5 &&
              at.y + at.height <= viewport.height + 0.5, name + ' ' + JSON.stringify(at));
          }
          // The rest behind one button, over the picture: the picture keeps its size.
          await page.locator('#more').click();
          await page.locator('#where').waitFor({ state: 'visible' });
          assert.deepEqual(await page.locator('#screen').boundingBox(), box);
          await page.locator('#more').click();
          await page.locator('#where').waitFor({ state: 'hidden' });
        } finally {
          await context.close();
        }
      });
    }
  }
});

describe('two fingers', () => {
  test('a second finger on the picture does not move the bar, nor press again', async () => {
    const { page, context, cdp, problems } = await phonePage(phones[1]);
    const native = runNative(scriptOf(['key Space', mouseLine(menuPoint('A'), 1), 'shot held', mouseLine(menuPoint('A'), 0),
      'shot chosen']));
    try {
      await page.keyboard.press(' ');
      await waitIdle(page);
      const first = await pagePoint(page, ...menuPoint('A'));
      const second = await pagePoint(page, ...menuPoint('G'));
      const one = { x: first[0], y: first[1], id: 1 };
      const two = { x: second[0], y: second[1], id: 2 };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [one] });
      await waitIdle(page);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [one, two] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [one, { ...two, y: two.y + 9 }] });
      await waitIdle(page);
      assert.equal((await compareCanvas(page, native.shot('held'))).differing, 0, 'the bar stays on A');
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [one] });
      await waitIdle(page);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await waitIdle(page);
      assert.equal((await compareCanvas(page, native.shot('chosen'))).differing, 0, 'A chosen, once');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      native.remove();
    }
  });
});
