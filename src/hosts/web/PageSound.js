// The speaker's bell on Web Audio, and the page's sound switch. The tone is
// the PC speaker's: a square wave of 800 Hz for a quarter of a second. A bell
// while it sounds is dropped, so bells never queue up into a long buzz. The
// audio context is made at the first bell (by then the runner has typed, as
// browsers ask before a page may sound) and suspended after every tone, so a
// page that waits does no audio work. Without Web Audio, or without a device
// to play on, the bell stays silent and nothing is said.

Page.Sound = (function () {
  'use strict';

  const switchButton = document.getElementById('sound');

  const frequency = 800;      // Hz
  const toneSeconds = 0.25;
  const loudness = 0.1;       // the gain on the square wave, whose peaks are 1
  const drainMilliseconds = 100;
  const storedSetting = 'paceward-sound';

  // For the tests: bells the program sounded, and tones the page started.
  Page.Core.stats.bells = 0;
  Page.Core.stats.tones = 0;

  let audio = null;           // the AudioContext, once a bell needed one
  let soundingUntil = 0;      // performance.now() when the latest tone ends
  let suspendTimer = 0;

  function stored() {
    try { return localStorage.getItem(storedSetting); } catch (problem) { return null; }
  }
  function store(value) {
    try { localStorage.setItem(storedSetting, value); } catch (problem) { /* kept for this visit only */ }
  }

  // ?sound=no starts silent, as --no-sound does for the window; the switch
  // remembers the runner's choice in this browser.
  let soundOn = new URLSearchParams(location.search).get('sound') !== 'no' && stored() !== 'off';

  function showSwitch() {
    switchButton.textContent = soundOn ? 'Sound: on' : 'Sound: off';
    switchButton.setAttribute('aria-pressed', soundOn ? 'true' : 'false');
    switchButton.title = soundOn ? 'The bell sounds; click to keep it silent' : 'The bell is silent; click to hear it';
  }

  switchButton.addEventListener('click', () => {
    // Keys go on to the program, not to the button.
    switchButton.blur();
    soundOn = !soundOn;
    store(soundOn ? 'on' : 'off');
    showSwitch();
    if (!soundOn && audio && audio.state === 'running') audio.suspend().catch(() => {});
  });
  showSwitch();

  function audioContext() {
    if (audio) return audio;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      audio = new Context();
    } catch (problem) {
      audio = null;
    }
    return audio;
  }

  function playTone() {
    // A tone that could only start after its time (a context slow to wake) is dropped.
    if (!soundOn || performance.now() > soundingUntil) return;
    const start = audio.currentTime;
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequency;
    const gain = audio.createGain();
    gain.gain.value = loudness;
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start(start);
    oscillator.stop(start + toneSeconds);
    Page.Core.stats.tones += 1;
    clearTimeout(suspendTimer);
    suspendTimer = setTimeout(() => {
      if (audio.state === 'running' && performance.now() >= soundingUntil) audio.suspend().catch(() => {});
    }, toneSeconds * 1000 + drainMilliseconds);
  }

  function bell() {
    Page.Core.stats.bells += 1;
    if (!soundOn) return;
    const now = performance.now();
    if (now < soundingUntil) return;
    if (!audioContext()) return;
    soundingUntil = now + toneSeconds * 1000;
    if (audio.state === 'running') playTone();
    else audio.resume().then(playTone, () => {});
  }

  return {
    bell,
  };
})();
