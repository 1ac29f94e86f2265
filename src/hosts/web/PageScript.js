// The page around the program (put before emcc's own script, after the
// page's other modules, each a property of Page). The program's host
// (WebMachineHost.cpp) calls the functions of PacewardPage. The modules name
// what they use of each other in full (Page.Core.say): the optimizer of
// Debian's emcc may drop destructuring declarations from the built script.

/* exported PacewardPage */
var PacewardPage = (function () {
  'use strict';

  Module.preRun = (Module.preRun || []).concat([Page.TabLock.takeFolder, Page.Canvas.layOut]);
  // A failure of the page itself (out of memory, say) stops everything; the
  // runner hears of it instead of looking at a screen that no longer answers.
  Module.onAbort = (what) => {
    Page.Core.stats.ended = true;
    Page.Core.say('PACEWARD stopped (' + what + '). Reload the page; your year files are as they were last stored.');
  };

  const options = new URLSearchParams(location.search);

  return {
    stats: Page.Core.stats,
    folderChanged: Page.Storage.folderChanged,
    storeFolder: Page.Storage.storeFolder,
    saveChangedFolder: Page.Storage.saveChangedFolder,
    waitForInput: Page.Core.waitForInput,
    nextInput: Page.Core.nextInput,
    canvasWidth: () => Page.Core.canvas.width,
    canvasHeight: () => Page.Core.canvas.height,
    showPicture: Page.Canvas.showPicture,
    importName: Page.Files.importName,
    finishImport: Page.Files.finishImport,
    bell: Page.Sound.bell,
    importSize: Page.Files.importSize,
    importRead: Page.Files.importRead,
    importUnits: Page.Files.importUnits,
    importCombineDays: Page.Files.importCombineDays,
    finishExchange: Page.Files.finishExchange,
    takeExport: Page.Files.takeExport,
    adapter: () => ({ cga: 1, mda: 2 })[options.get('adapter')] || 0,
    mousePresent: () => options.get('mouse') !== 'no',
    // Whatever the program wrote last is stored before the page says it ended.
    async programEnded(status) {
      Page.Core.opener.disabled = true;
      await Page.Storage.saveChangedFolder();
      Page.Core.stats.ended = true;
      Page.Core.stats.status = status;
      // The program leaves the PC in its text mode, cleared: a black screen.
      Page.Canvas.clearPicture();
      Page.Core.say('PACEWARD has ended' + (status === 0 ? '' : ' (status ' + status + ')') +
        '. Reload the page to start it again; your year files stay in the folder.');
    },
    // True when the program waits for input with nothing queued and its
    // picture is on the canvas (or when it has ended).
    idle: () => Page.Core.stats.ended || (Page.Core.stats.waiting && Page.Core.queue.length === 0),
    // For the tests: the names in the folder, and what a key-down gives.
    folderNames: () => Page.Storage.folderEntries().map((e) => e.name),
    keyFor: Page.Input.keyFor,
  };
})();
