// The page's pure pieces under node, no browser: the CRC-32 and the stored
// zip of "Download all", the keys, the canvas's letterbox and the queue of
// input for the machine.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { describe, test } from 'node:test';

import { keyCases } from './key-cases.mjs';
import { loadPageModules, plain } from './page-modules.mjs';

const bytesOf = (text) => new TextEncoder().encode(text);

describe('crc32', () => {
  const { crc32 } = loadPageModules(['PageZip']).Zip;

  test('gives the check values of CRC-32 (ISO-HDLC)', () => {
    for (const [text, wanted] of [
      ['', 0],
      ['a', 0xE8B7BE43],
      ['123456789', 0xCBF43926],
      ['The quick brown fox jumps over the lazy dog', 0x414FA339],
    ]) assert.equal(crc32(bytesOf(text)), wanted, JSON.stringify(text));
  });

  // The same CRC a bit at a time, with no table (node 18 has no zlib.crc32).
  function bitwiseCrc32(bytes) {
    let crc = 0xFFFFFFFF;
    for (const byte of bytes) {
      crc ^= byte;
      for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return (crc ^ 0xFFFFFFFF) >>> 0;
  }

  test('agrees with a CRC worked bit by bit over bytes that reach every entry of its table', () => {
    const everyByte = Uint8Array.from({ length: 256 }, (_, i) => i);
    for (const bytes of [everyByte, Uint8Array.from(everyByte).reverse(), randomBytes(1 << 16)]) {
      assert.equal(crc32(bytes), bitwiseCrc32(bytes));
    }
  });
});

describe('storedZip', () => {
  const { storedZip } = loadPageModules(['PageZip']).Zip;

  // Python's zipfile, a reader of its own: each entry's name, method, date
  // and time, and bytes (hex), after it checked every CRC.
  function readZip(bytes) {
    const script = `
import io, json, sys, zipfile
z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
assert z.testzip() is None, 'a bad CRC'
print(json.dumps([[i.filename, i.compress_type, list(i.date_time), z.read(i).hex()] for i in z.infolist()]))`;
    const run = spawnSync('python3', ['-c', script], { input: bytes, encoding: 'utf8' });
    assert.equal(run.status, 0, run.stderr);
    return JSON.parse(run.stdout);
  }

  test('holds each file byte for byte, stored, with its local date and time', async () => {
    const binary = Uint8Array.from({ length: 300 }, (_, i) => (i * 7) & 0xFF);
    const files = [
      { name: '2024.DAT', bytes: bytesOf('line one\r\nline two\r\n'), date: new Date(2024, 2, 31, 23, 59, 58) },
      { name: 'EMPTY.DAT', bytes: new Uint8Array(0), date: new Date(1999, 11, 31, 0, 0, 0) },
      { name: 'PACEWARD-runs.csv', bytes: binary, date: new Date(2030, 0, 1, 12, 34, 56) },
    ];
    const zip = new Uint8Array(await storedZip(files).arrayBuffer());
    assert.deepEqual(readZip(zip), [
      ['2024.DAT', 0, [2024, 3, 31, 23, 59, 58], Buffer.from(files[0].bytes).toString('hex')],
      ['EMPTY.DAT', 0, [1999, 12, 31, 0, 0, 0], ''],
      ['PACEWARD-runs.csv', 0, [2030, 1, 1, 12, 34, 56], Buffer.from(binary).toString('hex')],
    ]);
  });

  test('keeps dates within what a zip can say: 1980 to 2107, in two-second steps', async () => {
    const dated = (date) => ({ name: 'A.DAT', bytes: bytesOf('x'), date });
    for (const [date, wanted] of [
      [new Date(1975, 5, 15, 10, 20, 31), [1980, 6, 15, 10, 20, 30]],
      [new Date(2150, 5, 15, 10, 20, 1), [2107, 6, 15, 10, 20, 0]],
      [new Date(1980, 0, 1, 0, 0, 0), [1980, 1, 1, 0, 0, 0]],
    ]) {
      const [entry] = readZip(new Uint8Array(await storedZip([dated(date)]).arrayBuffer()));
      assert.deepEqual(entry[2], wanted, String(date));
    }
  });

  test('with no files is an empty archive', async () => {
    const zip = new Uint8Array(await storedZip([]).arrayBuffer());
    assert.equal(zip.length, 22);
    assert.deepEqual(readZip(zip), []);
  });
});

describe('keyFor', () => {
  const { keyFor } = loadPageModules(['PageCore', 'PageStorage', 'PageZip', 'PageFiles', 'PageCanvas', 'PageInput'])
    .Input;
  const event = (code, fields) => ({
    code, key: fields.key === undefined ? code : fields.key, ctrlKey: !!fields.ctrlKey, altKey: !!fields.altKey,
    shiftKey: !!fields.shiftKey, metaKey: !!fields.metaKey,
    getModifierState: (name) => name === 'AltGraph' && !!fields.altGraph,
  });

  test('gives the PC\'s characters and scan codes as the window does', () => {
    for (const [code, fields, wanted] of [
      ...keyCases,
      // Beyond the function keys the PC has.
      ['F13', {}, null],
      // Ctrl and Alt together without AltGraph type nothing.
      ['KeyQ', { key: 'q', ctrlKey: true, altKey: true }, null],
      // A character outside the first plane is one code point.
      ['KeyE', { key: '\u{1F600}' }, { text: 0x1F600 }],
      // Ctrl with a shifted letter is the same control code.
      ['KeyA', { key: 'A', ctrlKey: true, shiftKey: true }, { press: [1, 0], browser: true }],
      // A key of the keypad that names no cursor key types.
      ['NumpadAdd', { key: '+' }, { text: 43 }],
    ]) assert.deepStrictEqual(plain(keyFor(event(code, fields))), wanted, `${code} ${JSON.stringify(fields)}`);
  });
});

describe('letterbox', () => {
  const { letterbox } = loadPageModules(['PageCore', 'PageStorage', 'PageZip', 'PageCanvas']).Canvas;

  test('is the area itself when the area is 4:3, and centred in a wider or taller one', () => {
    for (const [width, height, wanted] of [
      [1280, 960, { x: 0, y: 0, width: 1280, height: 960 }],
      [1280, 800, { x: 106, y: 0, width: 1067, height: 800 }],
      [640, 1000, { x: 0, y: 260, width: 640, height: 480 }],
      [1, 1, { x: 0, y: 0, width: 1, height: 1 }],
    ]) assert.deepStrictEqual(plain(letterbox(width, height)), wanted, `${width}x${height}`);
  });

  test('fills the area\'s width or height, within it, nearest 4:3 and centred, at every size', () => {
    for (let width = 1; width <= 400; width += 3) {
      for (let height = 1; height <= 300; height += 2) {
        const box = letterbox(width, height);
        const where = `${width}x${height}`;
        assert.ok(box.width === width || box.height === height, where);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height, where);
        assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 2, where);
        assert.ok(Math.abs((width - box.width) - 2 * box.x) <= 1 && Math.abs((height - box.height) - 2 * box.y) <= 1,
          where);
      }
    }
  });
});

