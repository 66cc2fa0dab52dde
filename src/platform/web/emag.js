// The page's side of the browser host (linked in front of the program's own JavaScript): the
// canvas and its scaling, keyboard and touch events queued for the program, the program's sleeps,
// the issue fetched into its file system before it starts, and its end shown beside the canvas.
// window.emag holds what the page knows, for the buttons and for tests.
var emag = {
  queue: [],          // key events not yet taken by the program
  held: {},           // codes down now, given back as key-ups when the page loses the keyboard
  wake: null,         // ends the program's current sleep
  frame: 0,           // the frame the program last waited at
  framesWaited: 0,    // how many frames it has waited at (missed ones are skipped, not counted)
  waitingForKey: false,  // the program's last wait was for a keystroke (a menu stands still)
  presented: 0,       // the frame last drawn on the canvas
  firstFrameTime: 0,  // performance.now() when the canvas first showed a picture
  output: '',         // the program's standard output
  exitCode: null,
  keyLog: [],         // the last key events, each with the program's frame counts when it came
  classic: false
};
window.emag = emag;

var ScreenWidth = 720, ScreenHeight = 400, ClassicHeight = 540;

// Keys whose browser meaning (scrolling, leaving full screen aside) would move the page around
// the canvas; every other key keeps its meaning (F5, Ctrl+L, Tab out of the page).
var PageMovingKeys = {
  ArrowUp: 1, ArrowDown: 1, ArrowLeft: 1, ArrowRight: 1, PageUp: 1, PageDown: 1, Home: 1, End: 1,
  Space: 1, Enter: 1, NumpadEnter: 1, Escape: 1, Backspace: 1
};

function emagCanvas() { return document.getElementById('screen'); }

// The largest whole multiple of the picture, in device pixels, that fits the space, centred; a
// space smaller than the picture gets it shrunk to fit.
function placeCanvas() {
  var canvas = emagCanvas();
  var area = document.getElementById('stage');
  var ratio = window.devicePixelRatio || 1;
  var width = area.clientWidth * ratio, height = area.clientHeight * ratio;
  var pictureHeight = emag.classic ? ClassicHeight : ScreenHeight;
  var scale = Math.floor(Math.min(width / ScreenWidth, height / pictureHeight));
  if (scale < 1) scale = Math.min(width / ScreenWidth, height / pictureHeight);
  canvas.style.width = (ScreenWidth * scale / ratio) + 'px';
  canvas.style.height = (pictureHeight * scale / ratio) + 'px';
}

emag.toggleClassic = function () { emag.classic = !emag.classic; placeCanvas(); };
emag.toggleFullScreen = function () {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
};

function wakeProgram() { if (emag.wake) emag.wake(); }

function queueKey(down, code, character, modifiers) {
  if (down) emag.held[code] = true; else delete emag.held[code];
  emag.queue.push({down: down, code: code, character: character, modifiers: modifiers});
  emag.keyLog.push({down: down, code: code, frame: emag.frame, framesWaited: emag.framesWaited});
  if (emag.keyLog.length > 64) emag.keyLog.shift();
  wakeProgram();
}

function modifiersOf(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
         (event.getModifierState && event.getModifierState('NumLock') ? 8 : 0) |
         (event.getModifierState && event.getModifierState('CapsLock') ? 16 : 0);
}

// The character a key typed: KeyboardEvent.key when it is one character, else none.
function typedCharacter(event) {
  var key = event.key || '';
  var first = key.codePointAt(0);
  return first !== undefined && String.fromCodePoint(first).length === key.length ? first : 0;
}

function onKey(event) {
  if (emag.exitCode !== null || event.isComposing) return;
  var down = event.type === 'keydown';
  if (event.code === 'Enter' && event.altKey) {
    if (down && !event.repeat) emag.toggleFullScreen();
    event.preventDefault();
    return;
  }
  if (PageMovingKeys[event.code] && !event.ctrlKey && !event.metaKey) event.preventDefault();
  queueKey(down, event.code, down ? typedCharacter(event) : 0, modifiersOf(event));
}

// A key released while the page had no keyboard is never reported: let it go when focus leaves.
function releaseHeldKeys() {
  for (var code in emag.held) queueKey(false, code, 0, 0);
}

// Touch: the top third of the picture is Up, the bottom third Down; the middle is Esc on the left
// and Enter on the right. A key is held for as long as the finger stays.
var touchKeys = {};
function touchCode(touch) {
  var box = emagCanvas().getBoundingClientRect();
  var y = (touch.clientY - box.top) / box.height, x = (touch.clientX - box.left) / box.width;
  if (y < 1 / 3) return 'ArrowUp';
  if (y > 2 / 3) return 'ArrowDown';
  return x < 0.5 ? 'Escape' : 'Enter';
}
function onTouch(event) {
  event.preventDefault();
  if (emag.exitCode !== null) return;
  var touches = event.changedTouches;
  for (var i = 0; i < touches.length; i++) {
    var id = touches[i].identifier;
    if (event.type === 'touchstart') {
      touchKeys[id] = touchCode(touches[i]);
      var character = touchKeys[id] === 'Enter' ? 13 : 0;
      queueKey(true, touchKeys[id], character, 0);
    } else if (touchKeys[id]) {
      queueKey(false, touchKeys[id], 0, 0);
      delete touchKeys[id];
    }
  }
}

