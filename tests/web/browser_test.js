// The reader's page in Debian's chromium: loaded from a static server and from file://, its
// canvas compared pixel for pixel with the window renderer's picture (emagpack --png), keys held
// and released, a fade caught half-way, the three ends (farewell, fatal report, missing issue),
// and a folder written by emagpack --web.
//
//   node browser_test.js SITE EMAGPACK     SITE: the browser build's folder (build-web)
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const {execFileSync, spawnSync} = require('child_process');
const {test, before, after} = require('node:test');
let web;
try {
  web = require('./browser');
} catch (error) {
  console.error(`${error.message}\n(make test installs puppeteer-core with npm ci in tests/web)`);
  process.exit(1);
}

const site = path.resolve(process.argv[2]);
const emagpack = path.resolve(process.argv[3]);
const issue = path.join(site, 'ARTICLES.DAT');
if (!fs.existsSync(path.join(site, 'emag-web.wasm'))) {
  console.error(`${site} holds no browser build (make web builds it)`);
  process.exit(1);
}

// The longest article of the sample issue, fifth in the articles menu.
const ArticleRows = 335;
let browser;
let server;
const references = {};

// An ARTICLES.DAT of records {title, author, category, offset, size} followed by bodyBytes.
function articlesFile(records, bodyBytes) {
  const signature = Buffer.from([0x45, 0x4D, 0x41, 0x47, 0x2D, 0x52, 0x45, 0x43, 0x1A]);
  const index = Buffer.alloc(records.length * 84);
  records.forEach((record, i) => {
    const at = i * 84;
    signature.copy(index, at);
    index[at + 9] = record.title.length;
    index.write(record.title, at + 10, 'latin1');
    index[at + 40] = record.author.length;
    index.write(record.author, at + 41, 'latin1');
    index[at + 75] = record.category;
    index.writeUInt32LE(record.offset, at + 76);
    index.writeUInt32LE(record.size, at + 80);
  });
  return Buffer.concat([index, bodyBytes]);
}

// NEWS says its body is 10 rows long, but the file ends after 2: reading it fails with 100.
const shortNews = articlesFile([{title: 'NEWS', author: 'test', category: 0, offset: 84, size: 1600}],
                               Buffer.alloc(320, 0x07));

before(async () => {
  browser = await web.launchBrowser();
  server = await web.serveFolder(site, {'/fixtures/short-news.dat': shortNews});
  references.intro = web.referencePng(emagpack, ['--image', 'IntroImage']);
  references.article = web.referencePng(emagpack, [issue, 'a field guide to code page 437']);
});

after(async () => {
  await browser.close();
  await server.close();
});

async function openPage(url) {
  const page = await browser.newPage();
  await page.bringToFront();
  await page.setViewport({width: 1000, height: 700});
  const problems = [];
  page.on('pageerror', error => problems.push(error.message));
  await page.goto(url);
  page.problems = problems;
  return page;
}

// Waits until the canvas shows the intro picture's first 25 rows exactly as the renderer draws them.
async function waitForIntro(page) {
  await web.loadReference(page, 'intro', references.intro);
  let differing = -1;
  await web.waitFor(async () => (differing = await web.differingPixels(page, 'intro', 0, 400, 0)) === 0,
                    'the intro picture', 20000).catch(error => {
    throw new Error(`${error.message}: ${differing} pixels differ from the renderer's`);
  });
}

// A key held for a few frames, as a finger holds it: the reader's viewer reads the key as held at
// each frame, so a press and release within one frame would not be seen (on a PC neither).
async function press(page, key) {
  await page.keyboard.down(key);
  await new Promise(resolve => setTimeout(resolve, 60));
  await page.keyboard.up(key);
}

// A menu that has faded in and waits for a key.
async function waitForMenu(page, row, text) {
  await waitForRow(page, row, text);
  await web.waitFor(() => page.evaluate(() => emag.waitingForKey), 'the menu to wait for a key');
}

async function waitForRow(page, row, text) {
  let shown = '';
  await web.waitFor(async () => (shown = await web.rowText(page, row)).includes(text), `"${text}" on row ${row}`)
    .catch(error => { throw new Error(`${error.message}; the row reads "${shown.trimEnd()}"`); });
}

async function waitForEnd(page) {
  await web.waitFor(() => page.evaluate(() => emag.exitCode !== null), 'the end of the program');
  return page.evaluate(() => ({code: emag.exitCode, output: emag.output,
                               shown: document.getElementById('exit-code').textContent,
                               endHidden: document.getElementById('end').hidden}));
}

test('the page from a static server shows the intro as the renderer draws it; Enter leads to the main menu', async () => {
  const page = await openPage(server.url);
  await waitForIntro(page);
  await press(page, 'Enter');
  await waitForMenu(page, 24, 'i n t r o');
  assert.deepStrictEqual(page.problems, []);
  await page.close();
});

