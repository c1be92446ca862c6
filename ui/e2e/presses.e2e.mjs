// One press, one action, against the real program at 1040×660: a control that
// starts a command is busy until the command answers, and whatever comes
// meanwhile (a held Enter, Space, a click or double click on the busy control,
// a press on another control that starts the same kind of work) calls nothing
// and leaves focus where it was. Also where focus lands after "Restore
// Previous Setup" in the install dialog, zoomed to 200%.

import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';

import { dialogGone, dialogSettled, holdCommand } from './a11y-support.mjs';
import { invoke, test } from './lib.mjs';
import { tinyPng, withScriptedShell } from './shell-support.mjs';

const size = { width: 1040, height: 660 };
const pack = { id: 'orbital-night', name: 'Orbital Night' };

/** A fresh program and its page; see withScriptedShell. */
const withPages = (body, { window = size, ...options } = {}) => withScriptedShell(body, { ...options, window });

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

/** Counts the page's calls of each of `commands` from now on. */
function countCalls(page, commands) {
  const counts = Object.fromEntries(commands.map((command) => [command, 0]));
  page.on('request', (request) => {
    const command = decodeURIComponent(new URL(request.url()).pathname.split('/ipc/')[1] ?? '');
    if (command in counts) counts[command] += 1;
  });
  return counts;
}

/** What holds focus, for a failure message. */
const focusedThing = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    if (!active || active === document.body) return 'the page body';
    return `<${active.tagName.toLowerCase()}> "${active.textContent.trim().slice(0, 60)}"`;
  });

async function assertFocused(page, handle, what) {
  if (!(await handle.evaluate((element) => document.activeElement === element))) {
    assert.fail(`${what}: focus is on ${await focusedThing(page)}`);
  }
}

/** A real mouse click at the centre of the element, landing on whatever is drawn there. */
async function clickCentre(page, handle, clickCount = 1) {
  const box = await handle.boundingBox();
  assert.ok(box, 'the control is drawn');
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2, { clickCount });
}

const afterTwoFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

const isBusy = (handle) => handle.evaluate((element) => element.getAttribute('aria-busy') === 'true');
const isUnusable = (handle) =>
  handle.evaluate((element) => element.disabled || element.getAttribute('aria-busy') === 'true');

const main = (page) => page.locator('main');
const creatorProject = async (host) => `#/create/${(await ok(host, 'creator_create', { name: 'Quiet Harbour' })).id}`;
const openAssets = (page) => main(page).getByRole('button', { name: 'Assets', exact: true }).click();
const libraryImport = (page) => main(page).getByRole('button', { name: 'Import pack', exact: true });
const headerImport = (page) => page.getByRole('button', { name: 'Import Pack', exact: true });
const snapshotRow = (page) => page.getByTestId('snapshot-row').first();
const cancelled = () => [{ answer: 'cancel' }];

/**
 * Each control runs `command` (held while the test presses again), and
 * `others` start the same kind of work; `counted` are the commands none of
 * those presses may call again. `done` waits for the end of the work.
 */
