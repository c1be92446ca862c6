// One press acts once, against the real program at 1040×660, on each list
// whose items an action takes away: Enter held down on an item's control, or
// a double-click on it whose second press comes once the list has reloaded
// and the next item has moved in under the pointer, takes one item away.
// After a delete that cannot be undone, focus is on the item that took the
// place, where a second Enter (or Space) does nothing, and the next Tab
// reaches that item's controls. A double-click on a control that opens a
// dialog leaves the dialog open, and one on a control that another replaces
// presses nothing more.

import assert from 'node:assert/strict';

import { dialogSettled } from './a11y-support.mjs';
import { invokeOk as ok, test } from './lib.mjs';
import { projectWithAssets, withScriptedShell } from './shell-support.mjs';

const size = { width: 1040, height: 660 };
const pack = { id: 'orbital-night', name: 'Orbital Night' };
// A double-click's two presses, as a reader makes them.
const betweenPresses = 180;
// The page takes two presses this far apart for a double-click.
const doubleClickMs = 500;

const main = (page) => page.locator('main');
const pressEnterOn = async (locator) => {
  await locator.focus();
  await locator.press('Enter');
};

/** What holds focus, for a failure message. */
const focusedThing = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (!active || active === document.body) return 'the page body';
    const name = active.getAttribute('aria-label') ?? active.textContent.trim().slice(0, 60);
    return `<${active.tagName.toLowerCase()}> "${name}"`;
  });

async function assertFocused(page, locator, what) {
  const target = await locator.elementHandle();
  try {
    await page.waitForFunction((element) => document.activeElement === element, target, { timeout: 5000 });
  } catch {
    assert.fail(`${what}: focus is on ${await focusedThing(page)}`);
  }
}

// The lists, each with the control that takes an item away; `final` when
// nothing undoes it (the heart does: a favourite is given back by another press).
const lists = [
  {
    what: "the creator's projects",
    list: 'projects',
    setup: async (host) => {
      const names = ['Amber Dusk', 'Birch Morning', 'Cedar Night', 'Dune Noon', 'Elm Evening', 'Fern Dawn', 'Gorse Noon', 'Heath Dusk', 'Ivy Morning', 'Juniper Night'];
      for (const name of names) {
        await ok(host, 'creator_create', { name });
      }
      return '#/create';
    },
    control: /^Delete /,
    final: true,
  },
  {
    what: 'the saved snapshots',
    list: 'snapshots',
    // Snapshots that may be deleted: those of installs taken off again.
    setup: async (host) => {
      for (let round = 0; round < 10; round += 1) {
        await ok(host, 'install_apply', { packId: pack.id });
        await ok(host, 'install_uninstall', { packId: pack.id });
      }
      return '#/settings';
    },
    open: (page) => pressEnterOn(main(page).getByRole('button', { name: 'Snapshots', exact: true })),
    control: 'Delete snapshot',
    final: true,
  },
  {
    what: "a project's assets",
    list: 'assets',
    ...projectWithAssets(10),
    open: (page) => pressEnterOn(main(page).getByRole('button', { name: 'Assets', exact: true })),
    control: /^Remove /,
    final: true,
  },
  {
    what: "the Library's Favourites tab",
    list: 'library',
    setup: async (host) => {
      const packs = await ok(host, 'catalog_search', { query: { sort: 'name' } });
      for (const favourite of packs) await ok(host, 'catalog_toggle_favorite', { packId: favourite.id });
      return '#/library';
    },
    open: (page) => pressEnterOn(page.getByRole('tab', { name: 'Favourites' })),
    control: 'Remove from favourites',
    final: false,
  },
];

/** The keys of the list's items once it is drawn with no placeholder or busy control left, and stays so a moment. */
async function itemKeys(page, list) {
  const read = async () => {
    await page.waitForFunction(() => !document.querySelector('main .lmk-skeleton, main [aria-busy="true"]'));
    return page.evaluate(
      (list) => [...document.querySelectorAll(`[data-focus-list="${list}"] [data-focus-item]`)].map((item) => item.dataset.focusItem),
      list,
    );
  };
  // A press that acted late would show only after a while.
  await page.waitForTimeout(400);
  return read();
}

const itemOf = (page, list, key) => page.locator(`[data-focus-list="${list}"] [data-focus-item="${key}"]`);
const controlOf = (page, list, key, control) => itemOf(page, list, key).getByRole('button', { name: control });

const itemGone = (page, list, key) =>
  page.waitForFunction(({ list, key }) => !document.querySelector(`[data-focus-list="${list}"] [data-focus-item="${key}"]`), { list, key });

