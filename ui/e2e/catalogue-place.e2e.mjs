// Search and Library keep the reader's place in a large catalogue (the
// built-in packs and 1,000 imported copies of them, added by the test program
// before the page opens), used by the mouse and by the keyboard: a heart
// pressed far down Library's grid leaves the page where it was and focus on
// that heart, or on the card that took its place on the Favourites tab; Back
// to either page shows the card opened from it, in view, with focus on it;
// resizing the window across the grid's breakpoints keeps the first card in
// view in view; a card reached by Tab is wholly inside the content area at
// the smallest window; and the small things met on the way (a card's
// platform tooltip, Search's text following the address).

import assert from 'node:assert/strict';

import { holdCommand } from './a11y-support.mjs';
import { invokeOk, startHost, test, withBrowser } from './lib.mjs';
import { assertNoPageErrors, openShell, pressBy, screenshot } from './shell-support.mjs';

const ADDED = 1000;
const large = { width: 1440, height: 900 };
const smallest = { width: 1040, height: 660 };

/**
 * A program whose catalogue holds `added` imported packs beside the built-in
 * ones, the first `favourites` of them by name made favourites, and its page
 * at `hash` in a window of `size`.
 */
async function withLargeCatalogue(body, { hash, size = large, favourites = 0, added = ADDED }) {
  const host = await startHost({ program: 'tamber_e2e_host' });
  try {
    if (added > 0) await invokeOk(host, 'e2e_add_packs', { count: added });
    const byName = await invokeOk(host, 'catalog_search', { query: { sort: 'name' } });
    for (const pack of byName.slice(0, favourites)) await invokeOk(host, 'catalog_toggle_favorite', { packId: pack.id });
    await withBrowser(async (page) => {
      await openShell(page, `${host.url}${hash}`, size);
      await listDrawn(page);
      await body(page, { host, byName });
      assertNoPageErrors(page);
    });
  } finally {
    await host.stop();
  }
}

const frames = (page, count = 2) =>
  page.evaluate(
    (count) =>
      new Promise((done) => {
        const step = (left) => (left === 0 ? done() : requestAnimationFrame(() => step(left - 1)));
        step(count);
      }),
    count,
  );

/** Waits until the list is drawn, without placeholders, and has settled for a few frames. */
async function listDrawn(page) {
  await page.waitForFunction(
    () => document.querySelector('main [role="listitem"]') && !document.querySelector('main .lmk-skeleton'),
  );
  await frames(page, 4);
}

/** The content area's scroll offset and where it stands in the window. */
const area = (page) =>
  page.evaluate(() => {
    const main = document.querySelector('main');
    const box = main.getBoundingClientRect();
    return { scrollTop: main.scrollTop, top: box.top, bottom: box.top + main.clientHeight };
  });

/** Scrolls the content area to `to` (a number, or 'half' of its length) and waits for its rows. */
async function scrollTo(page, to) {
  await page.evaluate((to) => {
    const main = document.querySelector('main');
    main.scrollTop = to === 'half' ? (main.scrollHeight - main.clientHeight) / 2 : to;
  }, to);
  await frames(page, 4);
}

/**
 * The box of the card of `packId` (that of its list item: a card under the
 * pointer rises a little), and its place in the list.
 */
const card = (page, packId) =>
  page.evaluate((packId) => {
    const element = [...document.querySelectorAll('main [data-focus-item]')].find((item) => item.dataset.focusItem === packId);
    const item = element?.closest('[role="listitem"]');
    if (!item) return null;
    const box = item.getBoundingClientRect();
    return { top: box.top, bottom: box.bottom, left: box.left, right: box.right, at: Number(item.getAttribute('aria-posinset')) };
  }, packId);

/**
 * The drawn card at the middle of the content area, or the first below it
 * (or the first whose bottom is below the area's top, `which` 'first').
 */
const cardInView = (page, which = 'middle') =>
  page.evaluate((which) => {
    const main = document.querySelector('main');
    const box = main.getBoundingClientRect();
    const middle = box.top + main.clientHeight / 2;
    const cards = [...document.querySelectorAll('main [role="listitem"] [data-focus-item]')]
      .map((element) => ({ id: element.dataset.focusItem, box: element.getBoundingClientRect() }))
      .sort((a, b) => a.box.top - b.box.top || a.box.left - b.box.left);
    const found =
      which === 'first'
        ? cards.find((entry) => entry.box.bottom > box.top + 1)
        : cards.find((entry) => entry.box.bottom >= middle);
    return found?.id;
  }, which);

/** What has focus: the card it is in, and its accessible name ("link" for a card's name). */
const focused = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    const item = active?.closest('[data-focus-item]');
    return {
      item: item?.dataset.focusItem ?? null,
      control: active?.tagName === 'A' ? 'link' : (active?.getAttribute('aria-label') ?? active?.tagName ?? null),
    };
  });

