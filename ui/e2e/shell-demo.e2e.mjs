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

test('a pack applied in the demo answers at once with its fixed outcome and no snapshot to restore', async () => {
  await withDemo(async (page, url) => {
    await openShell(page, `${url}#/pack/orbital-night`);
    await page.getByRole('button', { name: 'Preview & apply' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Simulate apply' }).click();
    await dialog.getByText('Applied successfully').waitFor();
    await dialog
      .getByText('"Orbital Night" was simulated in your browser. Download Tamber to apply it to your PC.')
      .waitFor();
    assert.equal(await dialog.getByRole('button', { name: 'Restore Previous Setup' }).count(), 0);
    await dialog.getByRole('button', { name: 'View changes' }).click();
    await dialog.getByText('Browser preview — no real system change was made.').waitFor();
    await dialog.getByRole('button', { name: 'Done' }).click();
    await dialog.waitFor({ state: 'detached' });
    // The browser keeps the applied pack and nothing else of the install.
    const keys = await page.evaluate(() => Object.keys(window.localStorage).sort());
    assert.deepEqual(keys, ['tamber:installed']);

    await page.getByRole('link', { name: 'Installed', exact: true }).click();
    const main = page.locator('main');
    await main.getByText('No snapshot recorded for this install.').waitFor();
    assert.equal(await main.getByText('Orbital Night').count() > 0, true);
    await main.getByText('Nothing has been applied yet.').waitFor();
    await screenshot(page, 'shell-demo-installed.png');
    await main.getByRole('button', { name: 'Uninstall' }).click();
    await page.getByText('Cleared the browser preview.').waitFor();
    await main.getByText('No pack is currently applied').waitFor();
  });
});

test('Settings lists the snapshots an earlier demo stored and refuses to change them', async () => {
  await withDemo(async (page, url) => {
    await openShell(page, url);
    const stored = {
      id: 'demo-snapshot-1',
      createdAt: '2026-01-02T10:00:00.000Z',
      packId: 'orbital-night',
      packName: 'Orbital Night',
      packVersion: '1.0.0',
      label: 'Before Orbital Night',
      sandboxed: true,
      components: [],
      items: ['Previously applied pack'],
      log: [],
      status: 'complete',
      restoreStatus: 'notRestored',
      restoredAt: null,
      sizeBytes: 0,
      sizeDisplay: '0 B',
    };
    await page.evaluate((list) => window.localStorage.setItem('tamber:snapshots', JSON.stringify(list)), [stored]);
    await page.goto(`${url}#/settings`);
    await page.getByRole('group', { name: 'Settings sections' }).getByRole('button', { name: 'Snapshots' }).click();
    const row = page.getByRole('group', { name: 'Before Orbital Night' });
    await row.waitFor();
    for (const name of ['Delete snapshot', 'Restore']) {
      await row.getByRole('button', { name, exact: true }).click();
      const alert = page
        .getByRole('alert')
        .filter({ hasText: 'That feature is only available in the Tamber desktop app.' });
      await alert.waitFor();
      await alert.getByRole('button').first().click();
      await alert.waitFor({ state: 'detached' });
    }
    assert.equal(await row.count(), 1);
  });
});
