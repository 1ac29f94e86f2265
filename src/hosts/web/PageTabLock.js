// One tab at a time: the program runs in one tab of the browser, and a second
// tab waits for the first to close before it reads the folder.

Page.TabLock = (function () {
  'use strict';

  // Two tabs running the program on one folder would each store their own
  // copy over the other's, losing the runs confirmed in the other tab; so the
  // program runs in one tab of the browser at a time, and a second tab waits
  // for the first to close before it reads the folder. The lock is asked for
  // at once, and the folder's database opened, while the .wasm still loads.
  const tabTaken = new Promise((taken) => {
    if (!navigator.locks) {
      taken();
      return;
    }
    let granted = false;
    setTimeout(() => {
      if (!granted) Page.Core.say('PACEWARD is open in another tab of this browser: it starts here when that tab is closed.');
    }, 200);
    navigator.locks.request('paceward-folder', () => {
      granted = true;
      if (Page.Core.message.textContent.includes('another tab')) Page.Core.say('');
      taken();
      return new Promise(() => {});  // held as long as the page is open
    });
  });
  setTimeout(() => tabTaken.then(() => Page.Storage.hasIndexedDB() && IDBFS.getDB(Page.Core.folder, () => {})));

  function takeFolder() {
    addRunDependency('paceward-tab');
    tabTaken.then(() => {
      Page.Storage.loadFolder();
      removeRunDependency('paceward-tab');
    });
  }

  return {
    takeFolder,
  };
})();
