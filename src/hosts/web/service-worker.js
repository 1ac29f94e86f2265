// The page's files kept in the browser, so that after one visit the page
// opens and runs with no network and no server. The build writes the
// version (a digest of the files) and the list in; a new build is a new
// worker, which keeps the new files under a new name on the next visit and
// then drops the old ones.

const version = '@PAGE_VERSION@';
const cacheName = 'paceward-' + version;
// The list as one string of names, so that the template itself is a script.
const files = '@PAGE_FILES@'.split(' ');

self.addEventListener('install', (event) => {
  // Each file checked with the server (no-cache), so the files kept are
  // this build's; one the browser fetched for the page just now comes from
  // its HTTP cache once the server says it is unchanged, not once more over
  // the network. A server that cannot tell sends the file again.
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((name) => new Request(name, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('paceward-') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The kept files first; anything else (or a file not kept) from the network.
// The page's address with ?adapter=cga or ?mouse=no is the page itself.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
