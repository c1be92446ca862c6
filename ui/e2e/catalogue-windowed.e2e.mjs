// Search and Library with a large catalogue (the built-in packs and 300
// imported copies of them, added by the test program before the page opens),
// where the pages draw only the cards near the window: every pack can be
// reached by scrolling and by the keyboard, the count is right, each card
// says where it stands among them, and a heart acts on its own card. At 100%
// and 200% zoom, in the grid and the list layouts.

import assert from 'node:assert/strict';

import { invokeOk, launchBrowser, startHost, test, withBrowser } from './lib.mjs';
import { assertNoPageErrors, openShell } from './shell-support.mjs';

const ADDED = 300;
const zooms = [
  { zoom: '100%', window: { width: 1440, height: 900 }, context: {} },
  { zoom: '200%', window: { width: 520, height: 330 }, context: { deviceScaleFactor: 2 } },
];

/** A program whose catalogue holds ADDED imported packs beside the built-in ones. */
async function withLargeCatalogue(body) {
  const host = await startHost({ program: 'tamber_e2e_host' });
  const browser = await launchBrowser();
  try {
    await invokeOk(host, 'e2e_add_packs', { count: ADDED });
    const all = await invokeOk(host, 'catalog_search', { query: { sort: 'trending' } });
    assert.equal(all.length, ADDED + 13);
    await body(host, browser, all);
  } finally {
    await browser.close();
    await host.stop();
  }
}

/** The drawn cards: pack id, place among all (aria-posinset), the list's size and the box on screen. */
const drawnCards = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('main [role="listitem"]')].map((item) => {
      const box = item.getBoundingClientRect();
      return {
        id: item.querySelector('[data-focus-item]').dataset.focusItem,
        at: Number(item.getAttribute('aria-posinset')),
        of: Number(item.getAttribute('aria-setsize')),
        box: { top: box.top, bottom: box.bottom, left: box.left, right: box.right },
      };
    }),
  );

const overlap = (a, b) => a.left < b.right - 1 && b.left < a.right - 1 && a.top < b.bottom - 1 && b.top < a.bottom - 1;

/**
 * Scrolls the content area from its top to its end, half a window at a time,
 * and answers every card seen drawn (by place), checking at each stop that
 * the drawn cards stand in order and apart, and that the window is never empty.
 */
async function scrollThrough(page, expectedSize) {
  const seen = new Map();
  await page.evaluate(() => (document.querySelector('main').scrollTop = 0));
  for (let stop = 0; stop < 2000; stop += 1) {
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const cards = await drawnCards(page);
    const where = `at scroll stop ${stop}`;
    for (const card of cards) {
      assert.equal(card.of, expectedSize, `${where}: aria-setsize`);
      const before = seen.get(card.at);
      assert.ok(before === undefined || before === card.id, `${where}: place ${card.at} held ${before}, now ${card.id}`);
      seen.set(card.at, card.id);
    }
    const sorted = [...cards].sort((a, b) => a.at - b.at);
    for (let index = 1; index < sorted.length; index += 1) {
      const [a, b] = [sorted[index - 1], sorted[index]];
      assert.ok(b.box.top >= a.box.top - 1, `${where}: card ${b.at} stands above card ${a.at}`);
      assert.ok(!overlap(a.box, b.box), `${where}: cards ${a.at} and ${b.at} overlap`);
    }
    const view = await page.evaluate(() => {
      const main = document.querySelector('main');
      const area = main.getBoundingClientRect();
      return { top: area.top, bottom: area.bottom, end: main.scrollTop + main.clientHeight >= main.scrollHeight - 1 };
    });
    const list = await page.evaluate(() => document.querySelector('main [role="list"]')?.getBoundingClientRect().toJSON());
    if (list && list.top < view.bottom && list.bottom > view.top) {
      const inView = cards.some((card) => card.box.bottom > view.top && card.box.top < view.bottom);
      assert.ok(inView, `${where}: the list is in the window, but no card of it is drawn there`);
    }
    if (view.end) break;
    await page.evaluate(() => {
      const main = document.querySelector('main');
      main.scrollTop += main.clientHeight / 2;
    });
  }
  return seen;
}

/** Presses Tab (or Shift+Tab) and answers where focus landed: card place, control, and whether it is in sight. */
async function tabOnce(page, key = 'Tab') {
  await page.keyboard.press(key);
  return page.evaluate(() => {
    const active = document.activeElement;
    const item = active?.closest('[role="listitem"]');
    const box = active?.getBoundingClientRect();
    const area = document.querySelector('main').getBoundingClientRect();
    return {
      at: item ? Number(item.getAttribute('aria-posinset')) : null,
      control: active?.getAttribute('aria-label') ?? (active?.tagName === 'A' ? 'link' : active?.tagName),
      inSight: !!box && box.bottom > area.top && box.top < area.bottom,
    };
  });
}

