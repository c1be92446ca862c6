// Where keyboard focus goes after an action takes the focused control away,
// against the real program at 1040×660, driven by the keyboard: a move to
// another page focuses its main heading; a control replaced or disabled hands
// focus to its replacement, the next row or the heading of its region, never
// to the body, drawn and in view also at 150% and 200%; a control busy with
// its own work keeps focus, and the page stays where it was.

import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';

import { dialogGone, dialogSettled, holdCommand } from './a11y-support.mjs';
import { invoke, test } from './lib.mjs';
import { brokenImports, projectWithAssets, raiseDangerToasts, tinyPng, withScriptedShell } from './shell-support.mjs';

const size = { width: 1040, height: 660 };
const pack = { id: 'orbital-night', name: 'Orbital Night' };

/** A fresh program and its page at `hash`; see withScriptedShell. */
const withPages = (body, hash = '', options = {}) => withScriptedShell(body, { ...options, hash, window: size });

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

/**
 * Waits until `element` (a locator, or the handle of an element whose name
 * changes, as a busy button's does with its spinner) holds the focus; fails
 * naming what holds it instead (the body, say).
 */
async function assertFocused(page, element, what) {
  const target = 'elementHandle' in element ? await element.elementHandle() : element;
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

/** Where the page stands: the window's scroll and that of the content area, the only scrolling region. */
const placeOf = (page) =>
  page.evaluate(() => ({ window: window.scrollY, content: document.querySelector('main').scrollTop }));

/** Scrolls the content area so `locator` sits mid-window, where a jump to the top would show. */
async function placeMidWindow(page, locator) {
  await locator.evaluate((element) => element.scrollIntoView({ block: 'center' }));
  return placeOf(page);
}

/** Lets the page draw twice, so whatever a change of state does to focus has happened. */
const afterTwoFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

async function routeDrawn(page) {
  await page.waitForFunction(
    () => !document.querySelector('main [role="status"][aria-label="Loading"], main .lmk-skeleton'),
  );
}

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

// The smallest window as it is, at 150% and at 200%: fewer CSS pixels, each drawn larger.
const zooms = [
  { zoom: '100%', window: size, context: {} },
  { zoom: '150%', window: { width: 693, height: 440 }, context: { deviceScaleFactor: 1.5 } },
  { zoom: '200%', window: { width: 520, height: 330 }, context: { deviceScaleFactor: 2 } },
];

/**
 * What holds focus, judged in the page: whether it is drawn (not the body,
 * not a heading drawn for screen readers alone), inside the window and the
 * content area, and on top at some point of it (no toast over all of it).
 */
function focusInSight() {
  const active = document.activeElement;
  if (!active || active === document.body) return { what: 'the page body' };
  const box = active.getBoundingClientRect();
  const area = document.querySelector('main').getBoundingClientRect();
  const points = [];
  for (let i = 0; i < 3; i += 1) {
    for (let j = 0; j < 3; j += 1) points.push([box.left + ((i + 0.5) * box.width) / 3, box.top + ((j + 0.5) * box.height) / 3]);
  }
  const drawn = box.width > 1 && box.height > 1 && active.checkVisibility();
  // Within a device pixel: a zoomed page scrolls by half pixels.
  const inView =
    box.top >= Math.max(0, area.top) - 1 && box.bottom <= Math.min(innerHeight, area.bottom) + 1 && box.left >= 0 && box.right <= innerWidth;
  const onTop = points.some(([x, y]) => {
    const hit = document.elementFromPoint(x, y);
    return hit !== null && (hit === active || active.contains(hit));
  });
  return {
    what: `<${active.tagName.toLowerCase()}> "${(active.getAttribute('aria-label') ?? active.textContent).trim().slice(0, 40)}"`,
    label: active.getAttribute('aria-label') ?? active.textContent.trim(),
    ok: drawn && inView && onTop,
    drawn,
    inView,
    onTop,
    box: { top: box.top, bottom: box.bottom, width: Math.round(box.width), area: [area.top, area.bottom] },
  };
}

/** Waits until focus is on a drawn element in view (see focusInSight); fails naming where it is. Answers its name. */
async function assertFocusInSight(page, what) {
  try {
    await page.waitForFunction(() => {
      const active = document.activeElement;
      if (!active || active === document.body) return false;
      const box = active.getBoundingClientRect();
      return box.width > 1 && box.height > 1;
    }, undefined, { timeout: 5000 });
  } catch {
    // Judged below, with what holds focus named.
  }
  await afterTwoFrames(page);
  const seen = await page.evaluate(focusInSight);
  assert.ok(seen.ok, `${what}: focus is on ${seen.what}, out of sight: ${JSON.stringify(seen)}`);
  return seen.label;
}

for (const { zoom, window, context } of zooms) {
  test(`at ${zoom}, Restore Previous Setup and Uninstall on the Installed page leave focus drawn and in view`, async () => {
    await withScriptedShell(
      async (page, host) => {
        for (const action of ['Restore Previous Setup', 'Uninstall']) {
          await ok(host, 'install_apply', { packId: pack.id });
          await page.goto(`${host.url}#/installed`);
          await page.reload();
          const button = page.getByRole('button', { name: action });
          await button.waitFor();
          await placeMidWindow(page, button);
          await pressEnterOn(button);
          await page.getByText('No pack is currently applied').waitFor();
          await assertFocusInSight(page, `${zoom} › after ${action}`);
        }
      },
      { window, context },
    );
  });
}

for (const { zoom, window, context } of zooms.slice(1)) {
  test(`at ${zoom}, the Pack page's Restore Previous hands focus to "Preview & apply", in view`, async () => {
    await withScriptedShell(
      async (page) => {
        const restore = page.getByRole('button', { name: 'Restore Previous', exact: true });
        await restore.waitFor();
        await placeMidWindow(page, restore);
        await pressEnterOn(restore);
        const apply = page.getByRole('button', { name: 'Preview & apply' });
        await apply.waitFor();
        await assertFocused(page, apply, `${zoom} › after Restore Previous`);
        await assertFocusInSight(page, `${zoom} › after Restore Previous`);
      },
      {
        window,
        context,
        setup: async (host) => {
          await ok(host, 'install_apply', { packId: pack.id });
          return `#/pack/${pack.id}`;
        },
      },
    );
  });

  test(`at ${zoom}, a favourite removed on the Library's Favourites tab hands focus to the next pack's, in view`, async () => {
    await withScriptedShell(
      async (page) => {
        await pressEnterOn(page.getByRole('tab', { name: 'Favourites' }));
        const hearts = page.locator('main').getByRole('button', { name: 'Remove from favourites' });
        await page.waitForFunction(
          () => document.querySelectorAll('main [aria-label$="favourites"]').length === 3 && !document.querySelector('main .lmk-skeleton'),
        );
        await placeMidWindow(page, hearts.nth(1));
        await pressEnterOn(hearts.nth(1));
        await page.waitForFunction(
          () => document.querySelectorAll('main [aria-label="Remove from favourites"]').length === 2 && !document.querySelector('main .lmk-skeleton'),
        );
        const label = await assertFocusInSight(page, `${zoom} › after removing a favourite`);
        assert.equal(label, 'Remove from favourites', `${zoom} › focus went to the next pack's favourite`);
      },
      {
        window,
        context,
        setup: async (host) => {
          const packs = await ok(host, 'catalog_search', { query: {} });
          for (const favourite of packs.slice(0, 3)) await ok(host, 'catalog_toggle_favorite', { packId: favourite.id });
          return '#/library';
        },
      },
    );
  });

  test(`at ${zoom}, a snapshot deleted by the keyboard hands focus to the next row, then the list's heading, and Tab goes on from there`, async () => {
    await withScriptedShell(
      async (page) => {
        await pressEnterOn(page.locator('main').getByRole('button', { name: 'Snapshots', exact: true }));
        const deletes = page.getByRole('button', { name: 'Delete snapshot' });
        await deletes.nth(1).waitFor();
        for (let left = (await deletes.count()) - 1; left >= 0; left -= 1) {
          await placeMidWindow(page, deletes.first());
          await pressEnterOn(deletes.first());
          await page.waitForFunction((count) => document.querySelectorAll('[data-testid="snapshot-row"]').length === count, left);
          const label = await assertFocusInSight(page, `${zoom} › after "Delete snapshot" with ${left} left`);
          // The row that took the deleted one's place, named by its label, not its Delete: a delete is not undone.
          const expected = left ? await page.getByTestId('snapshot-row').first().getAttribute('aria-label') : 'Saved snapshots';
          assert.equal(label, expected, `${zoom} › where focus went with ${left} left`);
          // The next Tab goes on from there, not from the top of the page.
          const from = await page.evaluateHandle(() => document.activeElement);
          await page.keyboard.press('Tab');
          const onward = await from.evaluate(
            (element) => Boolean(element.compareDocumentPosition(document.activeElement) & Node.DOCUMENT_POSITION_FOLLOWING),
          );
          assert.ok(onward, `${zoom} › Tab after the delete went back up the page`);
        }
      },
      {
        window,
        context,
        // Snapshots that may be deleted: those of installs taken off again.
        setup: async (host) => {
          for (let round = 0; round < 2; round += 1) {
            await ok(host, 'install_apply', { packId: pack.id });
            await ok(host, 'install_uninstall', { packId: pack.id });
          }
          return '#/settings';
        },
      },
    );
  });
}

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

// Each control runs one command and is unusable meanwhile; the command is held
// so the page shows its busy state for a while. `place` scrolls the page first.
const busyControls = [
  {
    what: 'the Pack page\'s Export, its dialog cancelled',
    setup: async (host) => {
      await ok(host, 'install_apply', { packId: pack.id });
      return `#/pack/${pack.id}`;
    },
    control: (page) => page.locator('main').getByRole('button', { name: 'Export', exact: true }),
    command: 'pack_export',
    dialogs: () => [{ answer: 'cancel' }],
  },
  {
    what: 'the header\'s "Import Pack", its dialog cancelled',
    control: (page) => page.getByRole('button', { name: 'Import Pack' }),
    command: 'pack_import',
    dialogs: () => [{ answer: 'cancel' }],
    place: async (page) => {
      await page.locator('main a[href^="#/pack/"]').first().waitFor();
      await page.evaluate(() => {
        const content = document.querySelector('main');
        content.scrollTop = (content.scrollHeight - content.clientHeight) / 2;
      });
    },
  },
  {
    what: 'the creator\'s "Add wallpapers"',
    setup: async (host) => `#/create/${(await ok(host, 'creator_create', { name: 'Quiet Harbour' })).id}`,
    open: (page) => pressEnterOn(page.locator('main').getByRole('button', { name: 'Assets', exact: true })),
    control: (page) => page.getByRole('button', { name: 'Add wallpapers' }),
    command: 'creator_import_asset',
    dialogs: async (folder) => {
      await writeFile(path.join(folder, 'wall.png'), tinyPng);
      return [{ answer: 'path', path: path.join(folder, 'wall.png') }];
    },
    done: (page) => page.getByText('Assets (1)').waitFor(),
  },
  {
    what: 'the creator\'s "Export .lumekit"',
    setup: async (host) => `#/create/${(await ok(host, 'creator_create', { name: 'Quiet Harbour' })).id}`,
    open: (page) => pressEnterOn(page.locator('main').getByRole('button', { name: 'Export', exact: true })),
    control: (page) => page.getByRole('button', { name: 'Export .lumekit' }),
    command: 'creator_export',
    dialogs: (folder) => [{ answer: 'path', path: path.join(folder, 'quiet.lumekit') }],
    done: (page) => page.getByText('Last exported as quiet.lumekit.').waitFor(),
  },
  {
    what: 'Storage\'s "Clear"',
    setup: async () => '#/settings',
    open: (page) => pressEnterOn(page.locator('main').getByRole('button', { name: 'Storage', exact: true })),
    control: (page) => page.locator('main').getByRole('button', { name: 'Clear', exact: true }),
    command: 'cache_clear',
    done: (page) => page.getByRole('status').filter({ hasText: 'Cache cleared' }).first().waitFor(),
  },
];

for (const busy of busyControls) {
  test(`Enter on ${busy.what} keeps focus on it, and the page stays where it was`, async () => {
    await withPages(
      async (page) => {
        await busy.open?.(page);
        const locator = busy.control(page);
        await locator.waitFor();
        if (busy.place) await busy.place(page);
        else await placeMidWindow(page, locator);
        // Busy, the button's name gains its spinner's "Loading": it is followed as an element.
        const control = await locator.elementHandle();
        const place = await placeOf(page);
        const held = await holdCommand(page, busy.command);
        await control.focus();
        await control.press('Enter');
        await held.reached;
        await afterTwoFrames(page);
        await assertFocused(page, control, `while ${busy.what} works`);
        assert.deepEqual(await placeOf(page), place, `the page moved while ${busy.what} works`);
        held.release();
        await busy.done?.(page);
        await control.evaluate((element) =>
          new Promise((settled) => {
            const check = () =>
              !element.disabled && element.getAttribute('aria-disabled') !== 'true'
                ? settled()
                : requestAnimationFrame(check);
            check();
          }),
        );
        await afterTwoFrames(page);
        await assertFocused(page, control, `after ${busy.what}`);
        assert.deepEqual(await placeOf(page), place, `the page moved after ${busy.what}`);
      },
      '',
      { setup: busy.setup, dialogs: busy.dialogs },
    );
  });
}

test('every page has exactly one main heading', async () => {
  await withPages(async (page, host) => {
    const project = await ok(host, 'creator_create', { name: 'Quiet Harbour' });
    const routes = [
      ['Discover', ''],
      ['Search', '#/search?q=night'],
      ['Pack', `#/pack/${pack.id}`],
      ['Library', '#/library'],
      ['Installed', '#/installed'],
      ['Create', '#/create'],
      ['Creator editor', `#/create/${project.id}`],
      ['Settings', '#/settings'],
    ];
    for (const [name, hash] of routes) {
      await page.goto(`${host.url}${hash}`);
      await page.getByRole('navigation').waitFor();
      await routeDrawn(page);
      assert.equal(await page.locator('h1').count(), 1, `${name}: main headings`);
    }
  });
});

test('Search and Settings keep focus on a drawn control when theirs goes, and take it to their heading on arrival', async () => {
  await withPages(
    async (page, host) => {
      // The "Dark" chip chosen, then "Clear", which goes away with the last filter.
      await pressEnterOn(page.getByRole('button', { name: 'Clear', exact: true }));
      await assertFocusInSight(page, 'after "Clear" on Search');

      // Enter on the sidebar's Settings.
      await pressEnterOn(page.getByRole('navigation').getByRole('link', { name: 'Settings' }));
      await assertFocused(page, heading(page, 'Settings'), "after Enter on the sidebar's Settings");

      // A snapshot deleted, its row with it.
      await pressEnterOn(page.locator('main').getByRole('button', { name: 'Snapshots', exact: true }));
      await pressEnterOn(page.getByRole('button', { name: 'Delete snapshot' }));
      await page.getByRole('status').filter({ hasText: 'Snapshot deleted' }).first().waitFor();
      await assertFocusInSight(page, 'after "Delete snapshot"');

      // From the Installed page's "Open snapshot".
      await ok(host, 'install_apply', { packId: pack.id });
      await pressEnterOn(page.getByRole('navigation').getByRole('link', { name: 'Installed' }));
      await pressEnterOn(page.getByRole('button', { name: 'Open snapshot' }));
      await page.waitForFunction(() => location.hash === '#/settings');
      await assertFocused(page, heading(page, 'Settings'), 'on arrival from "Open snapshot"');
    },
    '',
    {
      // A snapshot that may be deleted: that of an install taken off again.
      setup: async (host) => {
        await ok(host, 'install_apply', { packId: pack.id });
        await ok(host, 'install_uninstall', { packId: pack.id });
        return '#/search?section=dark';
      },
    },
  );
});

test("a favourite toggled low on the Library page keeps the place and focus on that pack's favourite button", async () => {
  await withPages(async (page) => {
    const favourites = page.locator('main').getByRole('button', { name: /favourites$/ });
    await favourites.nth(12).waitFor();
    const button = favourites.nth(12);
    const name = await button.evaluate((element) => element.closest('div.group').querySelector('a').textContent);
    const place = await placeMidWindow(page, button);
    assert.ok(place.content > 0, `the 13th card is low on the page: ${JSON.stringify(place)}`);

    // The reload is held, so its placeholders show for a while.
    const reload = await holdCommand(page, 'catalog_search');
    await pressEnterOn(button);
    await reload.reached;
    await page.locator('main .lmk-skeleton').first().waitFor();
    await afterTwoFrames(page);
    assert.deepEqual(await placeOf(page), place, 'the page moved while the list reloads');
    reload.release();

    const favouriteOfThatPack = page
      .locator('main div.group')
      .filter({ has: page.getByRole('link', { name, exact: true }) })
      .getByRole('button', { name: 'Remove from favourites' });
    await favouriteOfThatPack.waitFor();
    await assertFocused(page, favouriteOfThatPack, `after toggling the favourite of "${name}"`);
    assert.deepEqual(await placeOf(page), place, 'the page moved after the reload');
  }, '#/library');
});

// The lists whose items an action takes away, each with the control that
// does it. An item's controls are told apart by their place in it, as the
// page does; `removes(element)` says whether a focused element is that
// control. `empty` is where focus goes once the list is empty. Where nothing
// undoes the action (`final`), focus goes to the item that takes the place
// rather than to its control.
const removableLists = [
  {
    what: 'the Library\'s Favourites tab',
    list: 'library',
    setup: async (host) => {
      const packs = await ok(host, 'catalog_search', { query: { sort: 'name' } });
      for (const favourite of packs) await ok(host, 'catalog_toggle_favorite', { packId: favourite.id });
      return '#/library';
    },
    open: (page) => pressEnterOn(page.getByRole('tab', { name: 'Favourites' })),
    control: 'Remove from favourites',
    empty: 'Your library is empty',
  },
  {
    what: 'the saved snapshots',
    list: 'snapshots',
    // Snapshots that may be deleted: those of installs taken off again.
    setup: async (host) => {
      for (let round = 0; round < 4; round += 1) {
        await ok(host, 'install_apply', { packId: pack.id });
        await ok(host, 'install_uninstall', { packId: pack.id });
      }
      return '#/settings';
    },
    open: (page) => pressEnterOn(page.locator('main').getByRole('button', { name: 'Snapshots', exact: true })),
    control: 'Delete snapshot',
    final: true,
    empty: 'Saved snapshots',
  },
  {
    what: 'a creator project\'s assets',
    list: 'assets',
    ...projectWithAssets(4),
    open: (page) => pressEnterOn(page.locator('main').getByRole('button', { name: 'Assets', exact: true })),
    control: /^Remove /,
    final: true,
    empty: 'Add assets',
  },
  {
    what: 'the creator\'s projects',
    list: 'projects',
    setup: async (host) => {
      for (const name of ['Amber Dusk', 'Birch Morning', 'Cedar Night', 'Dune Noon']) await ok(host, 'creator_create', { name });
      return '#/create';
    },
    control: /^Delete /,
    final: true,
    empty: 'No projects yet',
  },
  {
    what: 'the Installed page\'s applied pack',
    list: 'applied',
    setup: async (host) => {
      await ok(host, 'install_apply', { packId: pack.id });
      return '#/installed';
    },
    control: 'Uninstall',
    empty: 'No pack is currently applied',
  },
];

/** The keys of the list's items, once it is drawn with no placeholder or busy control left. */
async function itemKeys(page, list) {
  await page.waitForFunction(() => !document.querySelector('main .lmk-skeleton, main [aria-busy="true"]'));
  return page.evaluate(
    (list) => [...document.querySelectorAll(`[data-focus-list="${list}"] [data-focus-item]`)].map((item) => item.dataset.focusItem),
    list,
  );
}

/** The control of the item `key` in `list` named like `control`. */
const controlOf = (page, list, key, control) =>
  page.locator(`[data-focus-list="${list}"] [data-focus-item="${key}"]`).getByRole('button', { name: control });

/** Whether `locator`'s element lies wholly inside the visible part of the content area. */
const seenInContent = (locator) =>
  locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    const area = document.querySelector('main').getBoundingClientRect();
    return box.top >= area.top && box.bottom <= Math.min(area.bottom, innerHeight);
  });

