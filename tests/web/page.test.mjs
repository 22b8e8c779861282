// The show's web page in headless Chromium: it loads without a console error; after the click its
// frames advance from the tick asked for and its music plays; a still frame at ticks spread over
// the whole show is the capture tool's frame at that tick; bad input gives one message on the page
// and in the console. Still frames are compared with the capture's as stills.mjs says.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { stillDifference, stillProblem } from './stills.mjs';

const require = createRequire(process.env.SARVELIN_NODE_MODULES + '/');
const puppeteer = require('puppeteer-core');

const pageUrl = process.env.SARVELIN_PAGE;
const work = process.env.SARVELIN_WORK;
const size = { width: 320, height: 240 };
const slow = { timeout: 240_000 };

let browser;

// Headless Chromium with WebGL 2 in software, its window of the given size; `extra` flags added.
function launchBrowser(windowSize, extra = [], protocolTimeout = 600_000) {
  return puppeteer.launch({
    executablePath: process.env.SARVELIN_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    protocolTimeout,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--autoplay-policy=no-user-gesture-required', `--window-size=${windowSize.width},${windowSize.height}`,
      ...extra],
  });
}

before(async () => {
  browser = await launchBrowser(size);
});

after(async () => {
  await browser?.close();
});

// A fresh page at the address, its console errors collected; `prepare` runs before the page's
// own scripts.
async function openPage(address, prepare, inBrowser = browser) {
  const page = await inBrowser.newPage();
  const errors = [];
  page.on('console', message => {
    if (message.type() === 'error')
      errors.push(message.text());
  });
  page.on('pageerror', error => errors.push(error.message));
  if (prepare)
    await page.evaluateOnNewDocument(prepare);
  await page.goto(pageUrl + address, { waitUntil: 'load' });
  return { page, errors };
}

async function waitForState(page, states) {
  await page.waitForFunction(wanted => wanted.includes(document.body.dataset.state),
    { timeout: slow.timeout, polling: 200 }, states);
  return page.evaluate(() => document.body.dataset.state);
}

async function problemOf(page) {
  assert.equal(await waitForState(page, ['problem', 'still', 'playing', 'ended']), 'problem');
  return page.$eval('#message', element => element.textContent);
}

let exitTick;

test('a tick outside the show is one message on the page and in the console', slow, async () => {
  const { page, errors } = await openPage(`/?still=99999999&size=${size.width}x${size.height}`);
  const message = await problemOf(page);
  const found = /^tick 99999999 is outside the show, which ends at tick (\d+)$/.exec(message);
  assert.ok(found, message);
  exitTick = Number(found[1]);
  assert.deepEqual(errors, ['sarvelin: ' + message]);
  await page.close();
});

const badAddresses = [
  ['a tick that is no number', '/?from=soon', 'the page\'s address: from must be a tick of the show (a whole number from 0), not "soon"'],
  ['a size that is no size', '/?size=big', 'the page\'s address: size must be WIDTHxHEIGHT, each from 16 to 4096, not "big"'],
];

for (const [name, address, expected] of badAddresses) {
  test(`${name} is one message on the page and in the console`, slow, async () => {
    const { page, errors } = await openPage(address);
    await page.waitForSelector('#start:not([disabled])', slow);
    await page.click('#start');
    assert.equal(await problemOf(page), expected);
    assert.deepEqual(errors, ['sarvelin: ' + expected]);
    await page.close();
  });
}

test('a browser without WebGL 2 is told so, and nothing else is loaded', slow, async () => {
  const { page, errors } = await openPage('/', () => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  const message = await problemOf(page);
  assert.equal(message, 'this browser has no WebGL 2, which the show needs to draw');
  assert.deepEqual(errors, ['sarvelin: ' + message]);
  await page.close();
});

test('a browser without sound is told so when the music cannot start', slow, async () => {
  const { page, errors } = await openPage(`/?size=160x120`, () => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  });
  await page.waitForSelector('#start:not([disabled])', slow);
  await page.click('#start');
  const message = await problemOf(page);
  assert.match(message, /the sound output cannot start/);
  assert.deepEqual(errors, ['sarvelin: ' + message]);
  await page.close();
});

test('a packed show with a file missing names the file', slow, async () => {
  const { page, errors } = await openPage('/broken/?size=160x120');
  await page.waitForSelector('#start:not([disabled])', slow);
  await page.click('#start');
  const message = await problemOf(page);
  const missing = path.basename(process.env.SARVELIN_MISSING_FILE);
  assert.ok(message.toLowerCase().includes(missing.toLowerCase()), `"${message}" names ${missing}`);
  assert.ok(errors.includes('sarvelin: ' + message), errors.join('\n'));
  await page.close();
});

