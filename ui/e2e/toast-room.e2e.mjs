// Danger toasts, which stay until dismissed, against the real program in a
// small window: at 1040 x 660 zoomed to 200% four of them keep to half the
// window, each Dismiss reached by the keyboard within the stack; Tab through
// Discover never leaves focus under one, and the header stays uncovered. A
// press of the mouse on a control across the stack's top edge acts there,
// nothing scrolling under the held button. In the install dialog's done step,
// "View changes" pressed by the keyboard stays in view as the log opens.

import assert from 'node:assert/strict';

import { assertInView, dialogSettled, settled } from './a11y-support.mjs';
import { test } from './lib.mjs';
import { brokenImports, raiseDangerToasts, screenshot, withScriptedShell } from './shell-support.mjs';

const smallest = { width: 1040, height: 660 };
// 1040 x 660 zoomed to 200%: half as many CSS pixels, each drawn twice as large.
const zoomed = { width: 520, height: 330 };

const afterTwoFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

async function routeDrawn(page) {
  await page.waitForFunction(
    () => !document.querySelector('main [role="status"][aria-label="Loading"], main .lmk-skeleton'),
  );
}

/** The toasts as drawn: each one's box clipped by the stack, which scrolls; the stack's box. */
const toastBoxes = (page) =>
  page.evaluate(() => {
    const stack = document.querySelector('[data-toast-id]').parentElement;
    const clip = stack.getBoundingClientRect();
    const toasts = [...stack.querySelectorAll('[data-toast-id]')]
      .map((toast) => toast.getBoundingClientRect())
      .map((box) => ({ left: box.left, right: box.right, top: Math.max(box.top, clip.top), bottom: Math.min(box.bottom, clip.bottom) }))
      .filter((box) => box.bottom > box.top);
    return { stack: { top: clip.top, bottom: clip.bottom, left: clip.left, right: clip.right }, toasts };
  });

/** The focused control's name, and which toasts its box overlaps; null when focus is in the toasts or on the body. */
const focusedUnderToasts = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (!active || active === document.body || active.closest('[data-toast-id]')) return null;
    const stack = document.querySelector('[data-toast-id]').parentElement;
    const clip = stack.getBoundingClientRect();
    const box = active.getBoundingClientRect();
    const under = [...stack.querySelectorAll('[data-toast-id]')].filter((toast) => {
      const shown = toast.getBoundingClientRect();
      const top = Math.max(shown.top, clip.top);
      const bottom = Math.min(shown.bottom, clip.bottom);
      return box.left < shown.right && shown.left < box.right && box.top < bottom && top < box.bottom;
    });
    return { name: active.getAttribute('aria-label') ?? active.textContent.trim().slice(0, 40), under: under.length };
  });

test('at 1040 x 660 zoomed to 200%, four danger toasts keep to half the window and leave no focused control under them', async () => {
  await withScriptedShell(
    async (page) => {
      await routeDrawn(page);
      await raiseDangerToasts(page, 4);
      await settled(page);
      await afterTwoFrames(page);
      await screenshot(page, 'four-toasts-200-percent.png');
      const { stack } = await toastBoxes(page);
      assert.ok(stack.bottom - stack.top <= zoomed.height / 2, `the toasts take ${stack.bottom - stack.top} px of ${zoomed.height}`);

      // The header's search and Import lie clear of them.
      for (const control of [page.getByRole('textbox', { name: 'Search packs' }), page.getByRole('button', { name: 'Import Pack', exact: true })]) {
        await assertInView(control, 'with four toasts up, a control of the header');
      }

      // Each toast's Dismiss, the oldest's too, is reached by the keyboard and shown.
      const dismisses = page.locator('[data-toast-id]').getByRole('button', { name: 'Dismiss' });
      assert.equal(await dismisses.count(), 4);
      for (let index = 0; index < 4; index += 1) {
        await dismisses.nth(index).focus();
        await afterTwoFrames(page);
        await assertInView(dismisses.nth(index), `the Dismiss of toast ${index + 1}`);
      }

      // Tab through Discover, from the header's search to the toasts.
      await page.getByRole('textbox', { name: 'Search packs' }).focus();
      const covered = [];
      let reached = 0;
      for (let press = 0; press < 120; press += 1) {
        await page.keyboard.press('Tab');
        await afterTwoFrames(page);
        const seen = await focusedUnderToasts(page);
        if (seen === null) break;
        reached += 1;
        if (seen.under > 0) covered.push(seen.name);
      }
      assert.ok(reached > 10, `Tab reached ${reached} controls of Discover`);
      assert.deepEqual(covered, [], 'controls left under the toasts when Tab reached them');
    },
    { window: zoomed, context: { deviceScaleFactor: 2 }, dialogs: (folder) => brokenImports(folder, 4) },
  );
});