/** Waits until focus is on `control` of the card of `packId`; fails saying where it is instead. */
async function focusArrives(page, packId, control, where) {
  try {
    await page.waitForFunction(
      ({ packId, control }) => {
        const active = document.activeElement;
        const name = active?.tagName === 'A' ? 'link' : active?.getAttribute('aria-label');
        return active?.closest('[data-focus-item]')?.dataset.focusItem === packId && name === control;
      },
      { packId, control },
      { timeout: 10_000 },
    );
  } catch {
    assert.fail(`${where}: focus is on ${JSON.stringify(await focused(page))}, not ${control} of ${packId}`);
  }
}

/** Fails unless the card of `packId` is drawn wholly inside the content area. */
async function assertWhollyInView(page, packId, where) {
  const [box, view] = [await card(page, packId), await area(page)];
  assert.ok(box, `${where}: the card ${packId} is not drawn`);
  assert.ok(
    box.top >= view.top - 1 && box.bottom <= view.bottom + 1,
    `${where}: the card ${packId} is not wholly in view: ${JSON.stringify({ box, view })}`,
  );
}

const heartOf = (page, packId) => page.locator(`main [data-focus-item="${packId}"] button[aria-label$="favourites"]`);
const linkOf = (page, packId) => page.locator(`main [data-focus-item="${packId}"] a[href]`);

const ways = ['mouse', 'keyboard'];

test(`Library's All tab with ${ADDED} more packs: a heart far down the grid leaves the page where it was, and focus on it`, async () => {
  await withLargeCatalogue(
    async (page) => {
      for (const way of ways) {
        const where = `by ${way}`;
        await scrollTo(page, 40_000);
        const packId = await cardInView(page);
        assert.ok(packId, `${where}: a card is in the middle of the window`);
        const [before, place] = [await card(page, packId), await area(page)];
        assert.ok(place.scrollTop > 39_000, `${where}: the page is far down (${place.scrollTop})`);
        // The second press meets the heart the first one filled.
        const label = (await heartOf(page, packId).getAttribute('aria-label')).startsWith('Add') ? 'Remove from favourites' : 'Add to favourites';

        // The reload is held, so its placeholders show for a while: where the reader looks.
        const reload = await holdCommand(page, 'catalog_search');
        await pressBy(way, heartOf(page, packId));
        await reload.reached;
        await page.locator('main .lmk-skeleton').first().waitFor();
        await frames(page);
        assert.equal((await area(page)).scrollTop, place.scrollTop, `${where}: the page moved while the list reloads`);
        const placeholders = await page.evaluate(() => {
          const main = document.querySelector('main').getBoundingClientRect();
          return [...document.querySelectorAll('main .lmk-skeleton')].some((element) => {
            const box = element.getBoundingClientRect();
            return box.bottom > main.top && box.top < main.bottom;
          });
        });
        assert.ok(placeholders, `${where}: the placeholders are not where the reader is looking`);
        reload.release();

        await listDrawn(page);
        await focusArrives(page, packId, label, `${where}: after the reload`);
        const ring = await page.evaluate(() => document.activeElement.matches(':focus-visible'));
        assert.equal(ring, way === 'keyboard', `${where}: the heart's focus ring after the reload`);
        assert.equal((await area(page)).scrollTop, place.scrollTop, `${where}: the page moved`);
        const after = await card(page, packId);
        assert.ok(Math.abs(after.top - before.top) <= 1, `${where}: the card moved from ${before.top} to ${after.top}`);
        await screenshot(page, `catalogue-place-heart-${way}.png`);
      }
    },
    { hash: '#/library' },
  );
});

