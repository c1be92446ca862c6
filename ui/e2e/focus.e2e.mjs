// Where keyboard focus goes after an action takes the focused control away,
// against the real program at 1040×660, driven by the keyboard: a move to
// another page focuses its main heading; a control replaced or disabled hands
// focus to its replacement or to the heading of its region, never to the body.

import assert from 'node:assert/strict';

import { dialogGone, dialogSettled } from './a11y-support.mjs';
import { invoke, test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell } from './shell-support.mjs';

const size = { width: 1040, height: 660 };
const pack = { id: 'orbital-night', name: 'Orbital Night' };

const withPages = (body, hash = '') =>
  withHost((host) =>
    withBrowser(async (page) => {
      await openShell(page, `${host.url}${hash}`, size);
      await body(page, host);
      assertNoPageErrors(page);
    }),
  );

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

/** Presses Enter on the control, as a keyboard user would reach and use it. */
async function pressEnterOn(locator) {
  await locator.focus();
  await locator.press('Enter');
}

/** Waits until `locator` holds the focus; fails naming what holds it instead (the body, say). */
async function assertFocused(page, locator, what) {
  const target = await locator.elementHandle();
  try {
    await page.waitForFunction((element) => document.activeElement === element, target, { timeout: 5000 });
  } catch {
    const focused = await page.evaluate(() => {
      const active = document.activeElement;
      if (!active || active === document.body) return 'the page body';
      return `<${active.tagName.toLowerCase()}> "${active.textContent.trim().slice(0, 60)}"`;
    });
    assert.fail(`${what}: focus is on ${focused}`);
  }
}

const heading = (page, name) => page.locator('main').getByRole('heading', { level: 1, name, exact: true });

test('a move to another page focuses its main heading; the first load and the search field keep theirs', async () => {
  await withPages(async (page) => {
    const card = page.locator('main a[href^="#/pack/"]').first();
    await card.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement === document.body), true, 'the first load moves no focus');
    const name = await card.textContent();
    await pressEnterOn(card);
    await page.waitForFunction(() => location.hash.startsWith('#/pack/'));
    await assertFocused(page, heading(page, name), 'after Enter on a Discover card');

    // The search page focuses its own field, which keeps the focus.
    const header = page.getByRole('textbox', { name: 'Search packs' });
    await header.fill('night');
    await header.press('Enter');
    await assertFocused(page, page.getByRole('textbox', { name: 'Search', exact: true }), 'after a search from the header');
  });
});

test('Done after an install focuses "Reapply", which replaced "Preview & apply"', async () => {
  await withPages(async (page) => {
    await pressEnterOn(page.getByRole('button', { name: 'Preview & apply' }));
    await pressEnterOn(page.getByRole('button', { name: 'Simulate apply' }));
    await dialogSettled(page, 'Applied successfully');
    await pressEnterOn(page.getByRole('button', { name: 'Done' }));
    await dialogGone(page);
    await assertFocused(page, page.getByRole('button', { name: 'Reapply' }), 'after Done');
  }, `#/pack/${pack.id}`);
});

test('Escape from an install opened in the preview focuses "Preview & apply"', async () => {
  await withPages(async (page) => {
    // Once with the preview gone, once while it still leaves.
    for (const settle of [true, false]) {
      await pressEnterOn(page.getByRole('button', { name: 'Interactive preview' }).first());
      await dialogSettled(page, `Preview — ${pack.name}`);
      await pressEnterOn(page.getByRole('button', { name: 'Apply this pack' }));
      if (settle) await dialogSettled(page, `Apply ${pack.name}`);
      else await page.getByRole('dialog', { name: `Apply ${pack.name}` }).waitFor();
      await page.keyboard.press('Escape');
      await dialogGone(page);
      await assertFocused(page, page.getByRole('button', { name: 'Preview & apply' }), `after Escape (settled: ${settle})`);
    }
  }, `#/pack/${pack.id}`);
});

test('Restore Previous Setup and Uninstall on the Installed page focus its heading', async () => {
  await withPages(async (page, host) => {
    for (const action of ['Restore Previous Setup', 'Uninstall']) {
      await ok(host, 'install_apply', { packId: pack.id });
      await page.goto(`${host.url}#/installed`);
      await page.reload();
      const button = page.getByRole('button', { name: action });
      await pressEnterOn(button);
      await page.getByText('No pack is currently applied').waitFor();
      await assertFocused(page, heading(page, 'Installed'), `after ${action}`);
    }
  });
});

test('creating a project focuses the editor\'s heading, and Save changes then focuses it too', async () => {
  await withPages(async (page) => {
    await pressEnterOn(page.getByRole('button', { name: 'New pack' }));
    const field = page.getByRole('textbox', { name: 'Pack name' });
    await field.fill('Quiet Harbour');
    await field.press('Enter');
    await page.waitForFunction(() => location.hash.startsWith('#/create/'));
    await assertFocused(page, heading(page, 'Quiet Harbour'), 'after creating a project');

    await page.getByRole('textbox', { name: 'Name', exact: true }).fill('Quiet Harbour Two');
    await pressEnterOn(page.getByRole('button', { name: 'Save changes' }));
    await page.getByRole('button', { name: 'Saved', exact: true }).waitFor();
    await assertFocused(page, heading(page, 'Quiet Harbour Two'), 'after Save changes');
  }, '#/create');
});