describe('the queue of input for the machine', () => {
  const InputKind = { NoInput: 0, TypedCharacter: 1, Key: 2 };
  const load = () => {
    const HEAP32 = new Int32Array(8);
    const Page = loadPageModules(['PageCore'], { HEAP32 });
    Page.InputKind = InputKind;
    return { core: Page.Core, HEAP32 };
  };

  test('hands the machine each input in order, its fields where the host reads them', () => {
    const { core, HEAP32 } = load();
    core.push(InputKind.Key, 0, 72, 1);
    core.push(InputKind.TypedCharacter, 97);
    assert.equal(core.nextInput(8), InputKind.Key);
    assert.deepEqual(Array.from(HEAP32.subarray(2, 5)), [0, 72, 1]);
    assert.equal(core.nextInput(8), InputKind.TypedCharacter);
    assert.deepEqual(Array.from(HEAP32.subarray(2, 5)), [97, 0, 0]);
    assert.equal(core.nextInput(8), InputKind.NoInput);
  });

  test('ends the program\'s wait at the next input, or at its time', async () => {
    const { core } = load();
    const waited = core.waitForInput(-1);
    assert.equal(core.stats.waiting, true);
    core.push(InputKind.Key, 13, 0);
    await waited;
    assert.equal(core.stats.waiting, false);
    // Input already queued: no wait at all.
    await core.waitForInput(-1);
    core.nextInput(0);
    const started = performance.now();
    await core.waitForInput(30);
    assert.ok(performance.now() - started >= 25);
    assert.equal(core.stats.waiting, false);
  });
});
