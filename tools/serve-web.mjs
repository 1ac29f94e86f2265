// Serves the web page (build-web/) on 127.0.0.1 only.
//
//   node tools/serve-web.mjs [FOLDER] [PORT]     (defaults: build-web, 8087)
//
// The tests and the benchmark start it on a free port through servePage().
// A file the build also compressed (NAME.br, NAME.gz) goes compressed to a
// browser that accepts it; every file goes with its ETag, so that a browser
// asking again (the service worker keeping the page) is told 304 when it has
// the build's file already.

import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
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

// The encodings the build writes, the better first.
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The encodings an Accept-Encoding header allows (a q of 0 refuses one).
export function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => /^\s*q=([0-9.]+)\s*$/.exec(p)).find(Boolean);
    if (name && !(q && Number(q[1]) === 0)) accepted.add(name);
  }
  return accepted;
}

// In whole seconds: brotli gives its output the input's time, to the second.
async function modifiedAt(file) {
  try {
    return Math.floor((await stat(file)).mtimeMs / 1000);
  } catch {
    return -1;
  }
}

// Resolves to the listening server; port 0 picks a free one (server.address().port).
// server.transferred() is every byte sent so far, headers and bodies, for
// the tests and the benchmark.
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
      const plainAt = await modifiedAt(file);
      if (plainAt < 0) throw new Error('no such file');
      // A compressed copy older than the file is left: it is of another build.
      const accepted = acceptedEncodings(request.headers['accept-encoding']);
      let encoding = null;
      const plain = await readFile(file);
      let body = plain;
      for (const [name, suffix] of encodings) {
        if (!accepted.has(name) || await modifiedAt(file + suffix) < plainAt) continue;
        encoding = name;
        body = await readFile(file + suffix);
        break;
      }
      // The tag is the file's content: a rebuild within the same second is another file.
      const digest = createHash('sha256').update(plain).digest('base64url').slice(0, 22);
      const tag = `"${digest}${encoding ? '-' + encoding : ''}"`;
      // no-cache: the browser may keep a file but asks again each time, so
      // after a rebuild it never runs a stale page.
      const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', ETag: tag, Vary: 'Accept-Encoding' };
      if (encoding) headers['Content-Encoding'] = encoding;
      if (request.headers['if-none-match'] === tag) {
        response.writeHead(304, headers).end();
        return;
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      if (request.method === 'HEAD') {
        response.end();
        return;
      }
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  const sockets = new Set();
  server.on('connection', (socket) => sockets.add(socket));
  server.transferred = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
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
