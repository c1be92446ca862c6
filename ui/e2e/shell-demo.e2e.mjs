// The navigation shell in the browser demo: the built page served as plain files,
// without the bridge global, so every command is answered inside the page.
// Needs a production build in ui/dist (npm run build).

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchChromium, openShell, screenshotPath, serveDist } from './shell-support.mjs';

let site;
let browser;

before(async () => {
  site = await serveDist();
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await site?.close();
});

const open = (t, hash = '', size) => openShell(t, browser, site.url + hash, size);

test('the shell draws with the demo bootstrap in its header and mode badge', async (t) => {
  const page = await open(t);
  assert.equal(await page.getByText('v1.0.1').count(), 1);
  const badge = page.getByTitle('Browser preview — download Tamber to apply packs to your PC.');
  assert.equal((await badge.textContent())?.trim(), 'Safe Simulation');
  for (const label of ['Discover', 'Library', 'Installed', 'Create', 'Settings']) {
    assert.equal(await page.getByRole('link', { name: label }).count(), 1, label);
  }
  assert.equal(await page.getByRole('link', { name: 'Discover' }).getAttribute('aria-current'), 'page');
  await page.screenshot({ path: screenshotPath('shell-demo.png') });
});

test('the sidebar collapses below 1180 px and follows later resizes', async (t) => {
  const page = await open(t, '', { width: 1179, height: 900 });
  const library = page.getByRole('link', { name: 'Library' });
  assert.equal((await library.textContent()).trim(), '');
  assert.equal(await library.getAttribute('title'), 'Library');
  assert.equal(Math.round((await page.locator('aside').boundingBox()).width), 68);
  await page.screenshot({ path: screenshotPath('shell-demo-collapsed.png') });

  await page.setViewportSize({ width: 1180, height: 900 });
  await page.getByRole('button', { name: 'Collapse' }).waitFor();
  await page.waitForFunction(() => document.querySelector('aside')?.getBoundingClientRect().width === 232);
});

test('a desktop-only command is refused with its message and hint', async (t) => {
  const page = await open(t);
  await page.getByRole('button', { name: 'Import Pack' }).click();
  const alert = page.getByRole('alert');
  await alert.waitFor();
  const text = await alert.textContent();
  assert.match(text, /Import failed/);
  assert.match(text, /Creating, importing and exporting packs is only available in the Tamber desktop app\./);
  assert.match(text, /Download Tamber from tamber\.app to use this\./);
  assert.equal(await page.getByRole('button', { name: 'Import Pack' }).isEnabled(), true);
  await page.waitForTimeout(400); // let the toast's spring settle before the picture
  await page.screenshot({ path: screenshotPath('shell-demo-refusal.png') });
});

test('the header search opens the search page with the text encoded', async (t) => {
  const page = await open(t, '#/library');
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
  const page = await open(t, '#/pack/orbital-night');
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
