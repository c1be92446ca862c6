// The catalogue pages against the real program: Discover, Search, Library, a
// pack page and its preview dialog with the simulated desktop, on the built-in
// catalogue of a fresh data folder. Screenshots go to ui/e2e/artifacts.

import assert from 'node:assert/strict';

import { invoke, test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell, screenshot } from './shell-support.mjs';

/** The shell of a fresh program, opened at `hash`. */
const withPages = (body, hash = '') =>
  withHost((host) =>
    withBrowser(async (page) => {
      await openShell(page, `${host.url}${hash}`);
      await body(page, host);
      assertNoPageErrors(page);
    }),
  );

// A card's link is its pack's name, and leads to the pack's page.
const cardLinks = 'main a[href^="#/pack/"]';
const cardNames = (page) => page.locator(cardLinks).allTextContents();

test('Discover shows the featured pack, the sections and the catalogue count', async () => {
  await withPages(async (page, host) => {
    const { json: feed } = await invoke(host, 'catalog_discover');
    await page.getByText('13 packs in your offline catalogue').waitFor();
    await page.getByRole('heading', { level: 1, name: feed.featured.name }).waitFor();
    const shown = feed.sections.filter((section) => section.packs.length > 0);
    assert.ok(shown.length >= 3, 'the built-in catalogue fills several sections');
    for (const section of shown) {
      const heading = page.getByRole('heading', { level: 2, name: section.title, exact: true });
      assert.equal(await heading.count(), 1, section.title);
      const cards = page.locator(`section[aria-labelledby="section-${section.id}"] a[href^="#/pack/"]`);
      assert.equal(await cards.count(), Math.min(4, section.packs.length), section.title);
    }
    await page.waitForTimeout(400);
    await screenshot(page, 'catalogue-discover.png');

    // "See all" leads to the whole section on the Search page.
    await page.getByRole('button', { name: 'See all' }).first().click();
    await page.waitForFunction(() => location.hash.startsWith(`#/search?section=`));
  });
});

test('a card opens its pack from anywhere on it, and its heart only marks a favourite', async () => {
  await withPages(async (page) => {
    const link = page.locator(cardLinks).first();
    await link.waitFor();
    const name = await link.textContent();
    const card = link.locator('xpath=ancestor::div[contains(concat(" ", @class, " "), " group ")][1]');
    const heart = card.getByRole('button', { name: 'Add to favourites' });
    await heart.click();
    await card.getByRole('button', { name: 'Remove from favourites' }).waitFor();
    assert.doesNotMatch(await page.evaluate(() => location.hash), /pack/);

    // The picture, well away from the name.
    const box = await card.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 4);
    await page.getByRole('heading', { level: 1, name }).waitFor();
    assert.match(await page.evaluate(() => location.hash), /^#\/pack\//);
  });
});

test('Search narrows as the text changes and keeps q in the address', async () => {
  await withPages(async (page) => {
    await page.getByText('13 packs', { exact: true }).waitFor();
    const field = page.getByRole('textbox', { name: 'Search', exact: true });
    await field.pressSequentially('moss', { delay: 30 });
    await page.waitForFunction(() => new URLSearchParams(location.hash.split('?')[1]).get('q') === 'moss');
    await page.getByText('1 pack', { exact: true }).waitFor();
    assert.deepEqual(await cardNames(page), ['Moss Archive']);
    await screenshot(page, 'catalogue-search.png');

    // A search from the header while the page is open runs with the new text.
    const header = page.getByRole('textbox', { name: 'Search packs' });
    await header.fill('neon');
    await header.press('Enter');
    await page.waitForFunction(() => new URLSearchParams(location.hash.split('?')[1]).get('q') === 'neon');
    await page.waitForFunction(() => document.querySelector('main input[aria-label="Search"]')?.value === 'neon');
    await page.getByText('Neon Terminal').first().waitFor();
    assert.ok(!(await cardNames(page)).includes('Moss Archive'));

    await field.fill('');
    await page.waitForFunction(() => !location.hash.includes('q='));
    await page.getByText('13 packs', { exact: true }).waitFor();

    await page.getByRole('button', { name: 'Dark', exact: true }).click();
    await page.getByRole('button', { name: 'Clear' }).waitFor();
    await page.waitForTimeout(300);
    await screenshot(page, 'catalogue-search-filtered.png');
  }, '#/search');
});

test('Library lists every built-in pack by name and explains the empty Created tab', async () => {
  await withPages(async (page) => {
    await page.getByRole('heading', { name: 'Your library' }).waitFor();
    await page.locator(cardLinks).nth(12).waitFor();
    const names = await cardNames(page);
    assert.equal(names.length, 13);
    assert.deepEqual(names, [...names].sort((a, b) => (Buffer.from(a) < Buffer.from(b) ? -1 : 1)));
    await page.getByRole('button', { name: 'List' }).click();
    await page.waitForTimeout(300);
    await screenshot(page, 'catalogue-library-list.png');

    await page.getByRole('tab', { name: 'Created' }).click();
    await page.getByText('No created packs yet').waitFor();
    await page.getByRole('button', { name: 'Open the creator' }).click();
    await page.waitForFunction(() => location.hash === '#/create');
  }, '#/library');
});

