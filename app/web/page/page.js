// The show's page: checks what the browser offers, hands the player its options from the address
// (?from=TICK, ?still=TICK, ?size=WxH, ?bench) and starts it on a click, so that its sound may
// play. Every problem is one sentence on the page and one console error, never a blank page.
// Everything is inside one function: the player's script defines global names of its own (run,
// for one), and only Module is shared with it.
(() => {
'use strict';

const page = {
  message: document.getElementById('message'),
  cover: document.getElementById('cover'),
  start: document.getElementById('start'),
  status: document.getElementById('status'),
  report: document.getElementById('report'),
  state: 'loading',
  frames: 0,
  lastTick: null,
  lastErrorLine: '',
};

function setState(state) {
  page.state = state;
  document.body.dataset.state = state;
}

function showProblem(text) {
  if (page.state === 'problem')
    return;
  setState('problem');
  page.cover.hidden = true;
  page.message.textContent = text;
  page.message.hidden = false;
  console.error('sarvelin: ' + text);
}

// The player's arguments: the address's options, passed on as given (the player checks them), and
// the script of a packed show.
function playerArguments(query, script) {
  const args = [];
  if (query.has('from')) args.push('--from', query.get('from'));
  if (query.has('still')) args.push('--still', query.get('still'));
  if (query.has('size')) args.push('--size', query.get('size'));
  if (query.has('bench')) args.push('--bench');
  if (script) args.push('--script', script);
  return args;
}

function toggleFullScreen() {
  if (document.fullscreenElement)
    document.exitFullscreen();
  else if (document.documentElement.requestFullscreen)
    document.documentElement.requestFullscreen()
      .catch(error => console.warn('sarvelin: no full screen: ' + error.message));
}

document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);
// Before the player's own key handling; Escape is the browser's and leaves full screen.
window.addEventListener('keydown', event => {
  if ((event.key === 'f' || event.key === 'F') && !event.ctrlKey && !event.altKey && !event.metaKey) {
    toggleFullScreen();
    event.preventDefault();
  }
}, true);

// The player ends by throwing its exit status through the browser's callbacks (after its last
// frame, for one): that is its way out, not a failure.
function isExit(error) {
  return error !== null && typeof error === 'object' && error.name === 'ExitStatus';
}

window.addEventListener('error', event => {
  if (isExit(event.error))
    event.preventDefault();
  else
    showProblem('the page failed: ' + event.message);
});
window.addEventListener('unhandledrejection', event => {
  if (isExit(event.reason))
    event.preventDefault();
  else
    showProblem('the page failed: ' + (event.reason?.message ?? event.reason));
});

const query = new URLSearchParams(location.search);
const still = query.has('still');
const probe = document.createElement('canvas');

const Module = window.Module = {
  canvas: document.getElementById('canvas'),
  arguments: [],
  print: text => console.log(text),
  printErr: text => {
    page.lastErrorLine = text;
    console.warn(text);
  },
  setStatus: text => { page.status.textContent = text; },
  onRuntimeInitialized: () => {
    if (page.state === 'problem')
      return;
    if (still) {
      run();
      return;
    }
    setState('ready');
    page.start.disabled = false;
    page.start.textContent = 'Click to start the show';
    page.start.focus();
  },
  onExit: status => {
    if (status !== 0 && page.state !== 'ended')
      showProblem(page.lastErrorLine.replace(/^sarvelin: /, '') || 'the show stopped (status ' + status + ')');
  },
  onAbort: what => showProblem('the player stopped: ' + what),
  sarvelinProblem: showProblem,
  sarvelinLoaded: () => setState(still ? 'seeking' : 'playing'),
  sarvelinFrame: tick => {
    page.frames += 1;
    page.lastTick = tick;
  },
  sarvelinStill: (rgba, width, height, tick) => {
    window.sarvelinStill = { rgba, width, height, tick };
    setState('still');
  },
  sarvelinEnded: () => {
    setState('ended');
    // The player stops without closing its sound output (SDL2's); the page silences it.
    Module.SDL2?.audioContext?.suspend();
    page.start.textContent = 'The show has ended: click to play it again';
    page.cover.hidden = false;
  },
  sarvelinReport: text => {
    page.report.textContent = text;
    page.report.hidden = false;
    window.sarvelinReport = text;
  },
};

function run() {
  page.cover.hidden = true;
  setState('loading show');
  Module.callMain(playerArguments(query, window.sarvelinScript || ''));
  Module.canvas.focus();
}

page.start.addEventListener('click', () => {
  if (page.state === 'ready')
    run();
  else if (page.state === 'ended')
    location.reload();
});

window.sarvelinPage = page;

if (!probe.getContext('webgl2')) {
  showProblem('this browser has no WebGL 2, which the show needs to draw');
} else {
  // The show's packed files (show.js, written by sarvelin-web), then the player.
  for (const file of ['show.js', 'sarvelin.js']) {
    const script = document.createElement('script');
    script.src = file;
    script.async = false;
    script.onerror = () => showProblem('the page is missing ' + file);
    document.body.appendChild(script);
  }
}
})();
