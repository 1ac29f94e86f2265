// The keyboard and the pointer, told to the machine as the PC's keys and the
// mouse driver's buttons and pixel.

Page.Input = (function () {
  'use strict';

  let buttons = 0;         // the pointer's buttons as last told to the machine
  // A double click: a second press of the left button within this time and
  // distance of the first (the browser does not say the desktop's own).
  const doubleClickMilliseconds = 400;
  const doubleClickPixels = 4;
  let lastPress = null;    // { at, x, y } of the last press of the left button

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

  document.addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLInputElement) return;
    if (event.code === 'F5' && event.ctrlKey) {
      event.preventDefault();
      if (!event.repeat) Page.Canvas.screenshot();
      return;
    }
    if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
      event.preventDefault();
      if (!event.repeat) Page.Canvas.toggleFullScreen();
      return;
    }
    const key = keyFor(event);
    if (!key) return;
    if (!key.browser) event.preventDefault();
    if (Page.Core.stats.ended) return;
    // A held key's repeats are told as such: they sound no second bell.
    const repeat = event.repeat ? 1 : 0;
    if (key.press) Page.Core.push(Page.InputKind.Key, key.press[0], key.press[1], repeat);
    else Page.Core.push(Page.InputKind.TypedCharacter, key.text, repeat);
  });

  // --- The pointer ---

  // The 640x200 pixel under a point of the page, clamped to the grid.
  function gridPoint(event) {
    const box = Page.Core.canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * Page.Core.screenWidth / box.width);
    const y = Math.floor((event.clientY - box.top) * Page.Core.screenHeight / box.height);
    return [Math.min(Math.max(x, 0), Page.Core.screenWidth - 1), Math.min(Math.max(y, 0), Page.Core.screenHeight - 1)];
  }

  // The pointer's buttons as the event gives them: its bits (1 left, 2 right,
  // 4 middle) are the mouse driver's own. A finger or a pen touching is the
  // left button, so a tap is a left click. A second button pressed while one
  // is held comes as a move, not as a press, so every event is looked at.
  //
  // Every place is told, even the pixel told last: the machine itself passes
  // over a move that leaves its pointer where it is. A move while the one
  // before is still queued takes its place, as the machine would only go
  // through both before its next read.
  //
  // The first finger down is the pointer: another finger meanwhile changes
  // nothing, as a second hand on the mouse would not.
  function pointerEvent(event) {
    if (event.pointerType === 'touch' && !event.isPrimary) return;
    const [x, y] = gridPoint(event);
    const last = Page.Core.queue[Page.Core.queue.length - 1];
    if (last && last[0] === Page.InputKind.PointerMove) {
      last[1] = x;
      last[2] = y;
    } else {
      Page.Core.push(Page.InputKind.PointerMove, x, y);
    }
    const next = event.type === 'pointercancel' ? 0 : event.buttons & 7;
    if (next !== buttons) {
      let repeat = 0;
      if ((next & 1) && !(buttons & 1)) {
        repeat = lastPress && event.timeStamp - lastPress.at <= doubleClickMilliseconds &&
          Math.hypot(event.clientX - lastPress.x, event.clientY - lastPress.y) <= doubleClickPixels ? 1 : 0;
        lastPress = { at: event.timeStamp, x: event.clientX, y: event.clientY };
      }
      buttons = next;
      Page.Core.push(Page.InputKind.Buttons, buttons, repeat);
    }
  }

  Page.Core.stage.addEventListener('pointermove', pointerEvent);
  Page.Core.stage.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (event.pointerType === 'touch' && !event.isPrimary) return;
    Page.Core.stage.setPointerCapture(event.pointerId);
    pointerEvent(event);
  });
  Page.Core.stage.addEventListener('pointerup', pointerEvent);
  Page.Core.stage.addEventListener('pointercancel', pointerEvent);
  Page.Core.stage.addEventListener('contextmenu', (event) => event.preventDefault());

  return {
    keyFor,
  };
})();
