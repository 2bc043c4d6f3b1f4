// Runs the contract suite's page (FormContractsTest.html) in Debian's
// headless Chromium and presses the keys it asks for, as trusted key
// presses: the suite waits in the page until they are pressed.
//
//   node contracts.mjs DIR     (DIR holds FormContractsTest.html and its files)
//
// Prints the suite's output, then "N passed, N failed" over its cases.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import process from 'node:process';
import puppeteer from 'puppeteer-core';

const site = path.resolve(process.argv[2]);
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css'};
const server = http.createServer((request, response) => {
  const file = path.join(site, decodeURIComponent(new URL(request.url, 'http://localhost').pathname));
  if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  response.end(fs.readFileSync(file));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qw-web-contracts-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--lang=ru-RU', '--accept-lang=ru-RU'];
if (process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true, args,
  userDataDir: profile, defaultViewport: {width: 800, height: 600}});
const page = await browser.newPage();
const errors = [];
page.on('pageerror', (error) => errors.push(error.message));
await page.goto(`http://127.0.0.1:${server.address().port}/FormContractsTest.html`);

let other = null;  // the tab brought to the front while the page is to have no focus
for (;;) {
  let wanted;
  try {
    wanted = await page.waitForFunction(
      () => {
        // The suite is over once GoogleTest has said how many cases ran.
        const over = window.qwExit !== undefined || window.qwOutput.some((line) => /^\[==========\] .* ran\./.test(line));
        return over || window.qwKeysWanted ? {over, keys: window.qwKeysWanted} : null;
      },
      {timeout: 60000, polling: 10}).then((handle) => handle.jsonValue());
  } catch (error) {
    // A suite that hangs: what it wrote so far says where.
    console.log((await page.evaluate(() => window.qwOutput)).join('\n'));
    for (const e of errors) console.log(`page error: ${e}`);
    console.log(`the suite stopped answering: ${error.message}`);
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
    server.close();
    process.exit(1);
  }
  if (wanted.over && !wanted.keys) break;
  if (wanted.keys === 'away:') {
    other = await browser.newPage();
    await other.bringToFront();
  } else if (wanted.keys === 'back:') {
    await page.bringToFront();
    if (other) await other.close();
    other = null;
  } else if (wanted.keys.startsWith('type:')) {
    await page.keyboard.type(wanted.keys.substring(5));
  } else {
    await page.keyboard.press(wanted.keys);
  }
  await page.evaluate(() => {
    window.qwKeysWanted = null;
    window.qwKeysDone();
  });
}
const output = await page.evaluate(() => window.qwOutput);
console.log(output.join('\n'));
for (const error of errors) console.log(`page error: ${error}`);
await browser.close();
fs.rmSync(profile, {recursive: true, force: true});
server.close();

const passed = output.filter((line) => line.startsWith('[       OK ]')).length;
const failed = output.filter((line) => line.startsWith('[  FAILED  ]') && line.includes(' ms)')).length;
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 && errors.length === 0 ? 0 : 1);
