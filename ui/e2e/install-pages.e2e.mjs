// Applying, the Installed page, the snapshots section and the desktop-layer
// page against the real program, on the built-in catalogue of a fresh data
// folder in Safe Simulation Mode. Screenshots go to ui/e2e/artifacts.

import assert from 'node:assert/strict';

import { applyLayerPack } from './layer-pack.mjs';
import { invoke, test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell, screenshot } from './shell-support.mjs';

const withPages = (body, hash = '') =>
  withHost((host) =>
    withBrowser(async (page) => {
      await openShell(page, `${host.url}${hash}`);
      await body(page, host);
      assertNoPageErrors(page);
    }),
  );

// A built-in pack whose wallpaper is generated artwork, rendered by the install.
const builtIn = { id: 'orbital-night', name: 'Orbital Night' };

/** True when the program serves `command`; otherwise says which check is left out. */
async function serves(host, command) {
  const answer = await invoke(host, command);
  if (answer.status === 400 && /not found/.test(answer.body)) {
    console.log(`     ${command} is not in this build: the checks that need it are left out`);
    return false;
  }
  return true;
}

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

/** Opens a pack's page, its install dialog, and applies it; answers the progress texts the dialog showed. */
async function simulateApply(page, host, packId) {
  await page.goto(`${host.url}#/pack/${packId}`);
  // An applied pack offers "Reapply" in its place.
  await page.getByRole('button', { name: /^(Preview & apply|Reapply)$/ }).click();
  await page.getByRole('button', { name: 'Simulate apply' }).waitFor();
  // Every text the progress step shows, as it is drawn.
  await page.evaluate(() => {
    window.__progressSeen = [];
    new MutationObserver(() => {
      const message = document.querySelector('[data-testid="install-progress-message"]')?.textContent;
      const percent = document.querySelector('[data-testid="install-progress-bar"]')?.getAttribute('data-percent');
      const last = window.__progressSeen.at(-1);
      if (message && (!last || last.message !== message || last.percent !== percent)) {
        window.__progressSeen.push({ message, percent });
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  });
  await page.getByRole('button', { name: 'Simulate apply' }).click();
  await page.getByText('Applied successfully').waitFor();
  return page.evaluate(() => window.__progressSeen);
}

test('Simulate apply on a built-in pack shows its progress live and ends on done', async () => {
  await withPages(async (page, host) => {
    if (!(await serves(host, 'install_apply'))) return;
    await page.goto(`${host.url}#/pack/${builtIn.id}`);
    await page.getByRole('button', { name: 'Preview & apply' }).click();
    await page.getByText('Safe Simulation Mode', { exact: true }).waitFor();
    await page.getByText('A snapshot is saved first, so this is fully reversible.').waitFor();
    await screenshot(page, 'install-plan.png');
    await page.keyboard.press('Escape');

    const seen = await simulateApply(page, host, builtIn.id);
    console.log(`     progress drawn: ${JSON.stringify(seen)}`);
    const plan = await ok(host, 'install_plan', { packId: builtIn.id });
    assert.ok(seen.length >= 2, `several progress texts were drawn: ${JSON.stringify(seen)}`);
    assert.ok(
      seen.some(({ percent }) => Number(percent) > 10 && Number(percent) <= 100),
      `a step of the plan was shown: ${JSON.stringify(seen)}`,
    );
    assert.ok(plan.operations.length > 0);
    await page.getByText('Simulated safely — your real desktop was not changed.').waitFor();
    await page.getByRole('button', { name: 'Restore Previous Setup' }).waitFor();
    await page.waitForTimeout(400);
    await screenshot(page, 'install-done.png');
  });
});

test('the Installed page shows the active pack and history; restore and uninstall work', async () => {
  await withPages(async (page, host) => {
    await simulateApply(page, host, builtIn.id);
    await page.getByRole('button', { name: 'Done' }).click();
    await page.goto(`${host.url}#/installed`);
    const card = page.getByTestId('active-pack');
    await card.getByRole('heading', { name: builtIn.name }).waitFor();
    await card.getByText('Active', { exact: true }).waitFor();
    await card.getByText('Simulated', { exact: true }).waitFor();
    const rows = page.getByTestId('history-row');
    await rows.first().getByText('completed', { exact: true }).waitFor();
    await page.waitForTimeout(400);
    await screenshot(page, 'installed-page.png');

    // The log of an install opens from its row.
    await rows.first().click();
    await page.getByText(`${builtIn.name} — installation log`).waitFor();
    await page.keyboard.press('Escape');

    await page.getByRole('button', { name: 'Restore Previous Setup' }).click();
    await page.getByText('No pack is currently applied').waitFor();
    assert.equal((await ok(host, 'installed_state')).pack, null);

    // Apply again, then take it off with Uninstall.
    await simulateApply(page, host, builtIn.id);
    await page.getByRole('button', { name: 'Done' }).click();
    await page.goto(`${host.url}#/installed`);
    await page.getByTestId('active-pack').getByRole('heading', { name: builtIn.name }).waitFor();
    await page.getByRole('button', { name: 'Uninstall' }).click();
    await page.getByText('No pack is currently applied').waitFor();
    assert.equal(await page.getByTestId('history-row').count(), 2);
    await screenshot(page, 'installed-after-uninstall.png');
  });
});

test('the snapshots section renames by Save and by Enter, refuses 81 characters and deletes', async () => {
  await withPages(async (page, host) => {
    if (!(await serves(host, 'install_apply'))) return;
    // Two installs of one pack, two snapshots; the first stays the applied pack's
    // restore point (the second holds the pack's own look).
    await simulateApply(page, host, builtIn.id);
    await page.getByRole('button', { name: 'Done' }).click();
    await simulateApply(page, host, builtIn.id);
    await page.getByRole('button', { name: 'Done' }).click();
    await page.goto(`${host.url}#/settings`);
    await page.getByRole('group', { name: 'Settings sections' }).getByRole('button', { name: 'Snapshots' }).click();
    const rows = page.getByTestId('snapshot-row');
    await rows.nth(1).waitFor();
    assert.equal(await rows.count(), 2);

    // The newer snapshot is not the applied pack's restore point, so it can go.
    const newer = rows.nth(0);
    await newer.getByRole('button', { name: 'Rename' }).click();
    const field = page.getByRole('textbox', { name: 'Snapshot label' });
    await field.fill('x'.repeat(81));
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('alert').getByText("'label' is longer than the 80 character limit.").waitFor();
    await screenshot(page, 'snapshots-rename-refused.png');
    await field.fill('Evening setup');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('dialog', { name: 'Rename snapshot' }).waitFor({ state: 'detached' });
    await rows.getByText('Evening setup', { exact: true }).waitFor();
    const listed = await ok(host, 'snapshots_list');
    assert.equal(listed[0].label, 'Evening setup');

    // Enter in the field saves as Save does.
    await newer.getByRole('button', { name: 'Rename' }).click();
    await field.fill('Morning setup');
    await field.press('Enter');
    await page.getByRole('dialog', { name: 'Rename snapshot' }).waitFor({ state: 'detached' });
    await rows.getByText('Morning setup', { exact: true }).waitFor();
    assert.equal((await ok(host, 'snapshots_list'))[0].label, 'Morning setup');

    await rows.nth(0).getByRole('button', { name: 'Delete snapshot' }).click();
    await page.getByText('Snapshot deleted').waitFor();
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="snapshot-row"]').length === 1);
    assert.equal((await ok(host, 'snapshots_list')).length, 1);
    await screenshot(page, 'snapshots-section.png');
  });
});

test('the desktop-layer page at 2560×1440 places a top-right widget by the anchor formula', async () => {
  await withHost(async (host) => {
    const applied = await applyLayerPack((command, args) => ok(host, command, args));
    const component = applied.widgets.find((c) => c.widget.position.anchor === 'topRight');
    const { widget } = component;
    const contents = await ok(host, 'desktop_layer_contents');
    assert.deepEqual(
      contents.widgets.map((w) => w.componentId),
      applied.widgets.map((c) => c.id),
    );
    await withBrowser(async (page) => {
      await page.setViewportSize({ width: 2560, height: 1440 });
      await page.goto(`${host.url}#/desktop-layer`);
      const box = await page.locator(`[data-component-id="${component.id}"]`).boundingBox();
      const s = 2560 / 1920;
      const w = widget.size.width * s;
      assert.ok(Math.abs(box.width - w) < 1, `width ${box.width}`);
      assert.ok(Math.abs(box.x - (2560 - w - widget.position.x * s)) < 1, `left ${box.x}`);
      assert.ok(Math.abs(box.y - widget.position.y * s) < 1, `top ${box.y}`);
      assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgba(0, 0, 0, 0)');
      await page.waitForTimeout(300);
      await screenshot(page, 'desktop-layer-2560.png');
      assertNoPageErrors(page);
    });
  });
});
