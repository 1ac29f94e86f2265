// The page on a touch screen: a text field that brings up the phone's own
// keyboard and tells the machine what is typed there as keys, a row of the
// keys a phone's keyboard lacks, and the page's controls folded behind one
// button on a small or landscape screen.

Page.Touch = (function () {
  'use strict';

  const field = document.getElementById('keys');
  const controls = document.getElementById('controls');
  const bar = document.getElementById('bar');
  const more = document.getElementById('more');
  const soundMirror = document.getElementById('sound-mirror');
  const sound = document.getElementById('sound');

  // The key row shows on a touch screen: one said so, or a finger was seen.
  function touchSeen() {
    if (document.body.classList.contains('touch')) return;
    document.body.classList.add('touch');
  }
  if (navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(pointer: coarse)').matches)) touchSeen();

  function press(character, scanCode) {
    if (!Page.Core.stats.ended) Page.Core.push(Page.InputKind.Key, character, scanCode, 0);
  }

  // What the field is given reaches the machine as typed characters, a line
  // break as Enter; characters code page 437 lacks are dropped by the host.
  function typeText(text) {
    if (Page.Core.stats.ended) return;
    for (const character of Array.from(text)) {
      if (character === '\n' || character === '\r') press(13, 0);
      else Page.Core.push(Page.InputKind.TypedCharacter, character.codePointAt(0), 0);
    }
  }

  // A tap (a finger or a pen, never the mouse) focuses the field, so the
  // phone's keyboard comes up; the tap itself is the pointer's as before.
  Page.Core.stage.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'mouse' || !event.isPrimary) return;
    touchSeen();
    if (document.activeElement !== field) field.focus({ preventScroll: true });
  });

  // A key with a code of its own (a hardware keyboard, or Enter and
  // Backspace on many soft ones) is taken as the page takes keys anywhere;
  // a soft keyboard's key 229 ("Unidentified") brings its text in the input
  // events after it.
  field.addEventListener('keydown', (event) => {
    if (event.isComposing || event.keyCode === 229 || event.key === 'Unidentified' || event.key === 'Process') return;
    const key = Page.Input.keyFor(event);
    if (!key) return;
    event.preventDefault();
    if (Page.Core.stats.ended) return;
    const repeat = event.repeat ? 1 : 0;
    if (key.press) Page.Core.push(Page.InputKind.Key, key.press[0], key.press[1], repeat);
    else Page.Core.push(Page.InputKind.TypedCharacter, key.text, repeat);
  });

  // Text inserted whole (a letter, or a word from the keyboard's
  // suggestions) and deletions; the field keeps none of it. A keyboard that
  // composes a word shows it to its runner while composing, and the word
  // reaches the machine once it is committed.
  field.addEventListener('beforeinput', (event) => {
    if (event.isComposing || event.inputType === 'insertCompositionText') return;
    if (event.inputType === 'deleteContentBackward') {
      press(8, 0);
    } else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') {
      press(13, 0);
    } else if (event.inputType.startsWith('insert') && event.data) {
      typeText(event.data);
    } else if (event.inputType.startsWith('insert') && event.dataTransfer) {
      typeText(event.dataTransfer.getData('text/plain'));
    } else {
      return;
    }
    event.preventDefault();
  });
  field.addEventListener('compositionend', (event) => {
    if (event.data) typeText(event.data);
    field.value = '';
  });
  // Whatever a keyboard put there past the events above.
  field.addEventListener('input', (event) => {
    if (event.isComposing) return;
    if (field.value) typeText(field.value);
    field.value = '';
  });

  // The key row: a tap is one press; the field keeps the focus, so the
  // phone's keyboard stays up.
  controls.addEventListener('pointerdown', (event) => {
    if (event.target.closest('button')) event.preventDefault();
  });
  for (const button of controls.querySelectorAll('button[data-key]')) {
    const [character, scanCode] = button.dataset.key.split(' ').map(Number);
    button.addEventListener('click', () => press(character, scanCode));
  }

  // The folded controls: each mirror does what its control does.
  for (const button of controls.querySelectorAll('button[data-for]')) {
    button.addEventListener('click', () => document.getElementById(button.dataset.for).click());
  }
  const mirrorSound = () => {
    soundMirror.textContent = sound.textContent.replace(/^Sound/, 'Bell');
    soundMirror.setAttribute('aria-pressed', sound.getAttribute('aria-pressed') || 'true');
  };
  new MutationObserver(mirrorSound).observe(sound, { childList: true, characterData: true, subtree: true, attributes: true });
  mirrorSound();
  // The rest of the bar, and the page's messages, behind one button; a
  // message that came while they were folded marks it.
  more.addEventListener('click', () => {
    const open = bar.classList.toggle('open');
    more.setAttribute('aria-expanded', open ? 'true' : 'false');
    more.textContent = '\u2630';
  });
  new MutationObserver(() => {
    if (!bar.classList.contains('open') && Page.Core.message.textContent) more.textContent = '\u2630\u2022';
  }).observe(Page.Core.message, { childList: true, characterData: true, subtree: true });

  return {
    field,
    typeText,
  };
})();
