// The WebAssembly build's 32-bit reals: the same digits as the native build.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { test } from 'node:test';

import { nativeBinary, pageDir } from './harness.mjs';

test('typed values, paces, sums and their texts come out digit for digit as natively', () => {
  const native = execFileSync(join(dirname(nativeBinary), 'float_digits_probe'), { encoding: 'utf8' });
  // This emscripten's script would fetch its .wasm when node has fetch; it reads the file instead.
  const web = execFileSync(process.execPath, ['--no-experimental-fetch', join(pageDir, 'float_digits_probe.js')],
    { encoding: 'utf8' });
  assert.ok(native.split('\n').length > 50);
  assert.equal(web, native);
});
