// The page as served: each file compressed when the browser asks for it,
// and a first visit (the page, and the service worker keeping its files)
// within the bytes it may cost.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { request } from 'node:http';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { pageDir, settled, startBrowser, viewport } from './harness.mjs';
import { servePage } from '../../tools/serve-web.mjs';

// What a first visit may transfer, headers and all; and the WebAssembly as
// built, which the browser compiles whatever the transfer.
const firstVisitLimit = 250 * 1000;
const wasmLimit = 450 * 1000;

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

function get(port, path, headers) {
  return new Promise((done, failed) => {
    request({ host: '127.0.0.1', port, path, headers }, (response) => {
      const parts = [];
      response.on('data', (part) => parts.push(part));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    }).on('error', failed).end();
  });
}

describe('the served files', () => {
  test('go compressed when the browser asks, and as they are when it does not', async () => {
    const server = await servePage(pageDir, 0);
    const port = server.address().port;
    try {
      const cases = [
        { accept: 'gzip, deflate, br', encoding: 'br', decode: brotliDecompressSync },
        { accept: 'gzip', encoding: 'gzip', decode: gunzipSync },
        { accept: 'br;q=0, gzip;q=1', encoding: 'gzip', decode: gunzipSync },
        { accept: '', encoding: undefined, decode: (body) => body },
        { accept: 'identity', encoding: undefined, decode: (body) => body },
      ];
      for (const name of ['index.html', 'paceward.js', 'paceward.wasm', 'manifest.webmanifest', 'service-worker.js']) {
        const plain = readFileSync(join(pageDir, name));
        for (const { accept, encoding, decode } of cases) {
          const got = await get(port, '/' + name, accept ? { 'Accept-Encoding': accept } : {});
          const what = `${name} with Accept-Encoding "${accept}"`;
          assert.equal(got.status, 200, what);
          assert.equal(got.headers['content-encoding'], encoding, what);
          assert.equal(got.headers.vary, 'Accept-Encoding', what);
          assert.equal(Number(got.headers['content-length']), got.body.length, what);
          assert.ok(decode(got.body).equals(plain), what);
          if (encoding) assert.ok(got.body.length < plain.length, what);
          // Asked again with its tag: unchanged, nothing sent.
          const again = await get(port, '/' + name, { 'Accept-Encoding': accept, 'If-None-Match': got.headers.etag });
          assert.equal(again.status, 304, what);
          assert.equal(again.body.length, 0, what);
        }
      }
      // The page's address itself is index.html; a name outside the page is not served.
      assert.equal((await get(port, '/', { 'Accept-Encoding': 'br' })).headers['content-encoding'], 'br');
      assert.equal((await get(port, '/../CMakeCache.txt', {})).status, 404);
    } finally {
      await new Promise((done) => server.close(done));
    }
  });

  test(`paceward.wasm is at most ${wasmLimit / 1000} KB as built`, () => {
    const size = readFileSync(join(pageDir, 'paceward.wasm')).length;
    assert.ok(size <= wasmLimit, `paceward.wasm is ${size} bytes`);
  });

  test(`a first visit transfers at most ${firstVisitLimit / 1000} KB`, async () => {
    const server = await servePage(pageDir, 0);
    const context = await session.browser.newContext({ viewport });
    try {
      const page = await context.newPage();
      const encodings = {};
      page.on('response', (response) => {
        encodings[new URL(response.url()).pathname] = response.headers()['content-encoding'];
      });
      await page.goto(`http://127.0.0.1:${server.address().port}/`);
      await settled(page);
      // The worker has kept every file of the page once it is in control.
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 15000 });
      await page.waitForTimeout(500);
      assert.equal(encodings['/paceward.wasm'], 'br');
      assert.equal(encodings['/paceward.js'], 'br');
      const transferred = server.transferred();
      assert.ok(transferred <= firstVisitLimit, `the first visit transferred ${transferred} bytes`);
    } finally {
      await context.close();
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
    }
  });
});