test('a pack page shows its facts and opens the preview of the simulated desktop', async () => {
  await withPages(async (page, host) => {
    const { json: detail } = await invoke(host, 'catalog_pack', { packId: 'orbital-night' });
    const { json: preview } = await invoke(host, 'preview_build', { packId: 'orbital-night' });
    const pack = detail.summary;
    await page.getByRole('heading', { level: 1, name: pack.name }).waitFor();
    for (const text of [
      `by ${pack.creator.name}`,
      `Version ${pack.version}`,
      pack.sizeDisplay,
      'Included components',
      'Exact system changes',
      'Tamber only ever changes what is listed here, and saves a snapshot first so every change can be undone.',
    ]) {
      assert.equal(await page.getByText(text, { exact: true }).count(), 1, text);
    }
    for (const change of detail.changes) await page.getByText(change.explanation).first().waitFor();
    for (const tag of pack.tags) assert.equal(await page.getByText(`#${tag}`, { exact: true }).count(), 1);
    await page.getByRole('button', { name: 'Preview & apply' }).waitFor();
    await page.waitForTimeout(400);
    await screenshot(page, 'catalogue-pack.png');

    await page.getByRole('button', { name: 'Interactive preview' }).first().click();
    const dialog = page.getByRole('dialog', { name: `Preview — ${pack.name}` });
    await dialog.waitFor();
    await dialog.getByText(preview.simulationNotice).waitFor();
    await page.waitForTimeout(500);
    await screenshot(page, 'catalogue-preview.png');

    // The scene fills its box at 16:9, then 16:10, and widgets scale from a 1920-pixel screen.
    const scene = page.locator('[data-scene]');
    const box16by9 = await scene.boundingBox();
    assert.ok(Math.abs(box16by9.height - (box16by9.width * 9) / 16) < 1.5, JSON.stringify(box16by9));
    const widget = preview.widgets[0];
    if (widget) {
      const drawn = await page.locator(`[data-widget="${widget.componentId}"] > div`).first().boundingBox();
      const inner = await scene.evaluate((element) => element.clientWidth);
      const expected = (widget.config.size.width * inner) / 1920;
      assert.ok(Math.abs(drawn.width - expected) < 1.5, `widget ${drawn.width}, expected ${expected}`);
    }
    await dialog.getByRole('button', { name: '16:10' }).click();
    await page.waitForFunction(() => {
      const { width, height } = document.querySelector('[data-scene]').getBoundingClientRect();
      return Math.abs(height - (width * 10) / 16) < 1.5;
    });

    // Double-clicking "This PC" opens its folder window; its close button closes it.
    await scene.getByRole('button', { name: 'This PC' }).dblclick();
    const folder = scene.getByRole('dialog', { name: 'This PC' });
    await folder.waitFor();
    await folder.getByRole('button', { name: 'Close' }).click();
    await folder.waitFor({ state: 'detached' });

    // The before view shows the current desktop, without the pack's widgets.
    await dialog.getByRole('button', { name: 'Showing pack' }).click();
    await scene.getByText('Your current desktop').waitFor();
    assert.equal(await page.locator('[data-widget]').count(), 0);
    await page.waitForTimeout(300);
    await screenshot(page, 'catalogue-preview-before.png');
  }, '#/pack/orbital-night');
});

test('a mock window drags within the scene and cannot leave it', async () => {
  await withPages(async (page, host) => {
    const { json: preview } = await invoke(host, 'preview_build', { packId: 'orbital-night' });
    const mock = preview.layout.windows[0];
    assert.ok(mock, 'the pack has a mock window');
    await page.getByRole('button', { name: 'Interactive preview' }).first().click();
    const frame = page.locator(`[data-mock-window="${mock.id}"]`);
    await frame.waitFor();
    await page.waitForTimeout(500); // the dialog's spring settles before measuring
    const scene = await page.locator('[data-scene]').boundingBox();

    const dragTitleBy = async (dx, dy) => {
      const box = await frame.boundingBox();
      const x = box.x + 40;
      const y = box.y + 12;
      await page.mouse.move(x, y);
      await page.mouse.down();
      for (let step = 1; step <= 10; step += 1) await page.mouse.move(x + (dx * step) / 10, y + (dy * step) / 10);
      await page.mouse.up();
      await page.waitForTimeout(150);
      return frame.boundingBox();
    };

    const moved = await dragTitleBy(-60, 30);
    const start = await frame.boundingBox();
    assert.ok(Math.abs(moved.x - start.x) < 0.5, 'the window stays where it was dropped');

    const topLeft = await dragTitleBy(-3000, -3000);
    assert.ok(topLeft.x >= scene.x - 0.5 && topLeft.y >= scene.y - 0.5, `left/top ${JSON.stringify(topLeft)}`);

    const bottomRight = await dragTitleBy(3000, 3000);
    const right = scene.x + scene.width;
    const bottom = scene.y + scene.height;
    assert.ok(right - bottomRight.x >= 0.4 * bottomRight.width - 2, `right ${JSON.stringify(bottomRight)}`);
    assert.ok(bottom - bottomRight.y >= 40 - 2, `bottom ${JSON.stringify(bottomRight)}`);
    assert.ok(bottomRight.x < right && bottomRight.y < bottom, 'still inside the scene');
    await screenshot(page, 'catalogue-preview-dragged.png');

    // Its Close now lies past the scene's edge, which clips it: the keyboard reaches it.
    await frame.getByRole('button', { name: 'Close' }).press('Enter');
    await frame.waitFor({ state: 'detached' });
  }, '#/pack/orbital-night');
});
