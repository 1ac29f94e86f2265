// Serves the web page (build-web/) on 127.0.0.1 only.
//
//   node tools/serve-web.mjs [FOLDER] [PORT]     (defaults: build-web, 8087)
//
// The tests and the benchmark start it on a free port through servePage().

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const defaultPort = 8087;

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Resolves to the listening server; port 0 picks a free one (server.address().port).
export function servePage(folder, port = defaultPort) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = join(root, path === '/' ? 'index.html' : path);
    const type = types[extname(file)];
    if (!file.startsWith(root + '/') || !type) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      // Always the build just made: no stale page after a rebuild.
      response.writeHead(200, { 'Content-Type': type, 'Content-Length': body.length, 'Cache-Control': 'no-store' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || 'build-web';
  const port = Number(process.argv[3] || defaultPort);
  const server = await servePage(folder, port);
  console.log(`PACEWARD is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops the server)`);
}
