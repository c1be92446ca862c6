// The navigation shell in the browser demo: the built page served as plain files,
// without the bridge global, so every command is answered inside the page.
// Needs a production build in ui/dist (npm run build).

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';

const uiDir = fileURLToPath(new URL('..', import.meta.url));
const distDir = path.join(uiDir, 'dist');
const artifactsDir = path.join(uiDir, 'e2e', 'artifacts');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.png': 'image/png',
  '.wav': 'audio/wav',
  '.svg': 'image/svg+xml',
};

/** Serves ui/dist on a free loopback port; unknown paths get index.html as a static host would. */
function serveDist() {
  const server = http.createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
    let file = path.normalize(path.join(distDir, urlPath));
    if (!file.startsWith(distDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      file = path.join(distDir, 'index.html');
    }
    response.writeHead(200, { 'content-type': contentTypes[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function launchChromium() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
}

let server;
let browser;
let baseUrl;

before(async () => {
  assert.ok(fs.existsSync(path.join(distDir, 'index.html')), 'ui/dist is missing: run npm run build in ui/ first');
  fs.mkdirSync(artifactsDir, { recursive: true });
  server = await serveDist();
  baseUrl = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await new Promise((resolve) => server?.close(resolve));
});

/** A fresh page (and fresh local storage) that fails the test on any script error. */
async function openPage(t, { width = 1440, height = 900, hash = '' } = {}) {
  const context = await browser.newContext({ viewport: { width, height } });
  t.after(() => context.close());
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  t.after(() => assert.deepEqual(errors, [], 'the page raised script errors'));
  await page.goto(baseUrl + hash);
  await page.getByRole('navigation').waitFor();
  return page;
}

test('the shell draws with the demo bootstrap in its header and mode badge', async (t) => {
  const page = await openPage(t);
  assert.equal(await page.getByText('v1.0.1').count(), 1);
  const badge = page.getByTitle('Browser preview — download Tamber to apply packs to your PC.');
  assert.equal((await badge.textContent())?.trim(), 'Safe Simulation');
  for (const label of ['Discover', 'Library', 'Installed', 'Create', 'Settings']) {
    assert.equal(await page.getByRole('link', { name: label }).count(), 1, label);
  }
  assert.equal(await page.getByRole('link', { name: 'Discover' }).getAttribute('aria-current'), 'page');
  await page.screenshot({ path: path.join(artifactsDir, 'shell-demo.png') });
});

test('the sidebar collapses below 1180 px and follows later resizes', async (t) => {
  const page = await openPage(t, { width: 1179 });
  const library = page.getByRole('link', { name: 'Library' });
  assert.equal((await library.textContent()).trim(), '');
  assert.equal(await library.getAttribute('title'), 'Library');
  assert.equal(Math.round((await page.locator('aside').boundingBox()).width), 68);
  await page.screenshot({ path: path.join(artifactsDir, 'shell-demo-collapsed.png') });

  await page.setViewportSize({ width: 1180, height: 900 });
  await page.getByRole('button', { name: 'Collapse' }).waitFor();
  await page.waitForFunction(() => document.querySelector('aside')?.getBoundingClientRect().width === 232);
});

test('a desktop-only command is refused with its message and hint', async (t) => {
  const page = await openPage(t);
  await page.getByRole('button', { name: 'Import Pack' }).click();
  const alert = page.getByRole('alert');
  await alert.waitFor();
  const text = await alert.textContent();
  assert.match(text, /Import failed/);
  assert.match(text, /Creating, importing and exporting packs is only available in the Tamber desktop app\./);
  assert.match(text, /Download Tamber from tamber\.app to use this\./);
  assert.equal(await page.getByRole('button', { name: 'Import Pack' }).isEnabled(), true);
  await page.waitForTimeout(400); // let the toast's spring settle before the picture
  await page.screenshot({ path: path.join(artifactsDir, 'shell-demo-refusal.png') });
});

test('the header search opens the search page with the text encoded', async (t) => {
  const page = await openPage(t, { hash: '#/library' });
  const search = page.getByPlaceholder('Search packs, creators, tags…');
  await search.fill('   ');
  await search.press('Enter');
  assert.equal(new URL(page.url()).hash, '#/library');
  await search.fill(' neon & dark ');
  await search.press('Enter');
  await page.waitForURL(/#\/search/);
  assert.equal(new URL(page.url()).hash, '#/search?q=neon%20%26%20dark');
  assert.equal(await page.getByRole('link', { name: 'Discover' }).getAttribute('aria-current'), null);
});

test('a favourite toggled in the demo is kept across a reload', async (t) => {
  const page = await openPage(t, { hash: '#/pack/orbital-night' });
  const favourite = page.getByRole('button', { name: 'Favourite' });
  await favourite.waitFor();
  assert.equal(await favourite.getAttribute('aria-pressed'), 'false');
  await favourite.click();
  await page.waitForSelector('button[aria-label="Favourite"][aria-pressed="true"]');

  await page.reload();
  await page.waitForSelector('button[aria-label="Favourite"][aria-pressed="true"]');
  const stored = await page.evaluate(() => window.localStorage.getItem('tamber:favorites'));
  assert.deepEqual(JSON.parse(stored), ['orbital-night']);
});