/** Tabs from the control before the list through every card to the last, checking each stop. */
async function tabThrough(page, count, controlsPerCard, where) {
  for (let at = 1; at <= count; at += 1) {
    for (let control = 0; control < controlsPerCard; control += 1) {
      const landed = await tabOnce(page);
      assert.equal(landed.at, at, `${where}: Tab ${controlsPerCard * (at - 1) + control + 1} landed on ${JSON.stringify(landed)}`);
      assert.ok(landed.inSight, `${where}: card ${at} took focus out of sight`);
    }
  }
  // And back, a few cards.
  for (let at = count; at > count - 3; at -= 1) {
    for (let control = controlsPerCard - 1; control >= 0; control -= 1) {
      if (at === count && control === controlsPerCard - 1) continue;
      const landed = await tabOnce(page, 'Shift+Tab');
      assert.equal(landed.at, at, `${where}: Shift+Tab back landed on ${JSON.stringify(landed)}`);
      assert.ok(landed.inSight, `${where}: Shift+Tab to card ${at} left it out of sight`);
    }
  }
}

for (const { zoom, window, context } of zooms) {
  test(`at ${zoom}, Search with ${ADDED} more packs: every pack by scrolling and by Tab, the count, and a heart on its card`, async () => {
    await withLargeCatalogue(async (host, browser, all) =>
      withBrowser(
        async (page) => {
          await openShell(page, `${host.url}#/search`, window);
          await page.getByText(`${all.length} packs`, { exact: true }).waitFor();
          const drawn = await page.locator('main [role="listitem"]').count();
          assert.ok(drawn < all.length / 2, `only the cards near the window are drawn (${drawn})`);

          // Scrolling shows every pack, in the answer's order.
          const seen = await scrollThrough(page, all.length);
          assert.deepEqual(
            [...seen.entries()].sort((a, b) => a[0] - b[0]).map(([, id]) => id),
            all.map((pack) => pack.id),
          );

          // Tab from the last filter control enters the list at its first card,
          // wherever the list is scrolled, and walks every card's link and heart.
          await page.evaluate(() => (document.querySelector('main').scrollTop = 5000));
          const chips = page.locator('main button[aria-pressed]');
          await chips.last().focus();
          await tabThrough(page, all.length, 2, `${zoom} › Search`);

          // A heart far down the list acts on its own card, and on the catalogue.
          await page.evaluate(() => {
            document.activeElement.blur();
            const main = document.querySelector('main');
            main.scrollTop = main.scrollHeight * 0.7;
            return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
          });
          const targetId = await page.evaluate(() => {
            const middle = innerHeight / 2;
            const item = [...document.querySelectorAll('main [role="listitem"]')].find((entry) => {
              const box = entry.getBoundingClientRect();
              return box.top <= middle && box.bottom >= middle;
            });
            return item?.querySelector('[data-focus-item]').dataset.focusItem;
          });
          assert.ok(targetId, 'a card is drawn in the middle of the window');
          const target = all.find((pack) => pack.id === targetId);
          assert.ok(all.indexOf(target) > all.length / 2, 'the card stands far down the list');
          const card = page.locator(`main [data-focus-item="${target.id}"]`);
          await card.getByRole('button', { name: 'Add to favourites' }).click();
          await card.getByRole('button', { name: 'Remove from favourites' }).waitFor();
          const favourites = await invokeOk(host, 'catalog_search', { query: { onlyFavorites: true } });
          assert.deepEqual(favourites.map((pack) => pack.id), [target.id]);
          assert.equal(await page.locator('main [role="listitem"] button[aria-label="Remove from favourites"]').count(), 1);
          assertNoPageErrors(page);
        },
        context,
        browser,
      ),
    );
  });

  for (const layout of ['Grid', 'List']) {
    test(`at ${zoom}, Library's ${layout.toLowerCase()} with ${ADDED} more packs: every pack by scrolling and by Tab, and its end`, async () => {
      await withLargeCatalogue(async (host, browser) =>
        withBrowser(
          async (page) => {
            const byName = await invokeOk(host, 'catalog_search', { query: { sort: 'name' } });
            await openShell(page, `${host.url}#/library`, window);
            await page.getByRole('button', { name: layout, exact: true }).click();
            await page.locator('main [role="listitem"]').first().waitFor();
            const seen = await scrollThrough(page, byName.length);
            assert.deepEqual(
              [...seen.entries()].sort((a, b) => a[0] - b[0]).map(([, id]) => id),
              byName.map((pack) => pack.id),
            );
            // At the end, the last pack is drawn in the window.
            const last = page.locator(`main [data-focus-item="${byName.at(-1).id}"]`);
            assert.ok(await last.isVisible(), 'the last pack is drawn at the end of the list');

            // From the control before the list; the list layout has no heart: one control per card.
            await page.getByRole('button', { name: 'List', exact: true }).focus();
            await tabThrough(page, byName.length, layout === 'Grid' ? 2 : 1, `${zoom} › Library ${layout}`);
            assertNoPageErrors(page);
          },
          context,
          browser,
        ),
      );
    });
  }
}