const controls = [
  {
    what: 'the header\'s "Import Pack", with the Library page\'s "Import pack" beside it',
    setup: async () => '#/library',
    control: headerImport,
    others: (page) => [libraryImport(page)],
    command: 'pack_import',
    dialogs: cancelled,
  },
  {
    what: 'the Library page\'s "Import pack", with the header\'s beside it',
    setup: async () => '#/library',
    control: libraryImport,
    others: (page) => [headerImport(page)],
    command: 'pack_import',
    dialogs: cancelled,
  },
  {
    what: 'the empty state\'s "Import a pack"',
    setup: async () => '#/library',
    open: (page) => main(page).getByRole('tab', { name: 'Imported' }).click(),
    control: (page) => main(page).getByRole('button', { name: 'Import a pack', exact: true }),
    others: (page) => [libraryImport(page), headerImport(page)],
    command: 'pack_import',
    dialogs: cancelled,
  },
  {
    what: 'the creator\'s "Add wallpapers", with "Add icons" and "Add fonts" beside it',
    setup: creatorProject,
    open: openAssets,
    control: (page) => page.getByRole('button', { name: 'Add wallpapers' }),
    others: (page) => [page.getByRole('button', { name: 'Add icons' }), page.getByRole('button', { name: 'Add fonts' })],
    command: 'creator_import_asset',
    counted: ['creator_import_asset', 'creator_save'],
    dialogs: async (folder) => {
      await writeFile(path.join(folder, 'wall.png'), tinyPng);
      return [{ answer: 'path', path: path.join(folder, 'wall.png') }];
    },
    done: (page) => page.getByText('Assets (1)').waitFor(),
  },
  {
    what: 'the creator\'s "Save changes", with "Add wallpapers" pressed while it saves',
    setup: creatorProject,
    open: async (page) => {
      await page.getByRole('textbox', { name: 'Name', exact: true }).fill('Quiet Harbour Two');
      await openAssets(page);
    },
    control: (page) => page.getByRole('button', { name: 'Save changes' }),
    others: (page) => [page.getByRole('button', { name: 'Add wallpapers' })],
    command: 'creator_save',
    counted: ['creator_save', 'creator_import_asset'],
    done: (page) => page.getByRole('button', { name: 'Saved', exact: true }).waitFor(),
  },
  {
    what: 'the creator\'s "Export .lumekit"',
    setup: creatorProject,
    open: (page) => main(page).getByRole('button', { name: 'Export', exact: true }).click(),
    control: (page) => page.getByRole('button', { name: 'Export .lumekit' }),
    command: 'creator_export',
    counted: ['creator_export', 'creator_save'],
    dialogs: (folder) => [{ answer: 'path', path: path.join(folder, 'quiet.lumekit') }],
    done: (page) => page.getByText('Last exported as quiet.lumekit.').waitFor(),
  },
  {
    what: 'the Pack page\'s "Export"',
    setup: async (host) => {
      await ok(host, 'install_apply', { packId: pack.id });
      return `#/pack/${pack.id}`;
    },
    control: (page) => main(page).getByRole('button', { name: 'Export', exact: true }),
    command: 'pack_export',
    dialogs: cancelled,
  },
  {
    what: 'the Remove confirmation of a created pack',
    setup: async (host) => {
      const project = await ok(host, 'creator_create', { name: 'Quiet Harbour' });
      return `#/pack/${project.manifest.id}`;
    },
    open: async (page) => {
      await main(page).getByRole('button', { name: 'Remove', exact: true }).click();
      await dialogSettled(page);
    },
    control: (page) => page.getByRole('dialog').getByRole('button', { name: 'Remove', exact: true }),
    command: 'pack_delete',
    done: (page) => page.waitForFunction(() => location.hash === '#/library'),
  },
  {
    what: 'a snapshot\'s "Restore", with its "Delete snapshot" beside it',
    setup: async (host) => {
      await ok(host, 'install_apply', { packId: pack.id });
      return '#/settings';
    },
    open: (page) => main(page).getByRole('button', { name: 'Snapshots', exact: true }).click(),
    control: (page) => snapshotRow(page).getByRole('button', { name: 'Restore', exact: true }),
    others: (page) => [snapshotRow(page).getByRole('button', { name: 'Delete snapshot' })],
    command: 'snapshot_restore',
    counted: ['snapshot_restore', 'snapshot_delete'],
  },
  {
    what: 'a snapshot\'s "Delete snapshot", with its "Restore" beside it',
    // A snapshot that may be deleted: that of an install taken off again.
    setup: async (host) => {
      await ok(host, 'install_apply', { packId: pack.id });
      await ok(host, 'install_uninstall', { packId: pack.id });
      return '#/settings';
    },
    open: (page) => main(page).getByRole('button', { name: 'Snapshots', exact: true }).click(),
    control: (page) => snapshotRow(page).getByRole('button', { name: 'Delete snapshot' }),
    others: (page) => [snapshotRow(page).getByRole('button', { name: 'Restore', exact: true })],
    command: 'snapshot_delete',
    counted: ['snapshot_delete', 'snapshot_restore'],
    done: (page) => page.getByRole('status').filter({ hasText: 'Snapshot deleted' }).first().waitFor(),
  },
  {
    what: 'the creator\'s "Re-check"',
    setup: creatorProject,
    open: (page) => main(page).getByRole('button', { name: 'Compatibility', exact: true }).click(),
    control: (page) => page.getByRole('button', { name: 'Re-check' }),
    command: 'creator_validate',
  },
  {
    what: 'a creator project\'s delete button',
    setup: async (host) => {
      await ok(host, 'creator_create', { name: 'Quiet Harbour' });
      return '#/create';
    },
    control: (page) => page.getByRole('button', { name: 'Delete Quiet Harbour' }),
    command: 'creator_delete',
    done: (page) => page.getByRole('status').filter({ hasText: 'Project deleted' }).first().waitFor(),
  },
  {
    what: 'Developer\'s "Export" of the logs',
    setup: async () => '#/settings',
    open: (page) => main(page).getByRole('button', { name: 'Developer', exact: true }).click(),
    control: (page) => main(page).getByRole('button', { name: 'Export', exact: true }),
    command: 'logs_export',
    dialogs: cancelled,
  },
  {
    what: 'Storage\'s "Clear"',
    setup: async () => '#/settings',
    open: (page) => main(page).getByRole('button', { name: 'Storage', exact: true }).click(),
    control: (page) => main(page).getByRole('button', { name: 'Clear', exact: true }),
    command: 'cache_clear',
    done: (page) => page.getByRole('status').filter({ hasText: 'Cache cleared' }).first().waitFor(),
  },
];

