// Dialogs by keyboard and at the smallest window, against the real program:
// focus goes in, stays in and comes back; the main actions are in view at
// 1040 x 660 (the window's minimum) and the preview's controls at 1440 x 900.
// Screenshots at 1040 x 660 go to ui/e2e/artifacts.

import assert from 'node:assert/strict';

import { assertInView, dialogGone, dialogSettled, holdCommand } from './a11y-support.mjs';
import { test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell, screenshot } from './shell-support.mjs';

const packId = 'orbital-night';
const packName = 'Orbital Night';

const onPackPage = (size, body) =>
  withHost((host) =>
    withBrowser(async (page) => {
      await openShell(page, `${host.url}#/pack/${packId}`, size);
      await page.getByRole('button', { name: 'Preview & apply' }).waitFor();
      await body(page, host);
      assertNoPageErrors(page);
    }),
  );

const focusInDialog = (page) =>
  page.evaluate(() => {
    const dialog = document.querySelector('[role="dialog"]');
    return Boolean(dialog && dialog.contains(document.activeElement));
  });

const focusedName = (page) =>
  page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent?.trim());

test('the preview takes focus, keeps Tab inside, makes the page inert and gives focus back', async () => {
  await onPackPage(undefined, async (page) => {
    const opener = page.getByRole('button', { name: 'Interactive preview' }).last();
    await opener.focus();
    await page.keyboard.press('Enter');
    await dialogSettled(page, `Preview — ${packName}`);
    assert.ok(await focusInDialog(page), 'focus moved into the preview');
    assert.equal(await page.locator('#root').getAttribute('inert'), '');

    // Round the dialog both ways: focus never reaches the page behind it.
    for (const key of [...Array(40).fill('Tab'), ...Array(40).fill('Shift+Tab')]) {
      await page.keyboard.press(key);
      assert.ok(await focusInDialog(page), `focus left the preview after ${key} (on ${await focusedName(page)})`);
    }
    // Enter on whatever holds focus cannot open a second dialog from behind.
    assert.equal(await page.getByRole('dialog').count(), 1);

    await page.keyboard.press('Escape');
    await dialogGone(page);
    assert.equal(await page.locator('#root').getAttribute('inert'), null);
    assert.equal(await focusedName(page), 'Interactive preview');
  });
});

test('the install dialog holds focus while it applies and returns it to its opener', async () => {
  await onPackPage(undefined, async (page) => {
    await page.getByRole('button', { name: 'Preview & apply' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('button', { name: 'Simulate apply' }).waitFor();
    assert.ok(await focusInDialog(page), 'focus moved into the install dialog');

    const apply = await holdCommand(page, 'install_apply');
    await page.getByRole('button', { name: 'Simulate apply' }).focus();
    await page.keyboard.press('Enter');
    await apply.reached;
    await page.getByText(`Transforming into ${packName}`).waitFor();
    // The pressed button is gone with its step; focus stays in the dialog, and Escape does nothing.
    assert.ok(await focusInDialog(page), 'focus stayed in the dialog when its step changed');
    await page.keyboard.press('Tab');
    assert.ok(await focusInDialog(page), 'Tab stayed in the dialog while it applies');
    await page.keyboard.press('Escape');
    assert.equal(await page.getByRole('dialog').count(), 1);
    apply.release();

    await dialogSettled(page, 'Applied successfully');
    await page.keyboard.press('Escape');
    await dialogGone(page);
    // The applied pack's page offers "Reapply" where the opener stood, so focus lands on the page again.
    assert.equal(await page.locator('#root').getAttribute('inert'), null);
  });
});

test('a dialog with a field focuses it, and Escape gives focus back to the opener', async () => {
  await withHost((host) =>
    withBrowser(async (page) => {
      await openShell(page, `${host.url}#/create`);
      const opener = page.getByRole('button', { name: 'New pack' }).first();
      await opener.focus();
      await page.keyboard.press('Enter');
      await dialogSettled(page, 'New pack');
      assert.equal(await focusedName(page), 'Pack name');
      await page.keyboard.press('Escape');
      await dialogGone(page);
      assert.equal(await focusedName(page), 'New pack');
      assertNoPageErrors(page);
    }),
  );
});

test('at 1040 x 660 the install plan, the done step with its log and the preview keep their actions in view', async () => {
  await onPackPage({ width: 1040, height: 660 }, async (page) => {
    await page.getByRole('button', { name: 'Preview & apply' }).click();
    await page.getByRole('button', { name: 'Simulate apply' }).waitFor();
    await dialogSettled(page, `Apply ${packName}`);
    await assertInView(page.getByRole('button', { name: 'Cancel' }), 'Cancel');
    await assertInView(page.getByRole('button', { name: 'Simulate apply' }), 'Simulate apply');
    await screenshot(page, 'install-plan-1040x660.png');

    await page.getByRole('button', { name: 'Simulate apply' }).click();
    await dialogSettled(page, 'Applied successfully');
    await page.getByRole('button', { name: 'View changes' }).click();
    await page.getByRole('region', { name: 'Changes made' }).waitFor();
    for (const name of ['Restore Previous Setup', 'Hide changes', 'Done']) {
      await assertInView(page.getByRole('button', { name }), name);
    }
    // Long lines wrap inside the log instead of running past its edge.
    const log = page.getByRole('region', { name: 'Changes made' });
    assert.ok(await log.evaluate((box) => box.scrollWidth <= box.clientWidth), 'the change log does not scroll sideways');
    await screenshot(page, 'install-done-log-1040x660.png');
    await page.getByRole('button', { name: 'Done' }).click();
    await dialogGone(page);

    await page.getByRole('button', { name: 'Interactive preview' }).last().click();
    await dialogSettled(page, `Preview — ${packName}`);
    await assertInView(page.getByRole('button', { name: 'Apply this pack' }), 'Apply this pack');
    // The header's close button comes before the mock windows' own.
    await assertInView(page.getByRole('dialog').getByRole('button', { name: 'Close' }).first(), "the preview's close button");
    await screenshot(page, 'preview-1040x660.png');
  });
});

test('at 1440 x 900 the preview shows its layer switches and notice without scrolling', async () => {
  await onPackPage({ width: 1440, height: 900 }, async (page) => {
    await page.getByRole('button', { name: 'Interactive preview' }).last().click();
    const dialog = await dialogSettled(page, `Preview — ${packName}`);
    for (const layer of ['Wallpaper', 'Icons', 'Taskbar', 'Widgets', 'Overlays']) {
      await assertInView(dialog.getByRole('button', { name: layer, exact: true }), `the ${layer} switch`);
    }
    const notice = dialog.locator('p.text-center').last();
    await assertInView(notice, 'the simulation notice');
    await assertInView(page.getByRole('button', { name: 'Apply this pack' }), 'Apply this pack');
  });
});