// The issue: ARTICLES.DAT beside the page, or ?issue=URL of the page's own origin. When it cannot
// be had the program starts without it and shows its own missing-file message.
function issueAddress() {
  var asked = new URLSearchParams(location.search).get('issue');
  if (asked === null) return 'ARTICLES.DAT';
  var address = new URL(asked, location.href);
  if (address.origin !== location.origin) {
    console.warn('emag: the issue must come from this page\'s own site: ' + address.href);
    return null;
  }
  return address.href;
}

function fetchIssue() {
  if (FS.analyzePath('/ARTICLES.DAT').exists) return;  // built into the page
  var address = issueAddress();
  if (address === null || location.protocol === 'file:') return;
  addRunDependency('issue');
  fetch(address, {cache: 'no-cache'})
    .then(function (response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    })
    .then(function (bytes) { FS.writeFile('/ARTICLES.DAT', new Uint8Array(bytes)); })
    .catch(function (error) { console.warn('emag: cannot fetch the issue ' + address + ': ' + error.message); })
    .finally(function () { removeRunDependency('issue'); });
}

Module.preRun = (Module.preRun || []).concat([fetchIssue]);
Module.print = function (text) { console.log(text); };
// A crash of the program itself (not one of its own ends): said beside the canvas.
Module.onAbort = function (what) {
  emag.exitCode = 'aborted';
  document.getElementById('exit-code').textContent = 'the program stopped: ' + what;
  document.getElementById('end').hidden = false;
};
Module.printErr = function (text) { console.warn(text); };

// The program's side (called from web.cpp).
var emagImage = null, emagContext = null;
Module.emagStart = function (videoMemory) {
  // The text page as it stands (4000 bytes, character then attribute), for tests.
  emag.cells = function () { return Array.from(HEAPU8.subarray(videoMemory, videoMemory + 4000)); };
};
Module.emagPresent = function (pixels, firstLine, lines, frame) {
  if (emagImage === null) {
    emagContext = emagCanvas().getContext('2d', {alpha: false});
    emagImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, ScreenWidth * ScreenHeight * 4),
                              ScreenWidth, ScreenHeight);
  }
  emagContext.putImageData(emagImage, 0, 0, 0, firstLine, ScreenWidth, lines);
  emag.presented = frame;
  if (!emag.firstFrameTime) emag.firstFrameTime = performance.now();
};

// Resolves after the milliseconds (never when negative) or at the next key event; while the tab
// is hidden it resolves only once the tab shows again, so a hidden page costs nothing.
var parkedWhileHidden = null;
Module.emagSleep = function (milliseconds, frame, forKey) {
  if (frame !== emag.frame) emag.framesWaited++;
  emag.frame = frame;
  emag.waitingForKey = forKey !== 0;
  return new Promise(function (resolve) {
    var timer = 0;
    emag.wake = function () {
      clearTimeout(timer);
      emag.wake = null;
      emag.waitingForKey = false;
      if (document.hidden) parkedWhileHidden = resolve; else resolve();
    };
    if (milliseconds >= 0) timer = setTimeout(emag.wake, Math.ceil(milliseconds));
  });
};

Module.emagTakeKeyEvent = function (code, size, down, modifiers, character) {
  var event = emag.queue.shift();
  if (event === undefined) return 0;
  stringToUTF8(event.code, code, size);
  HEAP32[down >> 2] = event.down ? 1 : 0;
  HEAP32[modifiers >> 2] = event.modifiers;
  HEAP32[character >> 2] = event.character;
  return 1;
};

Module.emagWriteOutput = function (bytes, count) {
  for (var i = 0; i < count; i++) emag.output += String.fromCharCode(HEAPU8[bytes + i]);
};

Module.emagShowEnd = function (exitCode) {
  emag.exitCode = exitCode;
  document.getElementById('exit-code').textContent = 'exit code ' + exitCode;
  document.getElementById('end').hidden = false;
};

window.addEventListener('keydown', onKey);
window.addEventListener('keyup', onKey);
window.addEventListener('blur', releaseHeldKeys);
window.addEventListener('resize', placeCanvas);
document.addEventListener('visibilitychange', function () {
  if (!document.hidden && parkedWhileHidden) {
    var resolve = parkedWhileHidden;
    parkedWhileHidden = null;
    resolve();
  }
});
document.addEventListener('DOMContentLoaded', function () {
  var canvas = emagCanvas();
  ['touchstart', 'touchend', 'touchcancel'].forEach(function (type) {
    canvas.addEventListener(type, onTouch, {passive: false});
  });
  document.getElementById('classic').addEventListener('click', function (event) {
    emag.toggleClassic();
    event.currentTarget.blur();
  });
  document.getElementById('full').addEventListener('click', function (event) {
    emag.toggleFullScreen();
    event.currentTarget.blur();
  });
  document.getElementById('again').addEventListener('click', function () { location.reload(); });
  placeCanvas();
});
