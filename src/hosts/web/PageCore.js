// The page around the program, its shared part (the first of the scripts put
// before emcc's own): the page's elements, the input queued for the machine,
// the program's wait for it, and the line of messages under the canvas.

// Every module of the page is a property of Page (Page.Core, Page.Storage, ...).
var Page = {};

Page.Core = (function () {
  'use strict';

  const folder = '/paceward';
  const screenWidth = 640;
  const screenHeight = 200;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const fileList = document.getElementById('files');
  const message = document.getElementById('message');
  const opener = document.getElementById('open-file');
  const chooser = document.getElementById('choose-file');
  const fullScreen = document.getElementById('full-screen');
  const downloadAll = document.getElementById('download-all');
  const units = document.getElementById('units');
  const summary = document.getElementById('summary');

  const queue = [];        // input for the machine, oldest first: [Page.InputKind, a, b, c]
  let wake = null;         // ends the program's wait for input
  // For the tests and the benchmark: frames drawn, when the first and the last were,
  // whether the program is waiting for input with nothing left to show, and
  // how many pictures came while a written file was not yet stored.
  const stats = {
    frames: 0, firstFrameAt: 0, lastFrameAt: 0, waiting: false, ended: false, status: null, framesBeforeStored: 0,
  };

  function say(text) { message.textContent = text; }

  function push(kind, a = 0, b = 0, c = 0) {
    queue.push([kind, a, b, c]);
    if (wake) wake();
  }

  function waitForInput(timeoutMilliseconds) {
    if (queue.length) return Promise.resolve();
    return new Promise((resolve) => {
      let timer = 0;
      const done = () => {
        stats.waiting = false;
        wake = null;
        clearTimeout(timer);
        resolve();
      };
      stats.waiting = true;
      wake = done;
      if (timeoutMilliseconds >= 0) timer = setTimeout(done, timeoutMilliseconds);
    });
  }

  function nextInput(fields) {
    const item = queue.shift();
    if (!item) return Page.InputKind.NoInput;
    HEAP32[fields >> 2] = item[1];
    HEAP32[(fields >> 2) + 1] = item[2];
    HEAP32[(fields >> 2) + 2] = item[3];
    return item[0];
  }

  return {
    folder,
    screenWidth,
    screenHeight,
    stage,
    canvas,
    context,
    fileList,
    message,
    opener,
    chooser,
    fullScreen,
    downloadAll,
    units,
    summary,
    queue,
    stats,
    say,
    push,
    waitForInput,
    nextInput,
  };
})();
