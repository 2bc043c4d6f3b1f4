// The page's weight and start-up, in Debian's headless Chromium, side by
// side with the web floor (floor.html: the six controls made by hand).
//
//   node bench/web/PageBench.mjs SITE_DIR [--runs N]
//
// Weight: every file a first visit transfers (the service worker's too),
// each gzipped at level 9, as a server would send it. Start-up: from the
// navigation to the first frame painted after the form is complete (the
// program's form shown, or the floor's controls parsed), the median of N
// runs each: cold (a fresh browser context, nothing cached) and warm (the
// second visit in a context: the service worker's cache for the page, the
// HTTP cache for the floor). The runs alternate, so that a slower spell of
// the machine falls on both.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import zlib from 'node:zlib';
// The web suite's puppeteer-core (tests/web/package-lock.json).
import puppeteer from '../../tests/web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js';

const here = path.dirname(new URL(import.meta.url).pathname);
const site = path.resolve(process.argv[2]);
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 15;

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.ico': 'image/x-icon', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml'};
const transferred = new Map();
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  const floor = name.startsWith('/floor');
  const file = floor ? path.join(here, name.substring(1)) : path.join(site, name === '/' ? 'index.html' : name);
  if (!fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    response.writeHead(404);
    response.end();
    return;
  }
  const body = fs.readFileSync(file);
  if (!floor) transferred.set(name, zlib.gzipSync(body, {level: 9}).length);
  response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'max-age=3600'});
  response.end(body);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qw-web-bench-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args,
  userDataDir: profile});

// The time of the first frame after the form is complete, from the navigation.
const frameProbe = () => {
  const complete = () => {
    const form = document.querySelector('.qw-form');
    if (form) return !form.hidden;
    return document.getElementById('combobox1') !== null;
  };
  const watch = () => {
    if (!complete()) return false;
    requestAnimationFrame(() => { window.qwFrame = performance.now(); });
    return true;
  };
  const observer = new MutationObserver(() => { if (watch()) observer.disconnect(); });
  observer.observe(document, {childList: true, subtree: true, attributes: true});
};

async function startup(context, url) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument(frameProbe);
  await page.goto(url);
  await page.waitForFunction(() => window.qwFrame !== undefined, {timeout: 30000});
  const time = await page.evaluate(() => window.qwFrame);
  return {page, time};
}

async function once(url, warm) {
  const context = await browser.createBrowserContext();
  let first = await startup(context, url);
  if (!warm) {
    await context.close();
    return first.time;
  }
  if (url.includes('index.html')) {
    await first.page.waitForFunction(async () => (await navigator.serviceWorker.ready).active !== null &&
      (await caches.keys()).length === 1, {timeout: 30000});
  }
  await first.page.close();
  const second = await startup(context, url);
  await context.close();
  return second.time;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

const times = {pageCold: [], floorCold: [], pageWarm: [], floorWarm: []};
await once(`${origin}/index.html`, false);  // the first start of the browser itself is no one's
transferred.clear();
for (let i = 0; i < runs; ++i) {
  times.pageCold.push(await once(`${origin}/index.html`, false));
  times.floorCold.push(await once(`${origin}/floor.html`, false));
  times.pageWarm.push(await once(`${origin}/index.html`, true));
  times.floorWarm.push(await once(`${origin}/floor.html`, true));
}
await browser.close();
fs.rmSync(profile, {recursive: true, force: true});
server.close();

let weight = 0;
for (const [name, size] of [...transferred].sort()) {
  console.log(`  ${name.padEnd(24)} ${(size / 1024).toFixed(1).padStart(7)} KB gzipped`);
  weight += size;
}
console.log(`page weight: ${(weight / 1024).toFixed(1)} KB gzipped (limit 120 KB)`);
const m = Object.fromEntries(Object.entries(times).map(([k, v]) => [k, median(v)]));
console.log(`start-up, median of ${runs}: page ${m.pageCold.toFixed(1)} ms, floor ${m.floorCold.toFixed(1)} ms cold: ` +
  `${(m.pageCold / m.floorCold).toFixed(2)}x (limit 1.5x)`);
console.log(`start-up, median of ${runs}: page ${m.pageWarm.toFixed(1)} ms with the service worker's cache, floor ` +
  `${m.floorWarm.toFixed(1)} ms from the HTTP cache: ${(m.pageWarm / m.floorWarm).toFixed(2)}x (limit 1.2x)`);