test('the canvas is scaled by whole steps and centred; 4:3 stretches it; pixels stay sharp', async () => {
  const page = await openPage(server.url);
  const box = () => page.evaluate(() => {
    const canvas = document.getElementById('screen'), rect = canvas.getBoundingClientRect();
    return [rect.left, rect.top, rect.width, rect.height, getComputedStyle(canvas).imageRendering];
  });
  // The page places its canvas on the window's resize event, which comes after setViewport returns.
  await page.setViewport({width: 1600, height: 1000});
  await web.waitFor(async () => (await box())[2] === 1440, 'a canvas 1440 wide');
  const [left, , width, height, rendering] = await box();
  assert.deepStrictEqual([width, height, rendering], [1440, 800, 'pixelated']);
  assert.strictEqual(left, (1600 - 1440) / 2);
  await page.click('#classic');
  assert.deepStrictEqual((await box()).slice(2, 4), [720, 540]);
  await page.setViewport({width: 600, height: 400});
  await page.click('#classic');
  await web.waitFor(async () => (await box())[2] <= 600, 'a canvas that fits 600 pixels');
  const [, , smallWidth, smallHeight] = await box();
  assert.ok(smallWidth <= 600 && Math.abs(smallWidth / smallHeight - 720 / 400) < 0.01, `${smallWidth}x${smallHeight}`);
  await page.close();
});

test('the one-file page from file:// shows the intro with the issue built in', async () => {
  const page = await openPage('file://' + path.join(site, 'file', 'index.html'));
  await waitForIntro(page);
  assert.strictEqual(await page.evaluate(() => emag.output), '');
  await page.close();
});

test('a frame half-way through a fade is the whole picture at one lower palette level', async () => {
  const page = await openPage(server.url);
  await waitForIntro(page);
  await press(page, 'Enter');
  // Caught in the page at the first painted frame that is neither the intro nor black.
  const fade = await page.evaluate(() => new Promise(resolve => {
    const canvas = document.getElementById('screen');
    const reference = window.references.intro.data;
    const check = () => {
      const shown = canvas.getContext('2d').getImageData(0, 0, 720, 400).data;
      const mapping = new Map();
      let equal = true, black = true, consistent = true, darker = true;
      for (let i = 0; i < shown.length; i += 4) {
        const from = reference[i] << 16 | reference[i + 1] << 8 | reference[i + 2];
        const to = shown[i] << 16 | shown[i + 1] << 8 | shown[i + 2];
        if (from !== to) equal = false;
        if (to !== 0) black = false;
        if (mapping.has(from) && mapping.get(from) !== to) consistent = false;
        mapping.set(from, to);
        if (shown[i] > reference[i] || shown[i + 1] > reference[i + 1] || shown[i + 2] > reference[i + 2]) darker = false;
      }
      if (equal || black) requestAnimationFrame(check);
      else resolve({consistent, darker, colours: mapping.size});
    };
    requestAnimationFrame(check);
  }));
  assert.ok(fade.consistent, 'every pixel of one colour has the same faded colour');
  assert.ok(fade.darker, 'no pixel is brighter than in the full picture');
  await page.close();
});

test('Down held for a second scrolls an article one row a frame and stops at the release', async () => {
  const page = await openPage(server.url);
  await waitForIntro(page);
  await press(page, 'Enter');
  await waitForMenu(page, 24, 'i n t r o');
  await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await waitForMenu(page, 7, 'the shape of a block');
  for (let i = 0; i < 4; i++) await press(page, 'ArrowDown');
  await press(page, 'Enter');
  await web.loadReference(page, 'article', references.article);
  // The body's first 16 rows in page rows 10 to 25, exactly as the renderer draws them.
  const bodyLines = [9 * web.LineHeight, 25 * web.LineHeight];
  await web.waitFor(async () => await web.differingPixels(page, 'article', ...bodyLines, 0) === 0,
                    'the article body at its top');
  await page.keyboard.down('ArrowDown');
  await new Promise(resolve => setTimeout(resolve, 1000));
  await page.keyboard.up('ArrowDown');
  // The frames the program ran while the key was down (a frame it missed under load is skipped by
  // its clock, and does not scroll).
  const log = await page.evaluate(() => emag.keyLog.filter(event => event.code === 'ArrowDown').slice(-2));
  const heldFrames = log[1].framesWaited - log[0].framesWaited;
  await web.waitForStill(page);
  // The body row now at the window's top: the offset at which the canvas matches the picture,
  // looked for nearest the expected one first.
  const rowAtTop = async () => {
    for (let distance = 0; distance <= ArticleRows; distance++)
      for (const row of new Set([heldFrames - distance, heldFrames + distance]))
        if (row >= 0 && row <= ArticleRows - 16 &&
            await web.differingPixels(page, 'article', ...bodyLines, row * web.LineHeight) === 0)
          return row;
    return -1;
  };
  const scrolled = await rowAtTop();
  assert.ok(heldFrames >= 35 && heldFrames < ArticleRows - 16, `held for ${heldFrames} frames`);
  assert.ok(Math.abs(scrolled - heldFrames) <= 1, `scrolled ${scrolled} rows in ${heldFrames} held frames`);
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.strictEqual(await rowAtTop(), scrolled, 'nothing moves after the release');
  await page.close();
});