for (const row of controls) {
  test(`${row.what}: Enter, Space and clicks while it works make one call, and it stays busy and focused`, async () => {
    await withPages(
      async (page) => {
        await row.open?.(page);
        const locator = row.control(page);
        await locator.waitFor();
        // Busy, the button's name gains its spinner's "Loading": it is followed as an element.
        const control = await locator.elementHandle();
        const others = await Promise.all((row.others?.(page) ?? []).map((other) => other.elementHandle()));
        const counted = row.counted ?? [row.command];
        const calls = countCalls(page, counted);
        const once = { ...Object.fromEntries(counted.map((command) => [command, 0])), [row.command]: 1 };

        const held = await holdCommand(page, row.command);
        await control.focus();
        await page.keyboard.press('Enter');
        await held.reached;
        await afterTwoFrames(page);
        assert.equal(await isBusy(control), true, `${row.what} is busy while it works`);

        for (const press of ['Enter', 'Space', 'click', 'double click']) {
          if (press === 'click') await clickCentre(page, control);
          else if (press === 'double click') await clickCentre(page, control, 2);
          else await page.keyboard.press(press);
          await afterTwoFrames(page);
          await assertFocused(page, control, `after ${press} on ${row.what} while it works`);
        }
        for (const [index, other] of others.entries()) {
          await clickCentre(page, other);
          await other.focus();
          await page.keyboard.press('Enter');
          await afterTwoFrames(page);
          assert.equal(await isUnusable(other), true, `the control beside it (${index + 1}) is busy or disabled too`);
        }
        assert.deepEqual(calls, once, `calls while ${row.what} works`);

        held.release();
        await row.done?.(page);
        await page.waitForFunction(
          (element) => !element.isConnected || element.getAttribute('aria-busy') !== 'true',
          control,
        );
        await afterTwoFrames(page);
        assert.deepEqual(calls, once, `calls after ${row.what} finished`);
      },
      { setup: row.setup, dialogs: row.dialogs },
    );
  });
}

test('"Restore Previous Setup" at 200% zoom focuses "Preview & apply", in view', async () => {
  await withPages(
    async (page) => {
      await page.getByRole('button', { name: 'Preview & apply' }).press('Enter');
      await page.getByRole('button', { name: 'Simulate apply' }).press('Enter');
      await dialogSettled(page, 'Applied successfully');
      await page.getByRole('button', { name: 'Restore Previous Setup' }).press('Enter');
      await dialogGone(page);
      await afterTwoFrames(page);

      const apply = page.getByRole('button', { name: 'Preview & apply' });
      await apply.waitFor();
      await assertFocused(page, await apply.elementHandle(), 'after "Restore Previous Setup"');
      // Inside the window and inside the content area that scrolls.
      const place = await apply.evaluate((element) => {
        const box = element.getBoundingClientRect();
        const area = document.querySelector('main').getBoundingClientRect();
        return {
          top: Math.round(box.top),
          bottom: Math.round(box.bottom),
          shownFrom: Math.max(0, Math.round(area.top)),
          shownTo: Math.min(window.innerHeight, Math.round(area.bottom)),
        };
      });
      assert.ok(
        place.top >= place.shownFrom && place.bottom <= place.shownTo,
        `"Preview & apply" is out of view: ${JSON.stringify(place)}`,
      );
    },
    {
      setup: async () => `#/pack/${pack.id}`,
      // 1040×660 zoomed to 200%: half as many CSS pixels, each drawn twice as large.
      window: { width: 520, height: 330 },
      context: { deviceScaleFactor: 2 },
    },
  );
});
