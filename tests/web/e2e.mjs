// The page in real browsers, driven by trusted key presses as a user types:
// Debian's Chromium and Firefox, through puppeteer-core.
//
//   node e2e.mjs --site DIR --paths PATHS.json [--browser chromium|firefox]... [--shots DIR]
//
// DIR holds the built page (index.html and the program's files); PATHS.json
// is the keyboard path table KeyboardPathsJson writes. Ends with one line,
// "N passed, N failed", and fails unless every case passed.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import process from 'node:process';
import os from 'node:os';
import puppeteer from 'puppeteer-core';

const options = {site: null, paths: null, browsers: [], shots: null, dfm: null};
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  const value = process.argv[++i];
  if (arg === '--site') options.site = value;
  else if (arg === '--paths') options.paths = value;
  else if (arg === '--browser') options.browsers.push(value);
  else if (arg === '--shots') options.shots = value;
  else if (arg === '--dfm') options.dfm = value;
  else throw new Error(`unknown option ${arg}`);
}
if (!options.site || !options.paths || !options.dfm)
  throw new Error('usage: node e2e.mjs --site DIR --paths PATHS.json --dfm Unit1.dfm [--browser NAME]... [--shots DIR]');
if (options.browsers.length === 0)
  options.browsers = ['chromium', 'firefox'];
const table = JSON.parse(fs.readFileSync(options.paths, 'utf8'));

// ---- The page's server: its own files, every request noted ----------------

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.ico': 'image/x-icon', '.json': 'application/manifest+json', '.webmanifest':
  'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png'};
function serve(site) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const file = path.join(site, url.pathname === '/' ? 'index.html' : decodeURIComponent(url.pathname));
    if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache'});
    response.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
  })));
}
const site = await serve(path.resolve(options.site));
const origin = site.origin;

// ---- The form as the definition lays it out --------------------------------

// The controls' places in Unit1.dfm, read here on their own: Name -> {Left,
// Top, Width, Height}, and the form's client size.
function designedLayout(text) {
  const controls = {};
  let current = null;
  let form = {};
  for (const line of text.split(/\r?\n/)) {
    const object = line.match(/^\s*object (\w+): (\w+)/);
    if (object) {
      current = {name: object[1], type: object[2]};
      if (object[2] !== 'TForm1') controls[object[1]] = current;
      continue;
    }
    const property = line.match(/^\s*(Left|Top|Width|Height|ClientWidth|ClientHeight) = (-?\d+)/);
    if (property && current)
      (current.type === 'TForm1' ? form : current)[property[1]] = Number(property[2]);
  }
  return {form, controls};
}
const layout = designedLayout(fs.readFileSync(options.dfm, 'latin1'));

// ---- A small runner ---------------------------------------------------------

let passed = 0;
let failed = 0;
function check(condition, message) {
  if (!condition) throw new Error(message);
}
function equal(actual, expected, what) {
  if (JSON.stringify(actual) !== JSON.stringify(expected))
    throw new Error(`${what}: ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
}

async function launch(name) {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `qw-web-${name}-`));
  if (name === 'chromium') {
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`, '--lang=ru-RU',
      '--accept-lang=ru-RU', '--window-size=800,600'];
    if (root) args.push('--no-sandbox');
    return {profile, browser: await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
      args, userDataDir: profile, defaultViewport: {width: 800, height: 600}})};
  }
  return {profile, browser: await puppeteer.launch({browser: 'firefox', executablePath: '/usr/bin/firefox-esr',
    headless: true, userDataDir: profile, defaultViewport: {width: 800, height: 600},
    extraPrefsFirefox: {'intl.accept_languages': 'ru-RU', 'intl.locale.requested': 'ru-RU'}})};
}

