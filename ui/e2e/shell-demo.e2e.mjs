// The navigation shell in the browser demo: the built page served as plain files,
// without the bridge global, so every command is answered inside the page.
// Needs a production build in ui/dist.

import assert from 'node:assert/strict';

import { test, withBrowser } from './lib.mjs';
import { assertNoPageErrors, openShell, screenshot, withStaticSite } from './shell-support.mjs';

/** A fresh browser profile (so fresh local storage) on the demo site. */
const withDemo = (body) =>
  withStaticSite((url) =>
    withBrowser(async (page) => {
      await body(page, url);
      assertNoPageErrors(page);
    }),
  );

test('the shell draws with the demo bootstrap in its header and mode badge', async () => {
  await withDemo(async (page, url) => {
    await openShell(page, url);
    assert.equal(await page.getByText('v1.0.1').count(), 1);
    const badge = page.getByTitle('Browser preview — download Tamber to apply packs to your PC.');
    assert.equal((await badge.textContent())?.trim(), 'Safe Simulation');
    for (const label of ['Discover', 'Library', 'Installed', 'Create', 'Settings']) {
      assert.equal(await page.getByRole('link', { name: label, exact: true }).count(), 1, label);
    }
    assert.equal(await page.getByRole('link', { name: 'Discover', exact: true }).getAttribute('aria-current'), 'page');
    await screenshot(page, 'shell-demo.png');
  });
});

test('the sidebar collapses below 1180 px and follows later resizes', async () => {
  await withDemo(async (page, url) => {
    await openShell(page, url, { width: 1179, height: 900 });
    const library = page.getByRole('link', { name: 'Library', exact: true });
    assert.equal((await library.textContent()).trim(), '');
    assert.equal(await library.getAttribute('title'), 'Library');
    assert.equal(Math.round((await page.locator('aside').boundingBox()).width), 68);
    await screenshot(page, 'shell-demo-collapsed.png');

    await page.setViewportSize({ width: 1180, height: 900 });
    await page.getByRole('button', { name: 'Collapse' }).waitFor();
    await page.waitForFunction(() => document.querySelector('aside')?.getBoundingClientRect().width === 232);
  });
});

test('a desktop-only command is refused with its message and hint', async () => {
  await withDemo(async (page, url) => {
    await openShell(page, url);
    await page.getByRole('button', { name: 'Import Pack' }).click();
    const alert = page.getByRole('alert');
    await alert.waitFor();
    const text = await alert.textContent();
    assert.match(text, /Import failed/);
    assert.match(text, /Creating, importing and exporting packs is only available in the Tamber desktop app\./);
    assert.match(text, /Download Tamber from tamber\.app to use this\./);
    assert.equal(await page.getByRole('button', { name: 'Import Pack' }).isEnabled(), true);
    // The dismiss button sits by the title, not stretched down a three-line toast.
    // Both are measured at once: the toast may still be springing into place.
    const [dismiss, title] = await alert.evaluate((toast) =>
      [toast.querySelector('button'), toast.querySelector('p')].map((element) => {
        const { top, height } = element.getBoundingClientRect();
        return { top, height };
      }),
    );
    assert.ok(dismiss.height <= 26, `dismiss button is ${dismiss.height} px high`);
    assert.ok(Math.abs(dismiss.top - title.top) <= 4, `dismiss button at ${dismiss.top}, title at ${title.top}`);
    await page.waitForTimeout(400); // let the toast's spring settle before the picture
    await screenshot(page, 'shell-demo-refusal.png');
  });
});

test('the header search opens the search page with the text encoded', async () => {
  await withDemo(async (page, url) => {
    await openShell(page, `${url}#/library`);
    const search = page.getByPlaceholder('Search packs, creators, tags…');
    await search.fill('   ');
    await search.press('Enter');
    assert.equal(new URL(page.url()).hash, '#/library');
    await search.fill(' neon & dark ');
    await search.press('Enter');
    await page.waitForURL(/#\/search/);
    assert.equal(new URL(page.url()).hash, '#/search?q=neon%20%26%20dark');
    assert.equal(await page.getByRole('link', { name: 'Discover', exact: true }).getAttribute('aria-current'), null);
  });
});

test("keyboard focus draws the accent ring, but not over a field's own focus look", async () => {
  await withDemo(async (page, url) => {
    await openShell(page, url);
    const focusLook = () =>
      page.evaluate(() => {
        const style = getComputedStyle(document.activeElement);
        const outline = style.outlineStyle === 'none' ? 'none' : `${style.outlineStyle} ${style.outlineWidth}`;
        return { outline, radius: style.borderRadius };
      });
    await page.getByRole('link', { name: 'Library', exact: true }).focus();
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Tab');
    assert.deepEqual(await focusLook(), { outline: 'solid 2px', radius: '8px' });

    // The header search marks focus with its border alone and keeps its rounding.
    await page.getByPlaceholder('Search packs, creators, tags…').click();
    assert.deepEqual(await focusLook(), { outline: 'none', radius: '8px' });
  });
});

test('a favourite toggled in the demo is kept across a reload', async () => {
  await withDemo(async (page, url) => {
    await openShell(page, `${url}#/pack/orbital-night`);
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
});
