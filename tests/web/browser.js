// What the browser tests and the figures share: Debian's chromium driven by puppeteer-core, a
// static server on 127.0.0.1, the reader's pages and reference pictures from emagpack --png.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const puppeteer = require('puppeteer-core');

const ScreenWidth = 720;
const ScreenHeight = 400;
const LineHeight = 16;

function temporaryFolder(prefix) { return fs.mkdtempSync(path.join(os.tmpdir(), prefix)); }

// Headless chromium with a fresh profile and nothing that reaches the network by itself.
async function launchBrowser() {
  const profile = temporaryFolder('emag-web-profile-');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true, maxRetries: 5});
  };
  return browser;
}

const ContentTypes = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

// Serves the files of root (and of extra, a map from a path to bytes) on 127.0.0.1 on a free port.
async function serveFolder(root, extra = {}) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    let bytes = extra[name];
    if (bytes === undefined) {
      if (file.startsWith(root) && fs.existsSync(file) && fs.statSync(file).isFile()) bytes = fs.readFileSync(file);
    }
    if (bytes === undefined) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': ContentTypes[path.extname(file)] || 'application/octet-stream'});
    response.end(bytes);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise(r => server.close(r))};
}

// A picture drawn by the window's renderer, as base64 PNG: emagpack --png with its arguments.
function referencePng(emagpack, args) {
  const folder = temporaryFolder('emag-web-ref-');
  const file = path.join(folder, 'ref.png');
  execFileSync(emagpack, ['--png', file, ...args]);
  const bytes = fs.readFileSync(file);
  fs.rmSync(folder, {recursive: true, force: true});
  return bytes.toString('base64');
}

// In the page: loads a reference PNG once under a name, for comparisons with the canvas.
async function loadReference(page, name, base64) {
  await page.evaluate(async (name, base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    window.references = window.references || {};
    window.references[name] = context.getImageData(0, 0, image.width, image.height);
  }, name, base64);
}

// In the page: the number of canvas pixels in lines [first, last) that differ from the reference's
// pixels from line offset on.
async function differingPixels(page, name, first, last, offset) {
  return page.evaluate((name, first, last, offset) => {
    const canvas = document.getElementById('screen');
    const shown = canvas.getContext('2d').getImageData(0, first, canvas.width, last - first).data;
    const reference = window.references[name];
    const start = offset * reference.width * 4;
    if (start + shown.length > reference.data.length) return shown.length / 4;
    let differing = 0;
    for (let i = 0; i < shown.length; i += 4)
      if (shown[i] !== reference.data[start + i] || shown[i + 1] !== reference.data[start + i + 1] ||
          shown[i + 2] !== reference.data[start + i + 2])
        differing++;
    return differing;
  }, name, first, last, offset);
}

// Polls until test() holds, or fails after the timeout with what describe() tells.
async function waitFor(test, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await test()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise(resolve => setTimeout(resolve, 50));
  }
}

// The picture has stopped changing: nothing drawn for half a second of frames (a fade is over, a
// viewer stands still).
async function waitForStill(page) {
  let last = -1, since = Date.now();
  await waitFor(async () => {
    const presented = await page.evaluate(() => emag.presented);
    if (presented !== last) [last, since] = [presented, Date.now()];
    return Date.now() - since > 500;
  }, 'the picture to stand still');
}

// The text of a page row (1-based), its characters as bytes.
async function rowText(page, row) {
  const cells = await page.evaluate(() => emag.cells());
  let text = '';
  for (let x = 0; x < 80; x++) text += String.fromCharCode(cells[((row - 1) * 80 + x) * 2]);
  return text;
}

module.exports = {ScreenWidth, ScreenHeight, LineHeight, temporaryFolder, launchBrowser, serveFolder, referencePng,
                  loadReference, differingPixels, waitFor, waitForStill, rowText};
