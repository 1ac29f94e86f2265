// The page around the program (put before emcc's own script): the canvas,
// the keyboard and the pointer, the folder kept in the browser's IndexedDB,
// the year files' open and download, and the screenshot. The program's host
// (WebMachineHost.cpp) calls the functions of PacewardPage.

var PacewardPage = (function () {
  'use strict';

  const folder = '/paceward';
  const screenWidth = 640;
  const screenHeight = 200;
  // What the machine is told, as WebMachineHost.cpp reads it.
  const Input = { TypedCharacter: 1, Key: 2, PointerMove: 3, Buttons: 4, Redraw: 5, Import: 6 };

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const fileList = document.getElementById('files');
  const message = document.getElementById('message');
  const opener = document.getElementById('open-file');
  const chooser = document.getElementById('choose-file');
  const fullScreen = document.getElementById('full-screen');

  const queue = [];        // input for the machine, oldest first: [kind, a, b, c]
  const imports = [];      // files from the computer waiting for the program's check
  let wake = null;         // ends the program's wait for input
  let latest = null;       // the raw picture last shown, for screenshots
  let savedStamps = new Map();  // name -> "size:mtime" as last stored
  let storageWorks = true;
  let buttons = 0;         // the pointer's buttons and pixel as last told to the machine
  let pointer = [-1, -1];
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

  // --- The folder ---

  function folderEntries() {
    const entries = [];
    for (const name of FS.readdir(folder)) {
      if (name === '.' || name === '..') continue;
      const stat = FS.stat(folder + '/' + name);
      if (FS.isFile(stat.mode)) entries.push({ name, size: stat.size, mtime: stat.mtime.getTime() });
    }
    return entries.sort((a, b) => a.name.localeCompare(b.name));
  }

  function showFiles(entries) {
    fileList.replaceChildren();
    if (entries.length === 0) {
      fileList.textContent = 'none yet';
      return;
    }
    for (const entry of entries) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = entry.name;
      button.title = 'Download ' + entry.name + ' (' + entry.size + ' bytes)';
      button.addEventListener('click', () => { button.blur(); download(entry.name); });
      fileList.append(button);
    }
  }

  // Without IndexedDB at all the folder lives in memory only (emscripten's
  // IDBFS would end the program on its first look).
  const hasIndexedDB = () => typeof indexedDB !== 'undefined' && !!indexedDB;
  const noStorage = 'This browser keeps no files for this page: runs typed now are lost when it closes.';

  function loadFolder() {
    FS.mkdir(folder);
    if (!hasIndexedDB()) {
      storageWorks = false;
      say(noStorage);
      FS.chdir(folder);
      return;
    }
    FS.mount(IDBFS, {}, folder);
    addRunDependency('paceward-folder');
    FS.syncfs(true, (error) => {
      if (error) {
        storageWorks = false;
        say(noStorage);
      }
      FS.chdir(folder);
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

  // Stores the folder when a file in it changed since it was last stored.
  // IndexedDB keeps an entry by its time stamp, so a changed file whose stamp
  // has not moved on (a write within the same millisecond) gets a newer one.
  function saveChangedFolder() {
    if (!folderChanged()) return Promise.resolve();
    const entries = folderEntries();
    for (const entry of entries) {
      const before = savedStamps.get(entry.name);
      if (before === undefined || before === entry.size + ':' + entry.mtime) continue;
      const stampBefore = Number(before.split(':')[1]);
      if (stampBefore >= entry.mtime) {
        entry.mtime = stampBefore + 1;
        FS.utime(folder + '/' + entry.name, entry.mtime, entry.mtime);
      }
    }
    showFiles(entries);
    const stored = () => { savedStamps = new Map(entries.map((e) => [e.name, e.size + ':' + e.mtime])); };
    if (!storageWorks) {
      stored();  // nothing to store into; said once when the page loaded
      return Promise.resolve();
    }
    return new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        // A failed store is tried again after the next change of screen.
        if (error) {
          say('The browser did not store the folder (' + (error.message || error) +
            '): download your year files to keep them.');
        } else {
          stored();
        }
        resolve();
      });
    });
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
    const bytes = FS.readFile(folder + '/' + name);
    saveBlob(new Blob([bytes], { type: 'application/octet-stream' }), name);
  }

  // Files from the computer join the folder once the program has checked
  // their names (the check is its own: WebMachineHost.cpp).
  async function offer(files) {
    for (const file of files) {
      if (stats.ended) {
        say('PACEWARD has ended: reload the page to open ' + file.name + '.');
        return;
      }
      if (file.name.length > 100) {
        say('Not opened: the name is too long for a DOS file name.');
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        say('Not opened: ' + file.name + ' cannot be read (' + (error.message || error) + ').');
        continue;
      }
      imports.push({ name: file.name, bytes });
      push(Input.Import);
    }
  }

  function importName(buffer, size) {
    if (imports.length === 0) return 0;
    stringToUTF8(imports[0].name, buffer, size);
    return 1;
  }

  function finishImport(refusal) {
    const item = imports.shift();
    if (!item) return;
    if (refusal) {
      say('Not opened: ' + refusal + '.');
      return;
    }
    try {
      FS.writeFile(folder + '/' + item.name, item.bytes);
    } catch (error) {
      say('Not opened: ' + item.name + ' could not be written into the folder (' + (error.message || error) + ').');
      return;
    }
    showFiles(folderEntries());
    say(item.name + ' is now in the folder: type Y in the menu and its year to load it.');
  }

  // --- The picture ---

  // The largest 4:3 rectangle in the area, centred (as the window's letterbox).
  function letterbox(width, height) {
    if (width * 3 > height * 4) {
      const w = Math.floor((height * 4 + 1) / 3);
      return { x: Math.floor((width - w) / 2), y: 0, width: w, height };
    }
    const h = Math.floor((width * 3 + 2) / 4);
    return { x: 0, y: Math.floor((height - h) / 2), width, height: h };
  }

  function layOut() {
    const ratio = window.devicePixelRatio || 1;
    // The area's real size: its height is in fractions of a pixel (the bar
    // under it is text), and a canvas rounded up past it would lose its
    // bottom row under the bar.
    const area = stage.getBoundingClientRect();
    const width = Math.max(1, Math.floor(area.width * ratio + 0.01));
    const height = Math.max(1, Math.floor(area.height * ratio + 0.01));
    const box = letterbox(width, height);
    canvas.style.left = box.x / ratio + 'px';
    canvas.style.top = box.y / ratio + 'px';
    canvas.style.width = box.width / ratio + 'px';
    canvas.style.height = box.height / ratio + 'px';
    if (canvas.width === box.width && canvas.height === box.height) return;
    canvas.width = box.width;
    canvas.height = box.height;
    // A picture already shown is drawn again at the new size; the first
    // picture is drawn at this size anyway.
    if (latest) push(Input.Redraw);
  }

  // The host calls this only when the picture changed (or the canvas did);
  // the browser shows it with its next frame.
  function showPicture(rgba, width, height, indices, palette, paletteSize) {
    // The host stores the folder first; the tests hold it to that.
    if (storageWorks && folderChanged()) stats.framesBeforeStored += 1;
    latest = {
      indices: HEAPU8.slice(indices, indices + screenWidth * screenHeight),
      palette: HEAPU8.slice(palette, palette + paletteSize * 3),
    };
    if (width !== canvas.width || height !== canvas.height) return;  // a new size is on its way
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height),
      0, 0);
    stats.frames += 1;
    stats.lastFrameAt = performance.now();
    if (stats.frames === 1) stats.firstFrameAt = stats.lastFrameAt;
  }

  // --- Screenshots (Ctrl+F5): the picture as shown, and the raw 640x200 ---

  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  function pngChunk(type, data) {
    const chunk = new Uint8Array(12 + data.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(data, 8);
    let crc = 0xFFFFFFFF;
    for (let i = 4; i < 8 + data.length; i++) crc = crcTable[(crc ^ chunk[i]) & 0xFF] ^ (crc >>> 8);
    view.setUint32(8 + data.length, (crc ^ 0xFFFFFFFF) >>> 0);
    return chunk;
  }

  // An 8-bit indexed PNG of the raw picture, as a script's shot writes it.
  async function indexedPng(indices, palette) {
    const rows = new Uint8Array(screenHeight * (screenWidth + 1));
    for (let y = 0; y < screenHeight; y++) {
      rows.set(indices.subarray(y * screenWidth, (y + 1) * screenWidth), y * (screenWidth + 1) + 1);
    }
    const packed = new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'));
    const deflated = new Uint8Array(await new Response(packed).arrayBuffer());
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, screenWidth);
    view.setUint32(4, screenHeight);
    header[8] = 8;  // bits per index
    header[9] = 3;  // palette colour
    const signature = new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]);
    return new Blob([signature, pngChunk('IHDR', header), pngChunk('PLTE', palette),
      pngChunk('IDAT', deflated), pngChunk('IEND', new Uint8Array(0))], { type: 'image/png' });
  }

  function screenshotBaseName() {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return 'PACEWARD-' + now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + '-' +
      two(now.getHours()) + two(now.getMinutes()) + two(now.getSeconds());
  }

  async function screenshot() {
    if (!latest) return;
    const base = screenshotBaseName();
    const shown = latest;
    const picture = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (picture) saveBlob(picture, base + '.png');
    saveBlob(await indexedPng(shown.indices, shown.palette), base + '-640x200.png');
    say('Screenshot ' + base + '.png and ' + base + '-640x200.png');
  }

  // --- Keys ---

  // The PC's scan codes, as docs/window.md lists them.
  const cursorKeys = {
    ArrowUp: [72, 0], ArrowDown: [80, 0], ArrowLeft: [75, 115], ArrowRight: [77, 116],
    Home: [71, 119], End: [79, 117], PageUp: [73, 132], PageDown: [81, 118], Insert: [82, 0], Delete: [83, 0],
  };
  // Keys the program reads whose browser meaning (scrolling, focus) must not
  // happen; the others (function keys, Ctrl with a letter, tab switching, and
  // Alt with the cursor block: back, forward, home page) reach the program and
  // the browser both.
  const browserKeeps = new Set([132, 118]);

  // What a key-down gives the PC: { press: [character, scanCode] } by the
  // key's position, { text: codePoint } by what it types, or null; and
  // whether the browser keeps its own meaning of the key.
  function keyFor(event) {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const alt = event.altKey && !altGraph;
    const shift = event.shiftKey;
    const code = event.code;
    switch (code) {
      case 'Enter': case 'NumpadEnter': return { press: [13, 0] };
      case 'Escape': return { press: [27, 0] };
      case 'Backspace': return { press: [8, 0] };
      case 'Tab': return { press: shift ? [0, 15] : [9, 0] };
      default: break;
    }
    const functionKey = /^F([0-9]+)$/.exec(code);
    if (functionKey) {
      const n = Number(functionKey[1]);
      if (n === 11) return { press: [0, 133], browser: true };
      if (n === 12) return { press: [0, 134], browser: true };
      if (n < 1 || n > 10) return null;
      const base = alt ? 104 : ctrl ? 94 : shift ? 84 : 59;
      return { press: [0, base + n - 1], browser: true };
    }
    // The keypad without Num Lock is a second cursor block: its key says so.
    const cursorName = code.startsWith('Numpad') ? event.key : code;
    const cursor = cursorKeys[cursorName];
    if (cursor) {
      const scanCode = ctrl && cursor[1] !== 0 ? cursor[1] : cursor[0];
      return alt || browserKeeps.has(scanCode) ? { press: [0, scanCode], browser: true } : { press: [0, scanCode] };
    }
    // Ctrl with a letter types the control code; the letter is the layout's.
    if (ctrl && !alt && /^[a-zA-Z]$/.test(event.key)) {
      return { press: [event.key.toUpperCase().charCodeAt(0) - 64, 0], browser: true };
    }
    if (ctrl || alt || event.metaKey) return null;
    const characters = Array.from(event.key);
    if (characters.length !== 1) return null;  // Shift, Dead, Unidentified and the like
    return { text: characters[0].codePointAt(0) };
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => say('The browser refused full screen.'));
    }
  }

  document.addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLInputElement) return;
    if (event.code === 'F5' && event.ctrlKey) {
      event.preventDefault();
      if (!event.repeat) screenshot();
      return;
    }
    if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullScreen();
      return;
    }
    const key = keyFor(event);
    if (!key) return;
    if (!key.browser) event.preventDefault();
    if (stats.ended) return;
    if (key.press) push(Input.Key, key.press[0], key.press[1]);
    else push(Input.TypedCharacter, key.text);
  });

  // --- The pointer ---

  // The 640x200 pixel under a point of the page, clamped to the grid.
  function gridPoint(event) {
    const box = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * screenWidth / box.width);
    const y = Math.floor((event.clientY - box.top) * screenHeight / box.height);
    return [Math.min(Math.max(x, 0), screenWidth - 1), Math.min(Math.max(y, 0), screenHeight - 1)];
  }

  // The pointer's buttons as the event gives them: its bits (1 left, 2 right,
  // 4 middle) are the mouse driver's own. A finger or a pen touching is the
  // left button, so a tap is a left click. A second button pressed while one
  // is held comes as a move, not as a press, so every event is looked at.
  function pointerEvent(event) {
    const [x, y] = gridPoint(event);
    // Only a move onto another pixel wakes the program.
    if (x !== pointer[0] || y !== pointer[1]) {
      pointer = [x, y];
      push(Input.PointerMove, x, y);
    }
    const next = event.type === 'pointercancel' ? 0 : event.buttons & 7;
    if (next !== buttons) {
      buttons = next;
      push(Input.Buttons, buttons);
    }
  }

  stage.addEventListener('pointermove', pointerEvent);
  stage.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    stage.setPointerCapture(event.pointerId);
    pointerEvent(event);
  });
  stage.addEventListener('pointerup', pointerEvent);
  stage.addEventListener('pointercancel', pointerEvent);
  stage.addEventListener('contextmenu', (event) => event.preventDefault());

  // --- The controls beside the canvas ---

  opener.addEventListener('click', () => { opener.blur(); chooser.click(); });
  chooser.addEventListener('change', () => {
    offer(Array.from(chooser.files));
    chooser.value = '';
  });
  fullScreen.addEventListener('click', () => { fullScreen.blur(); toggleFullScreen(); });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length) offer(Array.from(event.dataTransfer.files));
  });
  new ResizeObserver(layOut).observe(stage);
  window.addEventListener('resize', layOut);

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
      if (!granted) say('PACEWARD is open in another tab of this browser: it starts here when that tab is closed.');
    }, 200);
    navigator.locks.request('paceward-folder', () => {
      granted = true;
      if (message.textContent.includes('another tab')) say('');
      taken();
      return new Promise(() => {});  // held as long as the page is open
    });
  });
  setTimeout(() => tabTaken.then(() => hasIndexedDB() && IDBFS.getDB(folder, () => {})));

  function takeFolder() {
    addRunDependency('paceward-tab');
    tabTaken.then(() => {
      loadFolder();
      removeRunDependency('paceward-tab');
    });
  }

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
    saveChangedFolder,
    waitForInput(timeoutMilliseconds) {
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
    },
    nextInput(fields) {
      const item = queue.shift();
      if (!item) return 0;
      HEAP32[fields >> 2] = item[1];
      HEAP32[(fields >> 2) + 1] = item[2];
      HEAP32[(fields >> 2) + 2] = item[3];
      return item[0];
    },
    canvasWidth: () => canvas.width,
    canvasHeight: () => canvas.height,
    showPicture,
    importName,
    finishImport,
    adapter: () => ({ cga: 1, mda: 2 })[options.get('adapter')] || 0,
    mousePresent: () => options.get('mouse') !== 'no',
    // Whatever the program wrote last is stored before the page says it ended.
    async programEnded(status) {
      opener.disabled = true;
      await saveChangedFolder();
      stats.ended = true;
      stats.status = status;
      // The program leaves the PC in its text mode, cleared: a black screen.
      latest = null;
      context.fillStyle = '#000';
      context.fillRect(0, 0, canvas.width, canvas.height);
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
