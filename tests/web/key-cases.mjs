// The key-downs of the page's keyboard and what each gives the PC, as the
// window gives it: held against keyFor in the browser and under node.

// What a key-down gives: [character, scan code] by position, a code point
// by what it types, or nothing; and whether the browser keeps the key too.
export const keyCases = [
  ['Enter', {}, { press: [13, 0] }],
  ['NumpadEnter', { key: 'Enter' }, { press: [13, 0] }],
  ['Escape', {}, { press: [27, 0] }],
  ['Backspace', {}, { press: [8, 0] }],
  ['Tab', {}, { press: [9, 0] }],
  ['Tab', { shiftKey: true }, { press: [0, 15] }],
  ['ArrowUp', {}, { press: [0, 72] }],
  ['ArrowLeft', { ctrlKey: true }, { press: [0, 115] }],
  ['ArrowRight', { ctrlKey: true }, { press: [0, 116] }],
  ['ArrowDown', { ctrlKey: true }, { press: [0, 80] }],
  ['Home', { ctrlKey: true }, { press: [0, 119] }],
  ['End', { ctrlKey: true }, { press: [0, 117] }],
  ['PageUp', {}, { press: [0, 73] }],
  ['PageUp', { ctrlKey: true }, { press: [0, 132], browser: true }],
  ['PageDown', { ctrlKey: true }, { press: [0, 118], browser: true }],
  // With Alt the cursor block is the browser's (back, forward, home page);
  // the program gets the key as the window gives it.
  ['ArrowLeft', { altKey: true }, { press: [0, 75], browser: true }],
  ['ArrowRight', { altKey: true }, { press: [0, 77], browser: true }],
  ['Home', { altKey: true }, { press: [0, 71], browser: true }],
  ['Numpad4', { key: 'ArrowLeft', altKey: true }, { press: [0, 75], browser: true }],
  ['Insert', {}, { press: [0, 82] }],
  ['Delete', {}, { press: [0, 83] }],
  ['F1', {}, { press: [0, 59], browser: true }],
  ['F10', { shiftKey: true }, { press: [0, 93], browser: true }],
  ['F5', { ctrlKey: true }, { press: [0, 98], browser: true }],
  ['F1', { altKey: true }, { press: [0, 104], browser: true }],
  ['F11', {}, { press: [0, 133], browser: true }],
  ['F12', {}, { press: [0, 134], browser: true }],
  // The keypad: Num Lock off makes its keys the cursor block; on, they type.
  ['Numpad8', { key: 'ArrowUp' }, { press: [0, 72] }],
  ['Numpad1', { key: 'End', ctrlKey: true }, { press: [0, 117] }],
  ['NumpadDecimal', { key: 'Delete' }, { press: [0, 83] }],
  ['Numpad8', { key: '8' }, { text: 56 }],
  // Text keys by what they type on the layout.
  ['KeyQ', { key: 'a' }, { text: 97 }],
  ['KeyA', { key: 'A', shiftKey: true }, { text: 65 }],
  ['Digit2', { key: '@', altKey: true, altGraph: true }, { text: 64 }],
  ['Space', { key: ' ' }, { text: 32 }],
  ['KeyE', { key: '\u00e9' }, { text: 0xe9 }],
  ['KeyC', { key: 'c', ctrlKey: true }, { press: [3, 0], browser: true }],
  ['KeyQ', { key: 'a', ctrlKey: true }, { press: [1, 0], browser: true }],
  ['KeyX', { key: 'x', altKey: true }, null],
  ['KeyX', { key: 'x', metaKey: true }, null],
  ['ShiftLeft', { key: 'Shift', shiftKey: true }, null],
  ['BracketLeft', { key: 'Dead' }, null],
];