/** The item `key` of `list`. */
const itemOf = (page, list, key) => page.locator(`[data-focus-list="${list}"] [data-focus-item="${key}"]`);

/**
 * Where focus should go when the item at `index` of `keys` leaves: the same
 * control of the item that takes its place (the item itself when the removal
 * is final), of the one before it when it was the last, or the list's empty
 * state.
 */
function expectedAfter(page, removable, keys, index) {
  const next = keys[index + 1] ?? keys[index - 1];
  if (next === undefined) return page.getByRole('heading', { name: removable.empty, exact: true });
  return removable.final ? itemOf(page, removable.list, next) : controlOf(page, removable.list, next, removable.control);
}

/** Tabs from the focused item on to its control that removes it, as a keyboard user would. */
async function tabToControl(page, removable, key, where) {
  const button = controlOf(page, removable.list, key, removable.control);
  for (let presses = 0; presses < 5; presses += 1) {
    if (await button.evaluate((element) => document.activeElement === element)) return;
    await page.keyboard.press('Tab');
    const inItem = await itemOf(page, removable.list, key).evaluate((item) => item.contains(document.activeElement));
    assert.ok(inItem, `${where}: Tab from the item left it`);
  }
  assert.fail(`${where}: Tab did not reach the item's control`);
}

/**
 * Takes the item `key` out of the list by the keyboard (Enter on its control,
 * which `focus` first moves to; otherwise it has focus already) or with a
 * `click` of the mouse, and checks
 * where focus went, and that the page stayed where it was when that control
 * was in sight. Answers the list's keys after.
 */