/** Waits until the item `key` has gone and a usable control of another item lies at (x, y). */
const movedIn = (page, list, key, { x, y }) =>
  page.waitForFunction(
    ({ list, key, x, y }) => {
      if (document.querySelector(`[data-focus-list="${list}"] [data-focus-item="${key}"]`)) return false;
      const hit = document.elementFromPoint(x, y)?.closest('button');
      return hit && !hit.disabled && hit.getAttribute('aria-busy') !== 'true' && hit.closest('[data-focus-item]') !== null;
    },
    { list, key, x, y },
  );

/** Holds Enter down on what has focus for about a second and a half, as the keyboard repeats it, then lets go. */
async function holdEnter(page) {
  await page.keyboard.down('Enter');
  // Playwright sends each further key-down of a key that is down as a repeat.
  for (let repeat = 0; repeat < 15; repeat += 1) {
    await page.waitForTimeout(100);
    await page.keyboard.down('Enter');
  }
  await page.keyboard.up('Enter');
}

/**
 * Presses at the centre of `locator` twice, as a double-click, the second
 * press once `changed({ x, y })` shows the page has changed under the
 * pointer there (or after `betweenPresses`, whichever is later).
 */
async function doubleClick(page, locator, changed = async () => {}) {
  const box = await locator.boundingBox();
  assert.ok(box, 'the control is drawn');
  const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
  await page.mouse.move(x, y);
  const started = Date.now();
  await page.mouse.down();
  await page.mouse.up();
  await Promise.all([changed({ x, y }), page.waitForTimeout(betweenPresses)]);
  const elapsed = Date.now() - started;
  await page.mouse.down({ clickCount: 2 });
  await page.mouse.up({ clickCount: 2 });
  // Past the double-click time the second press is a press of its own.
  return { x, y, inTime: elapsed < doubleClickMs - 20, elapsed };
}

const assertInTime = ({ inTime, elapsed }, what) =>
  assert.ok(inTime, `${what}: the page took ${elapsed} ms to change, too long for a double-click`);

const withPages = (body, options) => withScriptedShell(body, { window: size, ...options });

for (const entry of lists) {
  const { what, list, control } = entry;
  test(`on ${what}, Enter held and a double-click each take one item away${entry.final ? ', and focus then rests on the next item' : ''}`, async () => {
    await withPages(
      async (page) => {
        await entry.open?.(page);
        await page.locator(`[data-focus-list="${list}"] [data-focus-item]`).first().waitFor();
        let keys = await itemKeys(page, list);
        assert.ok(keys.length >= 9, `${what}: ${keys.length} items to start with`);

        // Enter held on the second item's control.
        await controlOf(page, list, keys[1], control).focus();
        await holdEnter(page);
        let after = await itemKeys(page, list);
        assert.deepEqual(after, keys.filter((key) => key !== keys[1]), `${what}: Enter held took away more than the item`);
        keys = after;

        // A double-click on the second item's control: the third moves in under
        // the pointer before the second press. Tried again on the next item
        // when the list took longer than a double-click to reload.
        for (let attempt = 1; ; attempt += 1) {
          await main(page).evaluate((element) => element.scrollTo(0, 0));
          const pressed = await doubleClick(page, controlOf(page, list, keys[1], control), ({ x, y }) => movedIn(page, list, keys[1], { x, y }));
          after = await itemKeys(page, list);
          if (pressed.inTime || attempt === 3) {
            assertInTime(pressed, what);
            assert.deepEqual(after, keys.filter((key) => key !== keys[1]), `${what}: a double-click took away more than the item`);
            keys = after;
            break;
          }
          keys = after;
        }

        if (!entry.final) return;
        // One press at a time: Enter on the first item's control, then Enter again.
        await pressEnterOn(controlOf(page, list, keys[0], control));
        await itemGone(page, list, keys[0]);
        const next = itemOf(page, list, keys[1]);
        await assertFocused(page, next, `${what}: after a delete`);
        const name = await next.getAttribute('aria-label');
        assert.ok(name, `${what}: the item that took focus is named`);
        assert.ok(
          await next.evaluate((item, name) => item.getAttribute('role') === 'group' && item.textContent.includes(name), name),
          `${what}: the item is a group named by the name it shows ("${name}")`,
        );
        const scrolled = await main(page).evaluate((element) => element.scrollTop);
        await page.keyboard.press('Enter');
        await page.keyboard.press(' ');
        after = await itemKeys(page, list);
        assert.deepEqual(after, keys.slice(1), `${what}: a second Enter took another item away`);
        await assertFocused(page, next, `${what}: after a second Enter and Space`);
        assert.equal(await main(page).evaluate((element) => element.scrollTop), scrolled, `${what}: Space on the item scrolled the page`);
        // The next Tab reaches the item's own controls.
        await page.keyboard.press('Tab');
        assert.ok(
          await next.evaluate((item) => item.contains(document.activeElement) && item !== document.activeElement),
          `${what}: Tab from the item went to ${await focusedThing(page)}`,
        );
      },
      { setup: entry.setup, dialogs: entry.dialogs },
    );
  });
}