// What the page shows, read without touching it.
async function state(page) {
  return page.evaluate(() => {
    const form = document.querySelector('.qw-form');
    const edits = form.querySelectorAll('input.qw-edit');
    const combo = form.querySelector('input.qw-combo-field');
    const button = form.querySelector('button.qw-button');
    const dialog = document.querySelector('dialog.qw-box');
    const active = document.activeElement;
    const name = (element) => element === edits[0] ? 'Edit1' : element === edits[1] ? 'Edit2'
      : element === button ? 'Button1' : element === combo ? 'ComboBox1'
        : dialog && element === dialog.querySelector('button') ? 'OK' : element ? element.tagName : null;
    return {
      edit1: edits[0].value, edit2: edits[1].value, unit: combo.value,
      items: Array.from(form.querySelectorAll('.qw-combo-item'), (item) => item.textContent),
      focus: name(active),
      box: dialog && dialog.open ? {
        title: dialog.querySelector('.qw-box-title').textContent,
        text: dialog.querySelector('.qw-box-text').textContent,
        role: dialog.getAttribute('role'),
        buttons: Array.from(dialog.querySelectorAll('button'), (b) => b.textContent),
      } : null,
      announced: document.getElementById('qw-announce').textContent,
    };
  });
}

async function openPage(browser, violations, foreign, at = origin) {
  const page = await browser.newPage();
  page.on('request', (request) => {
    if (!request.url().startsWith(at) && !request.url().startsWith('data:'))
      foreign.push(request.url());
  });
  page.on('console', (message) => {
    if (/Content.Security.Policy|Content-Security-Policy/i.test(message.text()))
      violations.push(message.text());
  });
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      window.qwViolations = window.qwViolations || [];
      window.qwViolations.push(`${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  await page.goto(`${at}/index.html`);
  await page.waitForSelector('.qw-form:not([hidden])');
  await page.waitForFunction(() => document.activeElement && document.activeElement.classList.contains('qw-edit'));
  return page;
}

async function press(page, key) {
  if (key === 'Space') {
    await page.keyboard.press(' ');
  } else if (key.startsWith('Alt+')) {
    await page.keyboard.down('Alt');
    await page.keyboard.press(key.substring(4));
    await page.keyboard.up('Alt');
  } else {
    await page.keyboard.press(key);
  }
}

async function waitForBox(page, open) {
  await page.waitForFunction((want) => {
    const dialog = document.querySelector('dialog.qw-box');
    return want ? !!(dialog && dialog.open) : !dialog;
  }, {timeout: 5000}, open);
}

// Moves the focus to Button1 as a user would: Tab forward, or back from
// the unit box, which comes after it.
async function focusButton(page) {
  for (let i = 0; i < 6; ++i) {
    const focus = (await state(page)).focus;
    const inPage = await page.evaluate(() => document.hasFocus());
    if (focus === 'Button1' && inPage) return;
    // Tab from the last control leaves the page for the browser's own
    // controls; Shift+Tab comes back to it.
    if (focus === 'ComboBox1' || !inPage) {
      await page.keyboard.down('Shift');
      await page.keyboard.press('Tab');
      await page.keyboard.up('Shift');
    } else {
      await page.keyboard.press('Tab');
    }
  }
  throw new Error('the focus never reached Button1');
}

const withSeparator = (text, separator) => text.replaceAll(',', separator);

// ---- The cases --------------------------------------------------------------

function cases(browserName) {
  const list = [];
  const add = (name, run) => list.push({name, run});

  add('the form and its controls where the definition places them', async (page) => {
    const rects = await page.evaluate(() => {
      const form = document.querySelector('.qw-form');
      const origin = form.getBoundingClientRect();
      const rect = (element) => {
        const r = element.getBoundingClientRect();
        return {Left: Math.round(r.left - origin.left), Top: Math.round(r.top - origin.top),
          Width: Math.round(r.width), Height: Math.round(r.height)};
      };
      const edits = form.querySelectorAll('input.qw-edit');
      const labels = form.querySelectorAll('label.qw-label');
      return {
        form: {ClientWidth: Math.round(origin.width), ClientHeight: Math.round(origin.height)},
        Label1: rect(labels[0]), Label2: rect(labels[1]), Edit1: rect(edits[0]), Edit2: rect(edits[1]),
        Button1: rect(form.querySelector('button.qw-button')), ComboBox1: rect(form.querySelector('.qw-combo')),
      };
    });
    equal(rects.form, {ClientWidth: layout.form.ClientWidth, ClientHeight: layout.form.ClientHeight}, 'client area');
    for (const name of ['Label1', 'Label2', 'Edit1', 'Edit2', 'Button1', 'ComboBox1']) {
      const c = layout.controls[name];
      equal(rects[name], {Left: c.Left, Top: c.Top, Width: c.Width, Height: c.Height}, name);
    }
  });

  add('the title, the captions, the items and the icon', async (page) => {
    const texts = await page.evaluate(() => ({
      title: document.title,
      labels: Array.from(document.querySelectorAll('label.qw-label'), (l) => l.textContent),
      button: document.querySelector('button.qw-button').textContent,
      icon: document.querySelector('link[rel=icon]').href,
    }));
    equal(texts.title, 'Расчет длинны антены', 'document title');
    equal(texts.labels, ['f', 'L'], 'labels');
    equal(texts.button, 'Расчитать', 'button');
    const s = await state(page);
    equal(s.items, ['кГц', 'МГц'], 'unit items');
    equal(s.unit, 'МГц', 'unit shown');
    const icon = await fetch(texts.icon).then((r) => r.arrayBuffer());
    check(Buffer.from(icon).equals(fs.readFileSync(path.join(options.site, 'MainIcon.ico'))), 'the icon differs');
  });

  add('the fonts of the definition', async (page) => {
    const fonts = await page.evaluate(() => {
      const style = (element) => {
        const s = getComputedStyle(element);
        return {size: s.fontSize, bold: Number(s.fontWeight) >= 700};
      };
      return {label: style(document.querySelector('label.qw-label')),
        edit: style(document.querySelector('input.qw-edit'))};
    });
    equal(fonts.label, {size: '19px', bold: true}, 'label font');
    equal(fonts.edit, {size: '11px', bold: false}, 'edit font');
  });

  add('Tab walks Edit1, Edit2, Button1, ComboBox1, and round', async (page) => {
    const order = [(await state(page)).focus];
    for (let i = 0; i < 3; ++i) {
      await page.keyboard.press('Tab');
      order.push((await state(page)).focus);
    }
    equal(order, ['Edit1', 'Edit2', 'Button1', 'ComboBox1'], 'focus order');
    // Round again, as in the desktop's window, and back.
    await page.keyboard.press('Tab');
    const wrapped = [(await state(page)).focus];
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    wrapped.push((await state(page)).focus);
    equal(wrapped, ['Edit1', 'ComboBox1'], 'Tab past the last control and Shift+Tab past the first');
  });

  add('typed, picked with the mouse, calculated with a click', async (page) => {
    await page.keyboard.type('145');
    await page.click('.qw-combo-drop');
    await page.waitForSelector('.qw-combo-list:not([hidden])');
    const items = await page.$$('.qw-combo-item');
    await items[0].click();
    equal((await state(page)).unit, 'кГц', 'picked unit');
    await page.click('button.qw-button');
    const s = await state(page);
    equal(s.edit2, '517,241379310345', 'length');
    equal(s.announced, 'L 517,241379310345', 'announcement');
    equal(s.box, null, 'message box');
  });

  add('an empty frequency does nothing', async (page) => {
    await page.keyboard.press('Tab');
    await page.keyboard.type('kept');
    await focusButton(page);
    await page.keyboard.press(' ');
    const s = await state(page);
    equal([s.edit1, s.edit2, s.box, s.focus], ['', 'kept', null, 'Button1'], 'after the click');
  });

  add('a failure shows the one message, and the focus comes back', async (page) => {
    await page.keyboard.type('abc');
    await page.keyboard.press('Tab');
    await page.keyboard.type('kept');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await waitForBox(page, true);
    let s = await state(page);
    equal(s.box, {title: 'Внимание!!!', text: 'Проверте правильность данных', role: 'alertdialog', buttons: ['OK']},
      'message box');
    equal(s.focus, 'OK', 'focus in the box');
    // The box is modal: a click on the form does not reach it.
    await page.mouse.click(30, 30);
    equal((await state(page)).box !== null, true, 'the box stays open');
    await page.keyboard.press('Enter');
    await waitForBox(page, false);
    s = await state(page);
    equal([s.edit2, s.focus], ['kept', 'Button1'], 'after the box');
    // The handler has returned: the next click works as the first.
    await page.keyboard.press(' ');
    await waitForBox(page, true);
    await page.keyboard.press('Escape');
    await waitForBox(page, false);
    equal((await state(page)).focus, 'Button1', 'focus after Escape');
  });

  add('the separator follows the browser\'s language as it changes', async (page) => {
    await page.keyboard.type('1,5');
    await focusButton(page);
    await page.keyboard.press(' ');
    equal((await state(page)).edit2, '50', 'in Russian, 1,5 MHz');
    await page.evaluate(() => {
      Object.defineProperty(navigator, 'languages', {get: () => ['en-US'], configurable: true});
      Object.defineProperty(navigator, 'language', {get: () => 'en-US', configurable: true});
      window.dispatchEvent(new Event('languagechange'));
    });
    await page.keyboard.press(' ');
    await waitForBox(page, true);  // "1,5" is no number with '.'
    await page.keyboard.press('Enter');
    await waitForBox(page, false);
    await page.keyboard.down('Shift');
    for (let i = 0; i < 2; ++i) await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    await page.keyboard.type('145');
    await focusButton(page);
    await page.keyboard.press(' ');
    equal((await state(page)).edit2, '0.517241379310345', 'in English');
  });

  add('a pasted line break ends the text, as in the system\'s field', async (page) => {
    // Through the browser's own clipboard: copied from a scratch text area
    // and pasted into Edit1 with the keys.
    await page.evaluate(() => {
      const scratch = document.createElement('textarea');
      scratch.id = 'scratch';
      scratch.value = '145\r\n2';
      document.body.appendChild(scratch);
      scratch.select();
    });
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyC');
    await page.keyboard.up('Control');
    await page.evaluate(() => {
      document.getElementById('scratch').remove();
      document.querySelector('input.qw-edit').focus();
    });
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyV');
    await page.keyboard.up('Control');
    equal((await state(page)).edit1, '145', 'pasted text');
  });

  for (const row of table.paths) {
    add(`keyboard path ${row.name}`, async (page) => {
      const separator = ',';
      await page.keyboard.type('145');
      await page.evaluate((earlier) => { document.querySelectorAll('input.qw-edit')[1].value = earlier; },
        withSeparator(table.lengths.earlier, separator));
      for (const step of row.steps) {
        if (step.text !== undefined) await page.keyboard.type(step.text);
        else await press(page, step.key);
      }
      let s = await state(page);
      equal(s.box, null, 'no step calculates');
      equal(s.edit2, withSeparator(table.lengths.earlier, separator), 'Edit2 before the button');
      equal(s.unit, row.unit, 'unit');
      equal(s.items.indexOf(s.unit), row.itemIndex, 'item index');
      await focusButton(page);
      await press(page, row.press);
      if (row.outcome === 'message') {
        await waitForBox(page, true);
        equal((await state(page)).focus, 'OK', 'focus in the box');
        await press(page, row.dismiss);
        await waitForBox(page, false);
        s = await state(page);
        equal([s.edit2, s.focus], [withSeparator(table.lengths.earlier, separator), 'Button1'], 'after the box');
      } else {
        s = await state(page);
        equal(s.box, null, 'message box');
        equal(s.edit2, withSeparator(table.lengths[row.outcome], separator), 'length');
      }
    });
  }

  add('after one visit it opens and calculates with the server gone', async (page, browser, violations, foreign) => {
    // A server of its own: the service worker belongs to its origin.
    const own = await serve(path.resolve(options.site));
    const first = await openPage(browser, violations, foreign, own.origin);
    await first.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active !== null && (await caches.keys()).length === 1;
    }, {timeout: 15000});
    await own.close();
    await first.reload();
    await first.waitForSelector('.qw-form:not([hidden])');
    await first.waitForFunction(() => document.activeElement && document.activeElement.classList.contains('qw-edit'));
    await first.keyboard.type('145');
    await focusButton(first);
    await first.keyboard.press(' ');
    equal((await state(first)).edit2, '0,517241379310345', 'the length offline');
    await first.close();
  });

  if (browserName === 'chromium') {
    add('Chromium finds it installable', async (page) => {
      const session = await page.createCDPSession();
      const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
      equal(installabilityErrors, [], 'installability errors');
      const {url, errors, data} = await session.send('Page.getAppManifest');
      check(url.endsWith('/manifest.webmanifest'), `manifest ${url}`);
      equal(errors, [], 'manifest errors');
      equal(JSON.parse(data).name, 'Расчет длинны антены', 'the app\'s name');
    });
  }

  add('on a phone the whole form scales to the width, and the keyboard is the full one', async (page, browser) => {
    const phone = await browser.newPage();
    // Firefox's driver emulates no touch screen: there the narrow width alone makes it a phone.
    await phone.setViewport(browserName === 'chromium'
      ? {width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true}
      : {width: 360, height: 640, deviceScaleFactor: 2});
    await phone.goto(`${origin}/index.html`);
    await phone.waitForSelector('.qw-form:not([hidden])');
    // The page scales the form once the program has shown it.
    await phone.waitForFunction(() => document.getElementById('qw-screen').style.transform !== '', {timeout: 5000})
      .catch(() => {});
    const box = await phone.evaluate(() => {
      const r = document.querySelector('.qw-form').getBoundingClientRect();
      const field = document.querySelector('input.qw-edit').getBoundingClientRect();
      return {left: r.left, right: r.right, width: r.width, height: r.height, viewport: window.innerWidth,
        fieldLeft: field.left - r.left, fieldWidth: field.width,
        scrolls: document.documentElement.scrollWidth > window.innerWidth};
    });
    // All of it on the screen, larger, and every control where it was, in proportion.
    const scale = box.width / 160;
    check(box.left >= 0 && box.right <= box.viewport && !box.scrolls && scale > 1.5,
      `the form on a phone: ${JSON.stringify(box)}`);
    check(Math.abs(box.height / 88 - scale) < 0.01 && Math.abs(box.fieldLeft / 20 - scale) < 0.05 &&
      Math.abs(box.fieldWidth / 69 - scale) < 0.05, `the form scaled unevenly: ${JSON.stringify(box)}`);
    if (options.shots) await phone.screenshot({path: path.join(options.shots, `web-phone-${browserName}.png`)});
    // A number may hold a sign, an exponent and spaces, which a phone's
    // decimal or numeric keypad lacks.
    const modes = await phone.evaluate(() => Array.from(document.querySelectorAll('.qw-form input'),
      (input) => input.inputMode || 'text'));
    equal(modes, ['text', 'text', 'text'], 'the fields\' keyboards');
    await phone.close();
  });

  if (options.shots && browserName === 'chromium') {
    add('screenshots at 1x, scaled, and of the message box', async (page, browser) => {
      fs.mkdirSync(options.shots, {recursive: true});
      await page.keyboard.type('145');
      await focusButton(page);
      await page.keyboard.press(' ');
      await page.screenshot({path: path.join(options.shots, 'web-1x.png'), clip: {x: 0, y: 0, width: 200, height: 120}});
      await page.keyboard.press('Tab');
      await page.keyboard.press('Backspace');
      await focusButton(page);
      await page.keyboard.press(' ');
      await waitForBox(page, true);
      await page.screenshot({path: path.join(options.shots, 'web-message-box.png')});
    });
  }
  return list;
}

for (const browserName of options.browsers) {
  let launched;
  try {
    launched = await launch(browserName);
  } catch (error) {
    console.log(`FAIL ${browserName}: cannot start: ${error.message}`);
    ++failed;
    continue;
  }
  const {browser, profile} = launched;
  for (const c of cases(browserName)) {
    const violations = [];
    const foreign = [];
    let page = null;
    try {
      page = await openPage(browser, violations, foreign);
      await c.run(page, browser, violations, foreign);
      const reported = await page.evaluate(() => window.qwViolations || []);
      equal(reported.concat(violations), [], 'Content-Security-Policy violations');
      equal(foreign, [], 'requests for other sites');
      // Nothing kept but the service worker's copy of the page's own files.
      const stored = await page.evaluate(async () => ({
        local: localStorage.length, session: sessionStorage.length, cookie: document.cookie,
        databases: indexedDB.databases ? (await indexedDB.databases()).length : 0,
      }));
      equal(stored, {local: 0, session: 0, cookie: '', databases: 0}, 'what the page stored');
      ++passed;
      console.log(`ok   ${browserName}: ${c.name}`);
    } catch (error) {
      ++failed;
      console.log(`FAIL ${browserName}: ${c.name}: ${error.message}`);
    } finally {
      if (page) await page.close().catch(() => {});
    }
  }
  await browser.close();
  fs.rmSync(profile, {recursive: true, force: true});
}
await site.close();
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