async function takeOut(page, removable, keys, key, { where, focus, click }) {
  const { list, control } = removable;
  const button = controlOf(page, list, key, control);
  if (focus || click) await placeMidWindow(page, button);
  const target = expectedAfter(page, removable, keys, keys.indexOf(key));
  const seenBefore = keys.length > 1 && (await seenInContent(target));
  const before = await placeOf(page);
  const itemHeight = await button.evaluate((element) => element.closest('[data-focus-item]').getBoundingClientRect().height);
  if (click) await button.click();
  else if (focus) await pressEnterOn(button);
  else await page.keyboard.press('Enter');
  await page.waitForFunction(
    ({ list, key }) => !document.querySelector(`[data-focus-list="${list}"] [data-focus-item="${key}"]`),
    { list, key },
  );
  const after = await itemKeys(page, list);
  // A card under the pointer is lifted by its hover effect, which is no move of the page.
  if (click) await page.mouse.move(0, 0);
  await assertFocused(page, target, where);
  await assertFocusInSight(page, where);
  // A control already in sight is focused where it is. The page moves at
  // most by the room the item took (as the browser keeps its scroll anchor
  // in place, or the scroll range ends sooner) and a few pixels as the room
  // kept for the toasts changes; a scroll to show another control moves it
  // further. A toast over the control is the one other reason to scroll it.
  if (seenBefore) {
    const now = await target.evaluate((element, from) => {
      const content = document.querySelector('main');
      const box = element.getBoundingClientRect();
      const moved = content.scrollTop - from;
      const was = { top: box.top + moved, bottom: box.bottom + moved, left: box.left, right: box.right };
      // The stack keeps a focused control 8 px clear of it.
      const underToast = [...document.querySelectorAll('[data-toast-id]')].some((toast) => {
        const cover = toast.getBoundingClientRect();
        return was.left < cover.right && cover.left < was.right && was.top < cover.bottom && cover.top - 8 < was.bottom;
      });
      return { top: content.scrollTop, most: content.scrollHeight - content.clientHeight, underToast };
    }, before.content);
    assert.ok(
      now.underToast || Math.abs(now.top - before.content) <= itemHeight + 16,
      `${where}: the page moved from ${before.content} to ${now.top}`,
    );
  }
  return after;
}