test('the page loads without a console error; after the click the frames advance and the music plays',
  slow, async () => {
    const { page, errors } = await openPage(`/?size=${size.width}x${size.height}`);
    await page.waitForSelector('#start:not([disabled])', slow);
    assert.deepEqual(errors, []);
    await page.click('#start');
    assert.equal(await waitForState(page, ['playing', 'problem']), 'playing');
    await page.waitForFunction(() => window.sarvelinPage.frames > 20, slow);
    const first = await page.evaluate(() => [window.sarvelinPage.frames, window.sarvelinPage.lastTick]);
    const audioAt = await page.evaluate(() => Module.SDL2?.audioContext?.currentTime ?? -1);
    await new Promise(resolve => setTimeout(resolve, 3000));
    const later = await page.evaluate(() => [window.sarvelinPage.frames, window.sarvelinPage.lastTick]);
    assert.ok(later[0] > first[0] && later[1] > first[1], `frames ${first} then ${later}`);
    const audio = await page.evaluate(() => ({
      state: Module.SDL2?.audioContext?.state, time: Module.SDL2?.audioContext?.currentTime }));
    assert.equal(audio.state, 'running');
    assert.ok(audio.time > audioAt, `the sound's clock moves: ${audioAt} then ${audio.time}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

test('a packed show of its own plays', slow, async () => {
  const { page, errors } = await openPage('/tour/?size=160x120');
  await page.waitForSelector('#start:not([disabled])', slow);
  await page.click('#start');
  assert.equal(await waitForState(page, ['playing', 'problem']), 'playing');
  await page.waitForFunction(() => window.sarvelinPage.frames > 20, slow);
  assert.deepEqual(errors, []);
  await page.close();
});

test('F and the button turn full screen on and off', slow, async () => {
  const { page, errors } = await openPage('/?size=160x120');
  await page.waitForSelector('#start:not([disabled])', slow);
  await page.click('#start');
  assert.equal(await waitForState(page, ['playing', 'problem']), 'playing');
  const fullScreen = on => page.waitForFunction(wanted =>
    (document.fullscreenElement === document.documentElement) === wanted, slow, on);
  await page.keyboard.press('f');
  await fullScreen(true);
  await page.keyboard.press('f');
  await fullScreen(false);
  await page.click('#fullscreen');
  await fullScreen(true);
  await page.click('#fullscreen');
  await fullScreen(false);
  assert.deepEqual(errors, []);
  await page.close();
});

test('a seek starts the show at the tick asked for', slow, async () => {
  const from = Math.floor(exitTick / 2);
  const { page, errors } = await openPage(`/?from=${from}&size=${size.width}x${size.height}`);
  await page.waitForSelector('#start:not([disabled])', slow);
  await page.evaluate(() => {
    window.sarvelinTicks = [];
    const frame = Module.sarvelinFrame;
    Module.sarvelinFrame = tick => { window.sarvelinTicks.push(tick); frame(tick); };
  });
  await page.click('#start');
  await page.waitForFunction(() => window.sarvelinTicks.length > 10, slow);
  const ticks = await page.evaluate(() => window.sarvelinTicks);
  assert.equal(ticks[0], from);
  assert.ok(ticks.every((tick, i) => i === 0 || tick >= ticks[i - 1]), 'ticks never go back');
  assert.deepEqual(errors, []);
  await page.close();
});

test('the show ends at its exit tick: the page offers to play it again, without an error', slow, async () => {
  const { page, errors } = await openPage(`/?from=${exitTick - 20}&size=160x120`);
  await page.waitForSelector('#start:not([disabled])', slow);
  await page.click('#start');
  assert.equal(await waitForState(page, ['ended', 'problem']), 'ended');
  const offer = await page.evaluate(() =>
    document.getElementById('cover').hidden ? '' : document.getElementById('start').textContent);
  assert.match(offer, /play it again/);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', slow);
  assert.deepEqual(errors, []);
  await page.close();
});

// The capture's frame at a tick, as a PNG under the served folder.
function captureFrame(tick) {
  const folder = path.join(work, 'reference', String(tick));
  fs.rmSync(folder, { recursive: true, force: true });
  execFileSync(process.env.SARVELIN_CAPTURE, ['--size', `${size.width}x${size.height}`, '--from', String(tick),
    '--to', String(tick + 1), '--frames', folder], { cwd: process.env.SARVELIN_SHOW_DIR, stdio: 'ignore' });
  return `/test/reference/${tick}/frame-000000.png`;
}

test('still frames over the whole show are the capture\'s frames at the same ticks', { timeout: 1_800_000 },
  async () => {
    const ticks = [1, 3, 5, 7, 9, 11].map(k => Math.floor(exitTick * k / 12));
    for (const tick of ticks) {
      const reference = captureFrame(tick);
      const { page, errors } = await openPage(`/?still=${tick}&size=${size.width}x${size.height}`);
      assert.equal(await waitForState(page, ['still', 'problem']), 'still');
      const difference = await stillDifference(page, reference);
      console.log(`tick ${tick}: ${JSON.stringify(difference)}`);
      assert.equal(stillProblem(difference), '', `tick ${tick}: ${stillProblem(difference)}`);
      assert.deepEqual(errors, []);
      await page.close();
    }
  });

// The native player is timed without waiting for a display, so the benchmark's browser is not
// held to one either: animation frames come as fast as the page draws them, in a window of the
// back buffer's size, as the native player's.
if (process.env.WEB_BENCH === '1') {
  test('the benchmark: the whole show played once, frame rates per section', { timeout: 3_600_000 }, async () => {
    const benchSize = process.env.WEB_BENCH_SIZE || '640x480';
    const [width, height] = benchSize.split('x').map(Number);
    // The wait for the report is one call of the protocol that lasts the whole show.
    const uncapped = await launchBrowser({ width, height }, ['--disable-gpu-vsync', '--disable-frame-rate-limit'],
      3_600_000);
    try {
      const { page } = await openPage(`/?bench&size=${benchSize}`, undefined, uncapped);
      await page.waitForSelector('#start:not([disabled])', slow);
      await page.click('#start');
      await page.waitForFunction(() => window.sarvelinReport, { timeout: 3_600_000, polling: 1000 });
      const report = await page.evaluate(() => window.sarvelinReport);
      fs.writeFileSync(path.join(work, 'bench-web.txt'), report);
      console.log(report);
    } finally {
      await uncapped.close();
    }
  });
}