// A control pressed with the mouse where it shows above the stack's top
// edge, the rest of it under the toasts.
const presses = [
  { at: '1040 x 660', window: smallest, context: {}, toasts: 3, control: (page) => page.locator('main').getByRole('button', { name: 'See all' }).first(), arrives: '#/search' },
  { at: '200%', window: zoomed, context: { deviceScaleFactor: 2 }, toasts: 4, control: (page) => page.locator('main').getByRole('button', { name: 'Preview & apply' }), arrives: '#/pack/' },
];

for (const { at, window, context, toasts, control, arrives } of presses) {
  test(`at ${at} with ${toasts} danger toasts, a mouse press on a control across the stack's top edge acts where it was made`, async () => {
    await withScriptedShell(
      async (page) => {
        await routeDrawn(page);
        await raiseDangerToasts(page, toasts);
        await settled(page);
        const target = control(page);
        // The content area scrolled so the control's middle lies on the stack's top edge.
        const { stack } = await toastBoxes(page);
        const box = await target.evaluate((element, edge) => {
          const main = document.querySelector('main');
          const box = element.getBoundingClientRect();
          main.scrollTop += box.top + box.height / 2 - edge;
          const placed = element.getBoundingClientRect();
          return { top: placed.top, bottom: placed.bottom, left: placed.left, right: placed.right };
        }, stack.top);
        await afterTwoFrames(page);
        assert.ok(box.top < stack.top && stack.top < box.bottom, `the control lies across the stack's edge: ${JSON.stringify({ box, stack })}`);
        assert.ok(box.left < stack.right && stack.left < box.right, `the control lies over the stack's width: ${JSON.stringify({ box, stack })}`);

        const before = await page.evaluate(() => document.querySelector('main').scrollTop);
        await page.mouse.move(Math.max(box.left, stack.left) + 6, (box.top + stack.top) / 2);
        await page.mouse.down();
        await afterTwoFrames(page);
        await page.waitForTimeout(100);
        const held = await page.evaluate(() => document.querySelector('main').scrollTop);
        await page.mouse.up();
        assert.equal(held, before, `${at}: the page scrolled under the held button`);
        await page.waitForFunction((arrives) => location.hash.startsWith(arrives), arrives, { timeout: 5000 }).catch(async () => {
          assert.fail(`${at}: the press did not act; the page is at ${await page.evaluate(() => location.hash)}`);
        });
      },
      { window, context, dialogs: (folder) => brokenImports(folder, toasts) },
    );
  });
}

test('at 1040 x 660 zoomed to 200%, with no toasts and with four, "View changes" pressed by the keyboard stays in view as the log opens', async () => {
  await withScriptedShell(
    async (page) => {
      await routeDrawn(page);
      for (const toasts of [0, 4]) {
        const where = `${toasts} toasts`;
        await raiseDangerToasts(page, toasts);
        const apply = page.locator('main').getByRole('button', { name: /^(Preview & apply|Reapply)$/ });
        await apply.focus();
        await apply.press('Enter');
        await dialogSettled(page);
        const simulate = page.getByRole('button', { name: 'Simulate apply' });
        await simulate.focus();
        await simulate.press('Enter');
        await page.getByRole('heading', { name: 'Applied successfully' }).waitFor();
        await dialogSettled(page);
        const toggle = page.getByRole('button', { name: 'View changes' });
        await toggle.focus();
        await toggle.press('Enter');
        await page.getByRole('region', { name: 'Changes made' }).waitFor();
        await afterTwoFrames(page);
        await afterTwoFrames(page);
        await screenshot(page, `view-changes-${toasts}-toasts-200-percent.png`);
        const hide = page.getByRole('button', { name: 'Hide changes' });
        assert.ok(await hide.evaluate((element) => element === document.activeElement), `${where}: the toggle keeps focus`);
        await assertInView(hide, `${where}: "Hide changes" after its press`);

        // And again, closing the log.
        await hide.press('Enter');
        await page.getByRole('region', { name: 'Changes made' }).waitFor({ state: 'detached' });
        await afterTwoFrames(page);
        await afterTwoFrames(page);
        await assertInView(page.getByRole('button', { name: 'View changes' }), `${where}: "View changes" after its press`);
        await page.getByRole('button', { name: 'Done' }).press('Enter');
        await page.waitForFunction(() => !document.querySelector('[role="dialog"]'));
      }
    },
    { hash: '#/pack/orbital-night', window: zoomed, context: { deviceScaleFactor: 2 }, dialogs: (folder) => brokenImports(folder, 4) },
  );
});
