// The page as an app that works offline (one of the page's scripts; it needs
// none of the others): the service worker keeps the page's files in the browser, and
// the browser is asked to keep the page's storage for good, so that the year
// files are not cleared when the disk runs low. Two lines under the canvas
// say how each went.

Page.Offline = (function () {
  'use strict';

  const offline = document.getElementById('offline');
  const kept = document.getElementById('kept');
  // For the tests: the worker's state and the browser's answer.
  const state = { worker: 'none', persisted: null };

  function keepFiles() {
    // A service worker needs a secure address (https, or this computer's own).
    if (!('serviceWorker' in navigator)) {
      state.worker = 'unavailable';
      offline.textContent = 'This browser keeps no copy of the page here: it opens only while its server answers.';
      return;
    }
    // The page that first installs a worker runs without one; a later new
    // build's worker takes over from the old one while this page runs the old files.
    let controlled = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (controlled) offline.textContent = 'A new version of PACEWARD is kept: reload the page to use it.';
      controlled = true;
    });
    navigator.serviceWorker.register('service-worker.js')
      .then(() => navigator.serviceWorker.ready)
      .then(() => {
        state.worker = 'active';
        if (!offline.textContent) {
          offline.textContent = 'The page is kept in this browser: it opens without the network too.';
        }
      }, (error) => {
        state.worker = 'failed';
        offline.textContent = 'The browser keeps no copy of the page (' + (error.message || error) +
          '): it opens only while its server answers.';
      });
  }

  function keepStorage() {
    if (!navigator.storage || !navigator.storage.persist) {
      state.persisted = false;
      kept.textContent = 'This browser cannot be asked to keep the year files for good: ' +
        'it may clear them when the disk runs low, so download them now and then.';
      return;
    }
    navigator.storage.persisted()
      .then((already) => already || navigator.storage.persist())
      .then((agreed) => {
        state.persisted = agreed;
        kept.textContent = agreed
          ? 'The browser agreed to keep the year files for good: it does not clear them when the disk runs low.'
          : 'The browser did not agree to keep the year files for good: it may clear them when the disk ' +
            'runs low, so download them now and then.';
      }, () => {
        state.persisted = false;
        kept.textContent = 'The browser did not answer whether it keeps the year files for good: ' +
          'download them now and then.';
      });
  }

  // After the page has loaded, so the worker's own fetches do not compete with it.
  window.addEventListener('load', () => {
    keepFiles();
    keepStorage();
  });

  return { state };
})();
