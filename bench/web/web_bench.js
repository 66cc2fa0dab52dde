// Figures for the browser host, run by hand after make web (needs tests/web/node_modules):
//   bytes to download (page, script, wasm, issue; and gzip -9), time from navigation to the first
//   frame and to the intro on screen in headless chromium, and the CPU of all of chromium's
//   processes over a stretch idle in the main menu and one scrolling with a key held.
//
//   node bench/web/web_bench.js [SITE, default build-web] [seconds per CPU measurement, default 60]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const web = require('../../tests/web/browser');

const site = path.resolve(process.argv[2] || 'build-web');
const seconds = Number(process.argv[3] || 60);
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

function printBytes() {
  let total = 0, compressed = 0;
  for (const name of ['index.html', 'emag-web.js', 'emag-web.wasm', 'ARTICLES.DAT', 'file/index.html']) {
    const bytes = fs.readFileSync(path.join(site, name));
    const gzip = zlib.gzipSync(bytes, {level: 9}).length;
    console.log(`${name.padEnd(16)} ${String(bytes.length).padStart(8)} bytes, ${String(gzip).padStart(8)} gzip -9`);
    if (!name.startsWith('file/')) [total, compressed] = [total + bytes.length, compressed + gzip];
  }
  console.log(`${'page in all'.padEnd(16)} ${String(total).padStart(8)} bytes, ${String(compressed).padStart(8)} gzip -9`);
}

// User and system seconds of a process and all its descendants (chromium's renderer, GPU and
// utility processes), from /proc.
function treeCpuSeconds(rootPid) {
  const ticks = 100;  // USER_HZ
  const children = new Map();
  const cpu = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try { stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8'); } catch { continue; }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
    cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / ticks);
  }
  let total = 0;
  const pending = [rootPid];
  while (pending.length) {
    const pid = pending.pop();
    total += cpu.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

async function measureCpu(browser, what, during) {
  const pid = browser.process().pid;
  const before = treeCpuSeconds(pid);
  const start = Date.now();
  await during();
  const elapsed = (Date.now() - start) / 1000;
  const used = treeCpuSeconds(pid) - before;
  console.log(`${what}: ${used.toFixed(2)} s CPU in ${elapsed.toFixed(0)} s (${(100 * used / elapsed).toFixed(1)} % of a core)`);
}

async function waitForKeyWait(page) {
  await web.waitFor(() => page.evaluate(() => emag.waitingForKey), 'a key wait', 20000);
}

async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
}

(async () => {
  printBytes();
  const browser = await web.launchBrowser();
  const server = await web.serveFolder(site);
  const page = await browser.newPage();
  await page.setViewport({width: 1440, height: 900});
  await page.goto(server.url);
  await web.waitFor(() => page.evaluate(() => emag.firstFrameTime > 0), 'the first frame');
  console.log(`navigation to first frame: ${(await page.evaluate(() => emag.firstFrameTime)).toFixed(0)} ms`);
  // The intro is on screen once its first row of art is lit (the fade-in has begun).
  await web.waitFor(() => page.evaluate(() => {
    const shown = document.getElementById('screen').getContext('2d').getImageData(0, 0, 720, 400).data;
    return shown.some((value, i) => i % 4 !== 3 && value !== 0);
  }), 'the intro');
  console.log(`navigation to the intro's first lit frame: ${(await page.evaluate(() => performance.now())).toFixed(0)} ms (polled)`);

  await web.waitForStill(page);
  await hold(page, 'Enter', 60);
  await waitForKeyWait(page);
  await sleep(1000);
  await measureCpu(browser, `idle in the main menu, ${seconds} s`, () => sleep(seconds * 1000));

  // The longest article (335 rows): Down held until near its end, then Up, over and over.
  await hold(page, 'ArrowDown', 60);
  await hold(page, 'Enter', 60);
  await waitForKeyWait(page);
  for (let i = 0; i < 4; i++) await hold(page, 'ArrowDown', 60);
  await hold(page, 'Enter', 60);
  await web.waitForStill(page);
  await measureCpu(browser, `scrolling with a key held, ${seconds} s`, async () => {
    const end = Date.now() + seconds * 1000;
    for (let down = true; Date.now() < end; down = !down)
      await hold(page, down ? 'ArrowDown' : 'ArrowUp', Math.min(4000, end - Date.now()));
  });
  await browser.close();
  await server.close();
})();
