// A move from one pack's page to another's, and back, against the real
// program, by mouse and by keyboard at 1440 x 900 and at 1040 x 660 zoomed to
// 200%: the new page starts at its top (as far down as its heading needs to be
// seen, no further), its main heading has focus, and the next Tab goes on from
// there rather than from the top of the document.

import assert from 'node:assert/strict';

import { assertInView } from './a11y-support.mjs';
import { test } from './lib.mjs';
import { pressBy, withScriptedShell } from './shell-support.mjs';

const sizes = [
  { zoom: '1440 x 900', window: { width: 1440, height: 900 }, context: {} },
  { zoom: '200%', window: { width: 520, height: 330 }, context: { deviceScaleFactor: 2 } },
];

const heading = (page) => page.locator('main h1');

async function routeDrawn(page) {
  await page.waitForFunction(
    () => !document.querySelector('main [role="status"][aria-label="Loading"], main .lmk-skeleton'),
  );
}

/**
 * Fails unless the page shows `name`, its main heading holds the focus and is
 * in view, and the content area is scrolled no further down than showing the
 * heading needs.
 */
async function assertArrived(page, name, where) {
  await page.waitForFunction((name) => {
    const active = document.activeElement;
    return active?.tagName === 'H1' && active.textContent === name && document.querySelector('main').contains(active);
  }, name, { timeout: 5000 }).catch(async () => {
    const focused = await page.evaluate(() => {
      const active = document.activeElement;
      return !active || active === document.body ? 'the page body' : `<${active.tagName.toLowerCase()}> "${active.textContent.trim().slice(0, 40)}"`;
    });
    assert.fail(`${where}: focus is on ${focused}, not the heading "${name}"`);
  });
  await assertInView(heading(page), `${where}: the heading`);
  const place = await page.evaluate(() => {
    const main = document.querySelector('main');
    const box = document.activeElement.getBoundingClientRect();
    const bottom = box.bottom - main.getBoundingClientRect().top + main.scrollTop;
    return { scrollTop: Math.round(main.scrollTop), needed: Math.max(0, Math.ceil(bottom - main.clientHeight)) };
  });
  assert.ok(place.scrollTop <= place.needed + 1, `${where}: the page opened ${place.scrollTop} px down, where ${place.needed} px shows its heading`);
}

/** What the next Tab reaches: its name. */
async function nextTab(page) {
  await page.keyboard.press('Tab');
  return page.evaluate(() => {
    const active = document.activeElement;
    return active.getAttribute('aria-label') ?? active.textContent.trim();
  });
}

/** Scrolls the content area to its end, where the related packs are. */
const scrollToEnd = (page) =>
  page.evaluate(() => {
    const main = document.querySelector('main');
    main.scrollTop = main.scrollHeight;
    return main.scrollTop;
  });

for (const { zoom, window, context } of sizes) {
  test(`at ${zoom}, a related pack opened by mouse or keyboard, and Back, start at the top with focus on the heading`, async () => {
    await withScriptedShell(
      async (page) => {
        for (const way of ['mouse', 'keyboard']) {
          const where = `${zoom} › by ${way}`;
          await page.evaluate(() => {
            location.hash = '#/pack/ocean-glass';
          });
          await heading(page).filter({ hasText: 'Ocean Glass' }).waitFor();
          await routeDrawn(page);

          const related = page.locator('main section').filter({ hasText: 'Related packs' }).locator('a[href^="#/pack/"]').first();
          await related.waitFor();
          const name = await related.textContent();
          assert.ok((await scrollToEnd(page)) > 0, `${where}: the page scrolls`);
          await pressBy(way, related);
          await assertArrived(page, name, `${where} › the related pack ${name}`);
          assert.notEqual(await nextTab(page), 'Back', `${where} › Tab after arriving at ${name} went back to the page's top`);

          await routeDrawn(page);
          await scrollToEnd(page);
          await pressBy(way, page.locator('main').getByRole('button', { name: 'Back', exact: true }));
          await assertArrived(page, 'Ocean Glass', `${where} › Back from ${name}`);
        }
      },
      { hash: '#/pack/ocean-glass', window, context },
    );
  });
}