// Controls that open a dialog: a double-click leaves it open, its second
// press kept off the backdrop.
const dialogOpeners = [
  {
    what: '"New pack"',
    hash: '#/create',
    opener: (page) => main(page).getByRole('button', { name: 'New pack', exact: true }),
    dialog: 'New pack',
  },
  {
    what: "a snapshot's \"Rename\"",
    setup: async (host) => {
      await ok(host, 'install_apply', { packId: pack.id });
      return '#/settings';
    },
    open: (page) => pressEnterOn(main(page).getByRole('button', { name: 'Snapshots', exact: true })),
    opener: (page) => main(page).getByRole('button', { name: 'Rename', exact: true }).first(),
    dialog: 'Rename snapshot',
  },
  {
    what: 'the "Allow system changes" switch',
    hash: '#/settings',
    open: (page) => pressEnterOn(main(page).getByRole('button', { name: 'Installation Safety', exact: true })),
    opener: (page) => page.getByRole('switch', { name: 'Allow system changes' }),
    dialog: 'Enable real system changes?',
  },
  {
    what: 'a pack\'s "Remove"',
    setup: async (host) => {
      const project = await ok(host, 'creator_create', { name: 'Quiet Harbour' });
      return `#/pack/${project.manifest.id}`;
    },
    opener: (page) => main(page).getByRole('button', { name: 'Remove', exact: true }),
    dialog: 'Remove Quiet Harbour?',
  },
];

for (const entry of dialogOpeners) {
  test(`a double-click on ${entry.what} leaves its dialog open`, async () => {
    await withPages(
      async (page) => {
        await entry.open?.(page);
        const opener = entry.opener(page);
        await opener.waitFor();
        await opener.scrollIntoViewIfNeeded();
        // The dialog is drawn as the first press is let go.
        assertInTime(await doubleClick(page, opener), entry.what);
        const dialog = await dialogSettled(page, entry.dialog);
        await page.waitForTimeout(300);
        assert.ok(await dialog.isVisible(), `${entry.what}: the second press closed the dialog`);
      },
      { hash: entry.hash, setup: entry.setup },
    );
  });
}

// Controls whose press puts another control in their place: the second press
// of a double-click does not press that one. The work the first press starts
// takes a while, and is tried again from the start when it outlasts a
// double-click on a busy machine.
const ownPacks = new WeakMap();
const replacedControls = [
  {
    what: 'the Pack page\'s "Restore Previous", replaced by "Preview & apply"',
    setup: async (host) => {
      await ok(host, 'install_apply', { packId: pack.id });
      return `#/pack/${pack.id}`;
    },
    control: (page) => main(page).getByRole('button', { name: 'Restore Previous', exact: true }),
  },
  {
    what: '"Uninstall" on the page of a pack of one\'s own, replaced by "Interactive preview"',
    setup: async (host) => {
      if (!ownPacks.has(host)) ownPacks.set(host, (await ok(host, 'creator_create', { name: 'Quiet Harbour' })).manifest.id);
      const packId = ownPacks.get(host);
      await ok(host, 'install_apply', { packId });
      return `#/pack/${packId}`;
    },
    control: (page) => main(page).getByRole('button', { name: 'Uninstall', exact: true }),
  },
];

for (const entry of replacedControls) {
  test(`a double-click on ${entry.what} presses nothing more`, async () => {
    await withPages(
      async (page, host) => {
        for (let attempt = 1; ; attempt += 1) {
          const control = entry.control(page);
          await control.waitFor();
          const name = await control.evaluate((element) => element.textContent.trim());
          const pressed = await doubleClick(page, control, ({ x, y }) =>
            page.waitForFunction(
              ({ x, y, name }) => {
                const hit = document.elementFromPoint(x, y)?.closest('button');
                return hit && hit.getAttribute('aria-busy') !== 'true' && hit.textContent.trim() !== name;
              },
              { x, y, name },
            ),
          );
          await page.waitForTimeout(600);
          assert.equal(await page.getByRole('dialog').count(), 0, `${entry.what}: the second press opened a dialog`);
          if (pressed.inTime) return;
          if (attempt === 3) assertInTime(pressed, entry.what);
          await page.goto(`${host.url}${await entry.setup(host)}`);
        }
      },
      { setup: entry.setup },
    );
  });
}