test(`Library's Favourites tab with 200 favourites: a heart taken off hands focus to the card that takes its place, or the one before the last, and the page stays`, async () => {
  await withLargeCatalogue(
    async (page) => {
      await pressBy('keyboard', page.getByRole('tab', { name: 'Favourites' }));
      await page.getByText('Your library').waitFor();
      await page.waitForFunction(() =>
        [...document.querySelectorAll('main [role="listitem"]')].some((item) => item.getAttribute('aria-setsize') === '200'),
      );
      await listDrawn(page);
      // Which card goes, by its place among those left: the last (while the
      // last row keeps a card, so the list stays as long), then one in the middle.
      const cases = [
        { way: 'keyboard', at: 200, then: 'before' },
        { way: 'mouse', at: 199, then: 'before' },
        { way: 'mouse', at: 101, then: 'next' },
        { way: 'keyboard', at: 100, then: 'next' },
      ];
      for (const { way, at, then } of cases) {
        const where = `by ${way}, card ${at}${then === 'before' ? ', the last' : ''}`;
        // Bring the card to the middle of the window.
        await page.evaluate((at) => {
          const main = document.querySelector('main');
          const list = main.querySelector('[role="list"]');
          const rows = Math.ceil(Number(main.querySelector('[role="listitem"]').getAttribute('aria-setsize')) / 4);
          const row = Math.floor((at - 1) / 4);
          const top = list.getBoundingClientRect().top - main.getBoundingClientRect().top + main.scrollTop;
          main.scrollTop = top + (list.offsetHeight / rows) * row - main.clientHeight / 3;
        }, at);
        await frames(page, 4);
        const byPlace = new Map(
          await page.evaluate(() =>
            [...document.querySelectorAll('main [role="listitem"]')].map((item) => [
              Number(item.getAttribute('aria-posinset')),
              item.querySelector('[data-focus-item]').dataset.focusItem,
            ]),
          ),
        );
        const packId = byPlace.get(at);
        const successor = byPlace.get(then === 'next' ? at + 1 : at - 1);
        assert.ok(packId && successor, `${where}: the card and its neighbour are drawn`);
        const place = await area(page);
        const successorBefore = await card(page, successor);

        await pressBy(way, heartOf(page, packId));
        await page.waitForFunction((packId) => !document.querySelector(`main [data-focus-item="${packId}"]`), packId);
        await listDrawn(page);
        await focusArrives(page, successor, 'Remove from favourites', where);
        assert.equal((await area(page)).scrollTop, place.scrollTop, `${where}: the page moved`);
        if (then === 'next') {
          // The next card has moved up into the place of the one that went.
          const now = await card(page, successor);
          assert.equal(now.at, at, `${where}: the next card took place ${now.at}`);
        } else {
          assert.ok(Math.abs((await card(page, successor)).top - successorBefore.top) <= 1, `${where}: the card before moved`);
        }
      }
    },
    { hash: '#/library', favourites: 200 },
  );
});

// Back to a page, as the reader does it: the page's own Back button by the
// mouse or the keyboard, then Forward and Back as the browser does them.
// `far`: how far down the list the card opened stands, at least. The
// built-in packs alone make a list short enough to be drawn whole.
const backCases = [
  { page: 'Library', layout: 'Grid', hash: '#/library', far: 100 },
  { page: 'Library', layout: 'List', hash: '#/library', far: 100 },
  { page: 'Search', layout: 'Grid', hash: '#/search', far: 100 },
  { page: 'Search with a text', layout: 'Grid', hash: '#/search?q=night', far: 24 },
  { page: 'Library of the built-in packs', layout: 'Grid', hash: '#/library', far: 4, added: 0, size: smallest },
];

for (const { page: pageName, layout, hash, far, added = ADDED, size = large } of backCases) {
  test(`${pageName} (${layout.toLowerCase()}) with ${added} more packs: Back from a pack opened halfway down shows its card where it was, with focus on it`, async () => {
    await withLargeCatalogue(
      async (page) => {
        for (const way of ways) {
          const where = `${pageName} ${layout} › opened by ${way}`;
          if (layout === 'List') {
            await page.getByRole('button', { name: 'List', exact: true }).click();
            await listDrawn(page);
          }
          await scrollTo(page, 'half');
          const packId = await cardInView(page);
          assert.ok(packId, `${where}: a card is in the middle of the window`);
          const before = await card(page, packId);
          assert.ok(before.at > far, `${where}: the card stands far down the list (${before.at})`);
          const name = await linkOf(page, packId).textContent();

          if (way === 'mouse') {
            // Anywhere on the card but its heart: its cover.
            await page.mouse.click((before.left + before.right) / 2, before.top + 20);
          } else {
            await pressBy('keyboard', linkOf(page, packId));
          }
          await page.locator('main h1').filter({ hasText: name }).waitFor();
          await pressBy(way, page.locator('main').getByRole('button', { name: 'Back', exact: true }));
          await focusArrives(page, packId, 'link', `${where} › Back`);
          await assertWhollyInView(page, packId, `${where} › Back`);
          // Where it stood (the Library opens in its grid again, as on every visit).
          if (layout === 'Grid') {
            const now = await card(page, packId);
            assert.ok(Math.abs(now.top - before.top) <= 2, `${where} › Back: the card stood at ${before.top}, now ${now.top}`);
          }

          await page.goForward();
          await page.locator('main h1').filter({ hasText: name }).waitFor();
          await page.goBack();
          await focusArrives(page, packId, 'link', `${where} › Forward and Back`);
          await assertWhollyInView(page, packId, `${where} › Forward and Back`);
          await screenshot(page, `catalogue-place-back-${pageName.replaceAll(' ', '-')}-${layout}-${way}.png`);
        }
      },
      { hash, added, size },
    );
  });
}

// Across the grid's breakpoints: 4 columns, 3 below 64rem, 2 below 40rem.
const resizes = [
  { width: 1000, height: 900 },
  { width: 600, height: 760 },
  { width: 1300, height: 800 },
  { width: 1440, height: 900 },
];

