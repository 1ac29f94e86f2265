// The page's folder: the current directory kept in the browser's IndexedDB,
// stored again after each change, and its files listed for download.

Page.Storage = (function () {
  'use strict';

  let savedStamps = new Map();  // name -> "size:mtime" as last stored
  let storageWorks = true;

  function folderEntries() {
    const entries = [];
    for (const name of FS.readdir(Page.Core.folder)) {
      if (name === '.' || name === '..') continue;
      const stat = FS.stat(Page.Core.folder + '/' + name);
      if (FS.isFile(stat.mode)) entries.push({ name, size: stat.size, mtime: stat.mtime.getTime() });
    }
    return entries.sort((a, b) => a.name.localeCompare(b.name));
  }

  function showFiles(entries) {
    Page.Core.fileList.replaceChildren();
    if (entries.length === 0) {
      Page.Core.fileList.textContent = 'none yet';
      return;
    }
    for (const entry of entries) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = entry.name;
      button.title = 'Download ' + entry.name + ' (' + entry.size + ' bytes)';
      button.addEventListener('click', () => { button.blur(); download(entry.name); });
      Page.Core.fileList.append(button);
    }
  }

  // Without IndexedDB at all the folder lives in memory only (emscripten's
  // IDBFS would end the program on its first look).
  const hasIndexedDB = () => typeof indexedDB !== 'undefined' && !!indexedDB;
  const noStorage = 'This browser keeps no files for this page: runs typed now are lost when it closes.';

  // Every store of the folder asks for strict durability: the browser then
  // says the store is done only once it is on the disk, not while it may
  // still sit in a cache that a power cut loses. Debian's emscripten (3.1.6)
  // has no supported way to ask: its IDBFS reads no mount options, takes no
  // setting or Module hook for its database, and opens its transactions
  // itself (db.transaction(stores, 'readwrite'), no options) in reconcile.
  // Its getDB, which every sync goes through for the database, is the one
  // place to reach them, so the database it hands on is told to here.
  function askStrictDurability() {
    const getDB = IDBFS.getDB;
    IDBFS.getDB = (name, callback) => getDB(name, (error, db) => {
      if (db && !db.pacewardStrict) {
        const transaction = db.transaction.bind(db);
        db.transaction = (stores, mode, options) => transaction(stores, mode,
          mode === 'readwrite' ? Object.assign({}, options, { durability: 'strict' }) : options);
        db.pacewardStrict = true;
      }
      callback(error, db);
    });
  }

  function loadFolder() {
    FS.mkdir(Page.Core.folder);
    if (!hasIndexedDB()) {
      storageWorks = false;
      Page.Core.say(noStorage);
      FS.chdir(Page.Core.folder);
      return;
    }
    askStrictDurability();
    FS.mount(IDBFS, {}, Page.Core.folder);
    addRunDependency('paceward-folder');
    FS.syncfs(true, (error) => {
      if (error) {
        storageWorks = false;
        Page.Core.say(noStorage);
      }
      FS.chdir(Page.Core.folder);
      const entries = folderEntries();
      savedStamps = new Map(entries.map((e) => [e.name, e.size + ':' + e.mtime]));
      showFiles(entries);
      removeRunDependency('paceward-folder');
    });
  }

  // True when a file of the folder changed since the folder was last stored.
  function folderChanged() {
    const entries = folderEntries();
    return entries.length !== savedStamps.size ||
      entries.some((entry) => savedStamps.get(entry.name) !== entry.size + ':' + entry.mtime);
  }

  // Stores the folder now; true once the browser has it on its disk (or when
  // there is nothing to store, or no storage at all, as said when the page
  // loaded), false when the store failed, which is said under the canvas too.
  // IndexedDB keeps an entry by its time stamp, so a changed file whose stamp
  // has not moved on (a write within the same millisecond) gets a newer one.
  function storeFolder() {
    if (!folderChanged()) return Promise.resolve(true);
    const entries = folderEntries();
    for (const entry of entries) {
      const before = savedStamps.get(entry.name);
      if (before === undefined || before === entry.size + ':' + entry.mtime) continue;
      const stampBefore = Number(before.split(':')[1]);
      if (stampBefore >= entry.mtime) {
        entry.mtime = stampBefore + 1;
        FS.utime(Page.Core.folder + '/' + entry.name, entry.mtime, entry.mtime);
      }
    }
    showFiles(entries);
    const stored = () => { savedStamps = new Map(entries.map((e) => [e.name, e.size + ':' + e.mtime])); };
    if (!storageWorks) {
      stored();  // nothing to store into; said once when the page loaded
      return Promise.resolve(true);
    }
    return new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) {
          Page.Core.say('The browser did not store the folder (' + (error.message || error) +
            '): download your year files to keep them.');
          resolve(false);
          return;
        }
        stored();
        resolve(true);
      });
    });
  }

  // Stores the folder when a file in it changed since it was last stored (a
  // file opened from the computer, say); a store that fails is tried again
  // after the next change of screen. A run's line is stored by the program's
  // own sync (storeFolder), before the screen after it.
  function saveChangedFolder() {
    return storeFolder().then(() => {});
  }

  function saveBlob(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // A year file byte for byte.
  function download(name) {
    const bytes = FS.readFile(Page.Core.folder + '/' + name);
    saveBlob(new Blob([bytes], { type: 'application/octet-stream' }), name);
  }

  return {
    folderEntries,
    showFiles,
    hasIndexedDB,
    loadFolder,
    folderChanged,
    storeFolder,
    saveChangedFolder,
    saveBlob,
    download,
    storageWorks: () => storageWorks,
  };
})();
