// The page as an app that works offline: its manifest, its service worker,
// a reload with the network cut, a new build taking over, and the browser's
// answer on keeping the page's storage.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  compareCanvas, pageDir, playInPage, runNative, scriptOf, settled, sourceDir, startBrowser, viewport,
} from './harness.mjs';
import { servePage } from '../../tools/serve-web.mjs';

let session;
before(async () => { session = await startBrowser(); });
after(async () => { await session.close(); });

const yearFile = Buffer.from('T, 3  15 87 5.2  40  30 \r\n', 'latin1');
const titleThenLoad = scriptOf(['shot title', 'key Space', 'type Y', 'type 87', 'key Enter', 'shot loaded']);
const versionOf = (folder) => /const version = '([0-9a-f]+)'/.exec(readFileSync(join(folder, 'service-worker.js'), 'utf8'))[1];

// A server of its own for the page in folder, which a test may stop.
async function ownServer(folder = pageDir) {
  const server = await servePage(folder, 0);
  return {
    base: `http://127.0.0.1:${server.address().port}/`,
    stop: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(done);
    }),
  };
}

// Opens the page in a fresh profile and waits for its worker to be active
// and in control of the page.
async function firstVisit(base) {
  const context = await session.browser.newContext({ viewport });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(base);
  await settled(page);
  await page.waitForFunction(() => Page.Offline.state.worker === 'active', null, { timeout: 15000 });
  // Active comes before the worker has taken the page over (its activation
  // drops old files first).
  await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { timeout: 15000 });
  return { context, page, problems };
}

describe('the page works offline after one visit', () => {
  for (const cut of ['the network emulated offline', 'the server stopped']) {
    test(`with ${cut}, a reload opens the page, shows the title and loads a stored year file`, async () => {
      const native = runNative(titleThenLoad, [], { '87.DAT': yearFile });
      const server = await ownServer();
      let serving = true;
      const { context, page, problems } = await firstVisit(server.base);
      try {
        await page.locator('#choose-file').setInputFiles({ name: '87.DAT', mimeType: 'application/octet-stream',
          buffer: yearFile });
        await page.waitForFunction(() => PacewardPage.folderNames().includes('87.DAT') && !PacewardPage.folderChanged());

        if (cut === 'the server stopped') {
          await server.stop();
          serving = false;
          // Nothing answers there any more, but through the worker.
          await assert.rejects(fetch(server.base));
        } else {
          await context.setOffline(true);
        }
        const response = await page.reload();
        assert.ok(response.fromServiceWorker(), 'the page came from the worker');
        await settled(page);
        await playInPage(page, titleThenLoad, async (name) => {
          assert.equal((await compareCanvas(page, native.shot(name))).differing, 0, name);
        });
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
        if (serving) await server.stop();
        native.remove();
      }
    });
  }
});

describe('the page as an app', () => {
  test('the manifest is valid, the page installable, the worker active with this build kept', async () => {
    const server = await ownServer();
    const { context, page, problems } = await firstVisit(server.base);
    try {
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.equal(manifest.url, server.base + 'manifest.webmanifest');
      assert.deepEqual(manifest.errors, []);
      const parsed = JSON.parse(manifest.data);
      assert.equal(parsed.name, 'PACEWARD');
      assert.equal(parsed.display, 'standalone');
      assert.equal(new URL(parsed.start_url, manifest.url).href, server.base);
      // Each icon is a PNG of the size the manifest gives.
      for (const icon of parsed.icons) {
        const png = readFileSync(join(pageDir, icon.src));
        assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
      }
      // A fresh browsing profile of the tests is off the record, which alone
      // keeps chromium from offering the install.
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);

      const worker = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        return {
          state: registration.active.state,
          controlled: !!navigator.serviceWorker.controller,
          caches: await caches.keys(),
          kept: (await (await caches.open((await caches.keys())[0])).keys()).map((r) => new URL(r.url).pathname),
        };
      });
      assert.equal(worker.state, 'activated');
      assert.ok(worker.controlled, 'the worker took the page over');
      assert.deepEqual(worker.caches, ['paceward-' + versionOf(pageDir)]);
      const files = readFileSync(join(pageDir, 'page-files.txt'), 'utf8').trim().split('\n')
        .filter((name) => name !== 'service-worker.js');
      assert.deepEqual(worker.kept.sort(), ['/', ...files.map((name) => '/' + name)].sort());
      assert.equal(await page.locator('#offline').textContent(),
        'The page is kept in this browser: it opens without the network too.');
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
      await server.stop();
    }
  });

  test('a new build replaces the kept files on the next visit', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'paceward-page-'));
    const server = await ownServer(folder);
    try {
      for (const name of readFileSync(join(pageDir, 'page-files.txt'), 'utf8').trim().split('\n')) {
        cpSync(join(pageDir, name), join(folder, name));
      }
      cpSync(join(pageDir, 'page-files.txt'), join(folder, 'page-files.txt'));
      const { context, page } = await firstVisit(server.base);
      try {
        const oldVersion = versionOf(folder);
        // The next build: another page, its worker written by the build's own step.
        const html = readFileSync(join(folder, 'index.html'), 'utf8');
        writeFileSync(join(folder, 'index.html'), html.replace('</body>', '<!-- the next build -->\n</body>'));
        execFileSync('cmake', [`-DPAGE_DIR=${folder}`, `-DTEMPLATE=${join(sourceDir, 'src/hosts/web/service-worker.js')}`,
          `-DOUTPUT=${join(folder, 'service-worker.js')}`, '-P', join(sourceDir, 'src/hosts/web/StampWorker.cmake')]);
        const newVersion = versionOf(folder);
        assert.notEqual(newVersion, oldVersion);

        // The next visit still runs the kept build, and the new one takes over meanwhile.
        await page.reload();
        await settled(page);
        await page.waitForFunction(() => document.getElementById('offline').textContent.includes('new version'),
          null, { timeout: 15000 });
        // The old build's files go once the new worker is active.
        let kept = [];
        for (let tries = 0; tries < 150; tries++) {
          kept = await page.evaluate(() => caches.keys());
          if (kept.length === 1) break;
          await new Promise((done) => setTimeout(done, 100));
        }
        assert.deepEqual(kept, ['paceward-' + newVersion]);
        // The visit after it opens the new build, with the network cut.
        await context.setOffline(true);
        await page.reload();
        await settled(page);
        assert.match(await page.content(), /the next build/);
      } finally {
        await context.close();
      }
    } finally {
      await server.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });

  // Off the record, chromium refuses; with the permission given (as for an
  // installed app) it agrees.
  for (const given of [false, true]) {
    test(`the page says the browser ${given ? 'agreed' : 'did not agree'} to keep its storage for good`, async () => {
      const context = await session.browser.newContext({ viewport });
      try {
        const page = await context.newPage();
        if (given) {
          const cdp = await context.newCDPSession(page);
          const { targetInfo } = await cdp.send('Target.getTargetInfo');
          await cdp.send('Browser.grantPermissions', { permissions: ['durableStorage'],
            origin: new URL(session.base).origin, browserContextId: targetInfo.browserContextId });
        }
        await page.goto(session.base);
        await settled(page);
        await page.waitForFunction(() => Page.Offline.state.persisted !== null);
        assert.equal(await page.evaluate(() => Page.Offline.state.persisted), given);
        assert.equal(await page.evaluate(() => navigator.storage.persisted()), given);
        assert.match(await page.locator('#kept').textContent(),
          given ? /^The browser agreed to keep the year files for good/ : /^The browser did not agree/);
      } finally {
        await context.close();
      }
    });
  }
});