for (const { name, hash, layout } of [
  { name: 'Search', hash: '#/search', layout: 'Grid' },
  { name: 'Library', hash: '#/library', layout: 'Grid' },
  { name: 'Library', hash: '#/library', layout: 'List' },
]) {
  test(`${name} (${layout.toLowerCase()}) with ${ADDED} more packs: resizing the window keeps the first card in view in view`, async () => {
    await withLargeCatalogue(
      async (page) => {
        if (layout === 'List') {
          await page.getByRole('button', { name: 'List', exact: true }).click();
          await listDrawn(page);
        }
        await scrollTo(page, 'half');
        const first = await cardInView(page, 'first');
        const at = (await card(page, first)).at;
        assert.ok(at > 100, `the first card in view stands far down the list (${at})`);
        for (const size of resizes) {
          await page.setViewportSize(size);
          await frames(page, 6);
          const [box, view] = [await card(page, first), await area(page)];
          assert.ok(
            box && box.bottom > view.top + 1 && box.top < view.bottom - 1,
            `at ${size.width}×${size.height} the card ${at} is out of view: ${JSON.stringify({ box, view })}`,
          );
          await screenshot(page, `catalogue-place-resize-${name}-${layout}-${size.width}.png`);
        }
      },
      { hash },
    );
  });
}

for (const { name, hash, layout } of [
  { name: 'Library', hash: '#/library', layout: 'Grid' },
  { name: 'Library', hash: '#/library', layout: 'List' },
  { name: 'Search', hash: '#/search', layout: 'Grid' },
]) {
  test(`${name} (${layout.toLowerCase()}) at 1040×660: every card reached by Tab and Shift+Tab is wholly in view`, async () => {
    await withLargeCatalogue(
      async (page) => {
        if (layout === 'List') {
          await page.getByRole('button', { name: 'List', exact: true }).click();
          await listDrawn(page);
        }
        await scrollTo(page, 20_000);
        const start = await cardInView(page);
        await linkOf(page, start).focus();
        const cut = [];
        for (const [key, count] of [['Tab', 40], ['Shift+Tab', 12]]) {
          for (let step = 0; step < count; step += 1) {
            await page.keyboard.press(key);
            await frames(page, 2);
            const { item } = await focused(page);
            assert.ok(item, `${key} ${step + 1} left the list`);
            const [box, view] = [await card(page, item), await area(page)];
            if (box.top < view.top - 1 || box.bottom > view.bottom + 1) cut.push(`${key} ${step + 1}: card ${box.at}`);
          }
        }
        assert.deepEqual(cut, [], 'cards cut off by the edge of the content area');
      },
      { hash, size: smallest },
    );
  });
}

test("a card's platforms show as its tooltip under the pointer, and a click there opens the pack", async () => {
  await withLargeCatalogue(
    async (page) => {
      const platforms = page.locator('main [role="listitem"] [title]').first();
      const box = await platforms.boundingBox();
      const under = await page.evaluate(
        ({ x, y }) => document.elementFromPoint(x, y)?.closest('[title]')?.getAttribute('title') ?? null,
        { x: box.x + box.width / 2, y: box.y + box.height / 2 },
      );
      assert.equal(under, await platforms.getAttribute('title'), 'the pointer over the platforms finds no tooltip');
      const name = await platforms.evaluate((element) => element.closest('[data-focus-item]').querySelector('a').textContent);
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await page.locator('main h1').filter({ hasText: name }).waitFor();
    },
    { hash: '#/search' },
  );
});

test("Search's field and results follow the address's text on Back and Forward", async () => {
  await withLargeCatalogue(
    async (page, { host }) => {
      const field = page.getByRole('textbox', { name: 'Search', exact: true });
      await field.fill('zzz');
      await page.getByText('No packs match those filters').waitFor();
      const header = page.getByRole('textbox', { name: 'Search packs' });
      const ocean = await invokeOk(host, 'catalog_search', { query: { search: 'ocean', sort: 'trending' } });
      await header.fill('ocean');
      await header.press('Enter');
      await page.waitForFunction(() => location.hash === '#/search?q=ocean');
      await page.getByText(`${ocean.length} packs`, { exact: true }).waitFor();

      await page.goBack();
      await page.waitForFunction(() => location.hash === '#/search?q=zzz');
      await page.getByText('No packs match those filters').waitFor();
      assert.equal(await field.inputValue(), 'zzz');

      await page.goForward();
      await page.waitForFunction(() => location.hash === '#/search?q=ocean');
      await page.getByText(`${ocean.length} packs`, { exact: true }).waitFor();
      assert.equal(await field.inputValue(), 'ocean');
    },
    { hash: '#/search' },
  );
});
