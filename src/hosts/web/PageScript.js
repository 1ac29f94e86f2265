// The page around the program (put before emcc's own script, after the
// page's other scripts: PageCore, PageStorage, PageZip, PageFiles,
// PageCanvas, PageInput, PageTabLock, PageSound, PageXml and PageOffline).
// The program's host (WebMachineHost.cpp) calls the functions of
// PacewardPage. Each module takes what it uses of the
// earlier ones name by name: the optimizer of Debian's emcc may drop
// destructuring declarations from the built script.

var PacewardPage = (function () {
  'use strict';

  const canvas = PageCore.canvas;
  const opener = PageCore.opener;
  const queue = PageCore.queue;
  const stats = PageCore.stats;
  const say = PageCore.say;
  const waitForInput = PageCore.waitForInput;
  const nextInput = PageCore.nextInput;
  const folderEntries = PageStorage.folderEntries;
  const folderChanged = PageStorage.folderChanged;
  const saveChangedFolder = PageStorage.saveChangedFolder;
  const storeFolder = PageStorage.storeFolder;
  const importName = PageFiles.importName;
  const finishImport = PageFiles.finishImport;
  const importSize = PageFiles.importSize;
  const importRead = PageFiles.importRead;
  const importUnits = PageFiles.importUnits;
  const importCombineDays = PageFiles.importCombineDays;
  const finishExchange = PageFiles.finishExchange;
  const takeExport = PageFiles.takeExport;
  const layOut = PageCanvas.layOut;
  const showPicture = PageCanvas.showPicture;
  const clearPicture = PageCanvas.clearPicture;
  const keyFor = PageInput.keyFor;
  const takeFolder = PageTabLock.takeFolder;
  const bell = PageSound.bell;

  Module.preRun = (Module.preRun || []).concat([takeFolder, layOut]);
  // A failure of the page itself (out of memory, say) stops everything; the
  // runner hears of it instead of looking at a screen that no longer answers.
  Module.onAbort = (what) => {
    stats.ended = true;
    say('PACEWARD stopped (' + what + '). Reload the page; your year files are as they were last stored.');
  };

  const options = new URLSearchParams(location.search);

  return {
    stats,
    folderChanged,
    storeFolder,
    saveChangedFolder,
    waitForInput,
    nextInput,
    canvasWidth: () => canvas.width,
    canvasHeight: () => canvas.height,
    showPicture,
    importName,
    finishImport,
    bell,
    importSize,
    importRead,
    importUnits,
    importCombineDays,
    finishExchange,
    takeExport,
    adapter: () => ({ cga: 1, mda: 2 })[options.get('adapter')] || 0,
    mousePresent: () => options.get('mouse') !== 'no',
    // Whatever the program wrote last is stored before the page says it ended.
    async programEnded(status) {
      opener.disabled = true;
      await saveChangedFolder();
      stats.ended = true;
      stats.status = status;
      // The program leaves the PC in its text mode, cleared: a black screen.
      clearPicture();
      say('PACEWARD has ended' + (status === 0 ? '' : ' (status ' + status + ')') +
        '. Reload the page to start it again; your year files stay in the folder.');
    },
    // True when the program waits for input with nothing queued and its
    // picture is on the canvas (or when it has ended).
    idle: () => stats.ended || (stats.waiting && queue.length === 0),
    // For the tests: the names in the folder, and what a key-down gives.
    folderNames: () => folderEntries().map((e) => e.name),
    keyFor,
  };
})();