for (const { zoom, window, context } of [zooms[0], zooms[2]]) {
  for (const removable of removableLists) {
    test(`at ${zoom}, taking items out of ${removable.what} hands focus along the list, then to its empty state`, async () => {
      await withScriptedShell(
        async (page) => {
          await removable.open?.(page);
          const { list } = removable;
          await page.locator(`[data-focus-list="${list}"] [data-focus-item]`).first().waitFor();
          let keys = await itemKeys(page, list);
          // One from the middle (the 10th when there are enough), the last (with
          // the mouse) and the first, each reached afresh ...
          if (keys.length >= 3) {
            const middle = Math.min(9, keys.length - 2);
            keys = await takeOut(page, removable, keys, keys[middle], { where: `${zoom} › ${removable.what} › the item at ${middle + 1}`, focus: true });
            keys = await takeOut(page, removable, keys, keys.at(-1), { where: `${zoom} › ${removable.what} › the last item, clicked`, click: true });
            keys = await takeOut(page, removable, keys, keys[0], { where: `${zoom} › ${removable.what} › the first item`, focus: true });
          } else {
            await controlOf(page, list, keys[0], removable.control).focus();
          }
          // ... then the rest with Enter after Enter (after Tab to the control
          // when focus is on the item), as a keyboard user clears a list.
          while (keys.length > 0) {
            const key = await page.evaluate(() => document.activeElement.closest('[data-focus-item]')?.dataset.focusItem);
            const where = `${zoom} › ${removable.what} › Enter again with ${keys.length} left`;
            assert.ok(keys.includes(key), `${zoom} › ${removable.what}: focus is on no item with ${keys.length} left`);
            if (removable.final) await tabToControl(page, removable, key, where);
            keys = await takeOut(page, removable, keys, key, { where });
          }
        },
        { window, context, setup: removable.setup, dialogs: removable.dialogs },
      );
    });
  }
}

