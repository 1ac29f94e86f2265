// The page's modules under node, without a browser: each file run in a
// context of its own, in the page's order, with the page's elements and the
// browser's objects it only touches while loading stood in by stubs that take
// any call. What the modules add to Page is returned, for unit tests of
// their pure pieces.

import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';

// Not the harness's: these tests need no browser, nor playwright.
const webDir = join(dirname(fileURLToPath(import.meta.url)), '../../src/hosts/web');

// Any property, call or construction gives the stub again; as text it is ''.
const stub = new Proxy(function () {}, {
  get: (target, key) => (key === Symbol.toPrimitive ? () => '' : key === 'then' ? undefined : stub),
  apply: () => stub,
  construct: () => stub,
});

// modules: file names without .js (PageCore, PageZip...), in the page's order.
export function loadPageModules(modules, globals = {}) {
  const context = vm.createContext({
    Page: {},
    document: stub, window: stub, navigator: stub, location: stub, localStorage: stub, ResizeObserver: stub,
    Blob, TextEncoder, TextDecoder, URLSearchParams, setTimeout, clearTimeout, performance,
    Response: globalThis.Response,
    CompressionStream: globalThis.CompressionStream,
    DecompressionStream: globalThis.DecompressionStream,
    ...globals,
  });
  for (const name of modules) {
    const file = join(webDir, name + '.js');
    vm.runInContext(readFileSync(file, 'utf8'), context, { filename: file });
  }
  return context.Page;
}

// A value made in the modules' context as one of this one's, for deepStrictEqual.
export const plain = (value) => JSON.parse(JSON.stringify(value));