test('a hidden page waits, and on showing again skips the frames it missed', async () => {
  const page = await openPage(server.url);
  await waitForIntro(page);
  // The intro's viewer waits at every frame. The page is told it is hidden as a browser tells it.
  const setHidden = hidden => page.evaluate(hidden => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await new Promise(resolve => setTimeout(resolve, 100));
  const [hidden, hiddenFrame, hiddenAt] = await page.evaluate(() => [emag.framesWaited, emag.frame, performance.now()]);
  await new Promise(resolve => setTimeout(resolve, 1000));
  assert.strictEqual(await page.evaluate(() => emag.framesWaited), hidden, 'no frame while hidden');
  await setHidden(false);
  await web.waitFor(() => page.evaluate(hidden => emag.framesWaited > hidden, hidden), 'frames again');
  const [waited, frame, shownAt] = await page.evaluate(() => [emag.framesWaited, emag.frame, performance.now()]);
  assert.ok(waited - hidden <= 3, `${waited - hidden} frames made up at once`);
  // The frame the program waits at is the clock's: the hidden stretch is skipped, not replayed.
  // A clock stopped while hidden would be about 70 frames behind; a busy machine is a few off.
  const elapsedFrames = (shownAt - hiddenAt) * 70.086 / 1000;
  assert.ok(Math.abs(frame - hiddenFrame - elapsedFrames) < 20, `${frame - hiddenFrame} frames on in ${elapsedFrames.toFixed(0)}`);
  await page.close();
});

test('Esc in the main menu, Esc on the leaving page: the farewell stays with exit code 0', async () => {
  const page = await openPage(server.url);
  await waitForIntro(page);
  await press(page, 'Enter');
  await waitForMenu(page, 24, 'i n t r o');
  await press(page, 'Escape');
  await web.waitFor(async () => !(await web.rowText(page, 24)).includes('i n t r o'), 'the leaving page');
  await web.waitForStill(page);
  await press(page, 'Escape');
  const end = await waitForEnd(page);
  assert.deepStrictEqual([end.code, end.output, end.shown, end.endHidden], [0, '', 'exit code 0', false]);
  assert.strictEqual((await web.rowText(page, 1)).replace(/[ \0]+$/, ''), 'quaxle emag#1, it only gets better from here');
  await page.close();
});

test('an issue whose body runs past the end of the file: the report line and exit code 100', async () => {
  const page = await openPage(server.url + '?issue=fixtures/short-news.dat');
  await waitForIntro(page);
  await press(page, 'Enter');
  await waitForMenu(page, 24, 'i n t r o');
  await press(page, 'Enter');
  const end = await waitForEnd(page);
  assert.strictEqual(end.code, 100);
  assert.match(end.output, /^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n$/);
  assert.strictEqual(end.shown, 'exit code 100');
  assert.match(await web.rowText(page, 2), /^Runtime error 100 at /);
  assert.match(await web.rowText(page, 1), /^quaxle emag#1/);
});

test('a missing issue, and one from another site: the missing-file message on the canvas', async () => {
  for (const query of ['?issue=absent.dat', '?issue=http://example.invalid/ARTICLES.DAT']) {
    const page = await openPage(server.url + query);
    const end = await waitForEnd(page);
    assert.deepStrictEqual([end.code, end.output], [0, 'error, articles.dat not found.\r\n'], query);
    assert.strictEqual((await web.rowText(page, 1)).replace(/[ \0]+$/, ''), 'error, articles.dat not found.');
    const lit = await page.evaluate(() => {
      const shown = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 16).data;
      return shown.some((value, i) => i % 4 !== 3 && value !== 0);
    });
    assert.ok(lit, 'the message is drawn on the canvas');
    await page.close();
  }
});

test('emagpack --web writes a page that reads the issue, titled from its NEWS record', async () => {
  const folder = web.temporaryFolder('emag-web-out-');
  try {
    const output = path.join(folder, 'site');
    execFileSync(emagpack, ['--web', output, issue], {env: {...process.env, EMAGPACK_WEB_PROGRAM: site}});
    assert.deepStrictEqual(fs.readdirSync(output).sort(),
                           ['ARTICLES.DAT', 'FONT-LICENSE', 'emag-web.js', 'emag-web.wasm', 'index.html']);
    const published = await web.serveFolder(output);
    const page = await openPage(published.url);
    await waitForIntro(page);
    assert.strictEqual(await page.title(), 'issue #1');
    await page.close();
    await published.close();
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
});