/** The Dismiss of the toast at `index`, newest last. */
const dismissOfToast = (page, index) => page.locator('[data-toast-id]').nth(index).getByRole('button', { name: 'Dismiss' });

test('a toast dismissed by the keyboard hands focus to the next toast, and the last one back to where the reader was', async () => {
  await withPages(
    async (page) => {
      const folderButton = page.locator('main').getByRole('button', { name: 'Pack folder' });
      await folderButton.waitFor();
      for (const toasts of [2, 1]) {
        await raiseDangerToasts(page, toasts);
        // The reader is on the page, then moves into the toasts.
        await folderButton.focus();
        await dismissOfToast(page, 0).focus();
        for (let left = toasts - 1; left > 0; left -= 1) {
          const next = await dismissOfToast(page, 1).elementHandle();
          await page.keyboard.press('Enter');
          await assertFocused(page, next, `${toasts} toasts › Dismiss with ${left} left`);
        }
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.querySelectorAll('[role="alert"]').length === 0);
        await assertFocused(page, folderButton, `${toasts} toasts › the last Dismiss`);
        await assertFocusInSight(page, `${toasts} toasts › the last Dismiss`);
      }
    },
    '#/library',
    { dialogs: (folder) => brokenImports(folder, 3) },
  );
});

test('a toast that leaves by its timer while it has focus hands it back, and the keyboard goes on from there', async () => {
  await withPages(
    async (page) => {
      await pressEnterOn(page.locator('main').getByRole('button', { name: 'Storage', exact: true }));
      const clear = page.locator('main').getByRole('button', { name: 'Clear', exact: true });
      await pressEnterOn(clear);
      const toast = page.getByRole('status').filter({ hasText: 'Cache cleared' });
      await toast.waitFor();
      await toast.getByRole('button', { name: 'Dismiss' }).focus();
      await toast.waitFor({ state: 'detached', timeout: 10000 });
      await assertFocused(page, clear, 'after the toast left by its timer');
      // "Clear" is the page's last control: the keyboard goes on from it backwards.
      await page.keyboard.press('Shift+Tab');
      const before = await clear.evaluate(
        (element) =>
          document.querySelector('main').contains(document.activeElement) &&
          Boolean(element.compareDocumentPosition(document.activeElement) & Node.DOCUMENT_POSITION_PRECEDING),
      );
      assert.ok(before, 'Shift+Tab after the toast left did not go on from "Clear"');
    },
    '#/settings',
  );
});
