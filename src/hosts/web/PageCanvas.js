// The picture: the canvas letterboxed in its area, the host's pictures drawn
// on it, full screen, and the screenshots.

Page.Canvas = (function () {
  'use strict';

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
    const area = Page.Core.stage.getBoundingClientRect();
    const width = Math.max(1, Math.floor(area.width * ratio + 0.01));
    const height = Math.max(1, Math.floor(area.height * ratio + 0.01));
    const box = letterbox(width, height);
    Page.Core.canvas.style.left = box.x / ratio + 'px';
    Page.Core.canvas.style.top = box.y / ratio + 'px';
    Page.Core.canvas.style.width = box.width / ratio + 'px';
    Page.Core.canvas.style.height = box.height / ratio + 'px';
    if (Page.Core.canvas.width === box.width && Page.Core.canvas.height === box.height) return;
    Page.Core.canvas.width = box.width;
    Page.Core.canvas.height = box.height;
    // A picture already shown is drawn again at the new size; the first
    // picture is drawn at this size anyway.
    if (latest) Page.Core.push(Page.InputKind.Redraw);
  }

  // The host calls this only when the picture changed (or the canvas did);
  // the browser shows it with its next frame.
  function showPicture(rgba, width, height, indices, palette, paletteSize) {
    // The host stores the folder first; the tests hold it to that.
    if (Page.Storage.storageWorks() && Page.Storage.folderChanged()) Page.Core.stats.framesBeforeStored += 1;
    latest = {
      indices: HEAPU8.slice(indices, indices + Page.Core.screenWidth * Page.Core.screenHeight),
      palette: HEAPU8.slice(palette, palette + paletteSize * 3),
    };
    if (width !== Page.Core.canvas.width || height !== Page.Core.canvas.height) return;  // a new size is on its way
    Page.Core.context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height),
      0, 0);
    Page.Core.stats.frames += 1;
    Page.Core.stats.lastFrameAt = performance.now();
    if (Page.Core.stats.frames === 1) Page.Core.stats.firstFrameAt = Page.Core.stats.lastFrameAt;
  }

  // --- Screenshots (Ctrl+F5): the picture as shown, and the raw 640x200 ---

  function pngChunk(type, data) {
    const chunk = new Uint8Array(12 + data.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(data, 8);
    view.setUint32(8 + data.length, Page.Zip.crc32(chunk.subarray(4, 8 + data.length)));
    return chunk;
  }

  // An 8-bit indexed PNG of the raw picture, as a script's shot writes it.
  async function indexedPng(indices, palette) {
    const rows = new Uint8Array(Page.Core.screenHeight * (Page.Core.screenWidth + 1));
    for (let y = 0; y < Page.Core.screenHeight; y++) {
      rows.set(indices.subarray(y * Page.Core.screenWidth, (y + 1) * Page.Core.screenWidth), y * (Page.Core.screenWidth + 1) + 1);
    }
    const packed = new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'));
    const deflated = new Uint8Array(await new Response(packed).arrayBuffer());
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, Page.Core.screenWidth);
    view.setUint32(4, Page.Core.screenHeight);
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
    const picture = await new Promise((resolve) => Page.Core.canvas.toBlob(resolve, 'image/png'));
    if (picture) Page.Storage.saveBlob(picture, base + '.png');
    Page.Storage.saveBlob(await indexedPng(shown.indices, shown.palette), base + '-640x200.png');
    Page.Core.say('Screenshot ' + base + '.png and ' + base + '-640x200.png');
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (Page.Core.stage.requestFullscreen) {
      Page.Core.stage.requestFullscreen().catch(() => Page.Core.say('The browser refused full screen.'));
    }
  }

  // The canvas black, with no picture left for a screenshot.
  function clearPicture() {
    latest = null;
    Page.Core.context.fillStyle = '#000';
    Page.Core.context.fillRect(0, 0, Page.Core.canvas.width, Page.Core.canvas.height);
  }

  Page.Core.fullScreen.addEventListener('click', () => { Page.Core.fullScreen.blur(); toggleFullScreen(); });
  new ResizeObserver(layOut).observe(Page.Core.stage);
  window.addEventListener('resize', layOut);

  return {
    letterbox,
    layOut,
    showPicture,
    screenshot,
    toggleFullScreen,
    clearPicture,
  };
})();
