// The picture: the canvas letterboxed in its area, the host's pictures drawn
// on it, full screen, and the screenshots.

var PageCanvas = (function () {
  'use strict';

  const screenWidth = PageCore.screenWidth;
  const screenHeight = PageCore.screenHeight;
  const Input = PageCore.Input;
  const stage = PageCore.stage;
  const canvas = PageCore.canvas;
  const context = PageCore.context;
  const fullScreen = PageCore.fullScreen;
  const stats = PageCore.stats;
  const say = PageCore.say;
  const push = PageCore.push;
  const folderChanged = PageStorage.folderChanged;
  const saveBlob = PageStorage.saveBlob;
  const storageWorks = PageStorage.storageWorks;

  let latest = null;       // the raw picture last shown, for screenshots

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
    if (storageWorks() && folderChanged()) stats.framesBeforeStored += 1;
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

  function pngChunk(type, data) {
    const chunk = new Uint8Array(12 + data.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(data, 8);
    view.setUint32(8 + data.length, PageZip.crc32(chunk.subarray(4, 8 + data.length)));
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

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => say('The browser refused full screen.'));
    }
  }

  // The canvas black, with no picture left for a screenshot.
  function clearPicture() {
    latest = null;
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  }

  fullScreen.addEventListener('click', () => { fullScreen.blur(); toggleFullScreen(); });
  new ResizeObserver(layOut).observe(stage);
  window.addEventListener('resize', layOut);

  return {
    layOut,
    showPicture,
    screenshot,
    toggleFullScreen,
    clearPicture,
  };
})();
