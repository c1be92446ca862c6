// axe-core on every route and every dialog state against the real program, in
// Safe Simulation Mode on a fresh data folder: no serious or critical finding,
// colour contrast judged as a11y-support.mjs lists.

import assert from 'node:assert/strict';

import {
  assertAccessible,
  dialogGone,
  dialogSettled,
  failCommand,
  holdCommand,
  prescribedLowContrast,
  settled,
} from './a11y-support.mjs';
import { invoke, test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell } from './shell-support.mjs';

const packId = 'orbital-night';
const packName = 'Orbital Night';

const excusedSeen = new Map();
async function check(page, where) {
  const excused = await assertAccessible(page, where);
  for (const [what, count] of excused) excusedSeen.set(what, (excusedSeen.get(what) ?? 0) + count);
}

const withPages = (body) =>
  withHost((host) =>
    withBrowser(async (page) => {
      await openShell(page, host.url);
      await body(page, host);
      assertNoPageErrors(page);
    }),
  );

/** Waits until a route has drawn its content (no loading spinner or skeleton left). */
async function routeDrawn(page) {
  await page.waitForFunction(
    () => !document.querySelector('main [role="status"][aria-label="Loading"], main .lmk-skeleton'),
  );
}

// A dialog whose panel is at full opacity while what it holds may not be:
// each case starts a way of coming in and sets `finalLook` once the text
// shows as a reader will see it. The checks must wait for that, however late
// the fade starts, and must not wait for what is dimmed by design.
const comingInFixture = `
  <style>body { background: #10131a; color: #e4e7ee; } .dim { opacity: 0.5; }</style>
  <div id="layer">
    <div role="dialog" aria-label="Fixture">
      <h2 id="step">Transforming into Orbital Night</h2>
      <button type="button" disabled class="dim">Dimmed by design</button>
      <div data-widget-type="clock"><span style="opacity: 0.6">12:00</span></div>
    </div>
  </div>`;

// Long beside the time a check takes to start on a busy machine.
const comingInDelayMs = 2000;

const comingInCases = [
  {
    name: 'a fade that has not started yet',
    start: (delay) => {
      const step = document.getElementById('step');
      step.style.opacity = '0';
      setTimeout(() => {
        step.animate([{ opacity: 0 }, { opacity: 1 }], { duration: 150 }).finished.then(() => {
          step.style.opacity = '1';
          window.finalLook = true;
        });
      }, delay);
    },
  },
  {
    name: 'a fade run frame by frame by a script',
    start: () => {
      const step = document.getElementById('step');
      step.style.opacity = '0';
      const tick = () => {
        const next = Math.min(1, Number(step.style.opacity) + 0.01);
        step.style.opacity = String(next);
        if (next < 1) requestAnimationFrame(tick);
        else window.finalLook = true;
      };
      requestAnimationFrame(tick);
    },
  },
  {
    name: 'the layer around the panel still fading',
    start: (delay) => {
      const layer = document.getElementById('layer');
      layer.style.opacity = '0.3';
      setTimeout(() => {
        layer.style.opacity = '1';
        window.finalLook = true;
      }, delay);
    },
  },
  {
    name: 'only what is dimmed by design',
    start: () => {
      window.finalLook = true;
    },
  },
];

test('the checks wait until what they judge has its final look', async () => {
  await withBrowser(async (page) => {
    for (const { name, start } of comingInCases) {
      for (const [wait, until] of [
        ['the dialog', () => dialogSettled(page, 'Fixture')],
        ['the page', () => settled(page)],
      ]) {
        await page.setContent(comingInFixture);
        await page.evaluate(start, comingInDelayMs);
        await until();
        assert.equal(await page.evaluate(() => window.finalLook), true, `${name}: the wait for ${wait} ended too soon`);
      }
    }
  });
});

test('every route has no serious or critical accessibility finding', async () => {
  await withPages(async (page, host) => {
    const project = await invoke(host, 'creator_create', { name: 'Quiet Harbour' });
    assert.equal(project.status, 200, project.body);
    const routes = [
      ['Discover', ''],
      ['Search', '#/search?q=night'],
      ['Search by section', '#/search?section=dark'],
      ['Pack', `#/pack/${packId}`],
      ['Library', '#/library'],
      ['Installed', '#/installed'],
      ['Create', '#/create'],
      ['Creator editor', `#/create/${project.json.id}`],
      ['Settings', '#/settings'],
    ];
    for (const [name, hash] of routes) {
      await page.goto(`${host.url}${hash}`);
      await page.getByRole('navigation').waitFor();
      await routeDrawn(page);
      await check(page, name);
    }

    // Every section of Settings and every tab of the creator editor.
    await page.goto(`${host.url}#/settings`);
    for (const section of ['General', 'Appearance', 'Installation Safety', 'Snapshots', 'Storage', 'Downloads', 'Marketplace', 'Developer', 'About']) {
      await page.locator('main').getByRole('button', { name: section, exact: true }).click();
      await routeDrawn(page);
      await check(page, `Settings › ${section}`);
    }
    await page.goto(`${host.url}#/create/${project.json.id}`);
    for (const tab of ['Overview', 'Assets', 'Desktop Layout', 'Components', 'Interactive Add-ons', 'Preview', 'Compatibility', 'Export']) {
      await page.locator('main').getByRole('button', { name: tab, exact: true }).click();
      await routeDrawn(page);
      await check(page, `Creator editor › ${tab}`);
    }

    await page.goto(`${host.url}#/desktop-layer`);
    await page.waitForLoadState('load');
    await check(page, 'Desktop layer');
  });
});

test('every dialog state has no serious or critical accessibility finding', async () => {
  await withPages(async (page, host) => {
    await page.goto(`${host.url}#/pack/${packId}`);
    await routeDrawn(page);

    // Preview, on a scene tab and on the list of changes.
    await page.getByRole('button', { name: 'Interactive preview' }).first().click();
    await dialogSettled(page, `Preview — ${packName}`);
    await check(page, 'preview');
    await page.getByRole('tab', { name: 'Changes' }).click();
    await check(page, 'preview › changes');
    await page.getByRole('tab', { name: 'Cursor' }).click();
    await check(page, 'preview › cursor');
    await page.getByRole('tab', { name: 'Sounds' }).click();
    await check(page, 'preview › sounds');
    await page.keyboard.press('Escape');
    await dialogGone(page);

    // Install plan, progress (held while it runs) and done with its log open.
    await page.getByRole('button', { name: 'Preview & apply' }).click();
    await page.getByRole('button', { name: 'Simulate apply' }).waitFor();
    await dialogSettled(page, `Apply ${packName}`);
    await check(page, 'install plan');
    const apply = await holdCommand(page, 'install_apply');
    await page.getByRole('button', { name: 'Simulate apply' }).click();
    await apply.reached;
    await page.getByText(`Transforming into ${packName}`).waitFor();
    await dialogSettled(page, `Apply ${packName}`);
    await check(page, 'install progress');
    apply.release();
    await page.getByText('Applied successfully').waitFor();
    await dialogSettled(page, 'Applied successfully');
    await check(page, 'install done');
    await page.getByRole('button', { name: 'View changes' }).click();
    await page.getByRole('region', { name: 'Changes made' }).waitFor();
    await check(page, 'install done › change log');
    await page.getByRole('button', { name: 'Done' }).click();
    await dialogGone(page);

    // A failed install, as the program reports a rolled-back one.
    await failCommand(page, 'install_apply', {
      code: 'installRolledBack',
      message: 'The install failed and every change was undone.',
      hint: 'Try again.',
    });
    await page.getByRole('button', { name: 'Reapply' }).click();
    await page.getByRole('button', { name: 'Simulate apply' }).click();
    await page.getByText('This pack was not applied').waitFor();
    await dialogSettled(page, `Apply ${packName}`);
    await check(page, 'install failed');
    await page.keyboard.press('Escape');
    await dialogGone(page);
    await page.unroute(`**/ipc/install_apply`);

    // The installation log of the Installed page.
    await page.goto(`${host.url}#/installed`);
    await routeDrawn(page);
    await page.getByRole('button', { name: new RegExp(packName) }).last().click();
    await dialogSettled(page, `${packName} — installation log`);
    await check(page, 'installation log');
    await page.keyboard.press('Escape');
    await dialogGone(page);

    // Rename of a snapshot, and the confirmation before real system changes.
    await page.goto(`${host.url}#/settings`);
    await page.locator('main').getByRole('button', { name: 'Snapshots', exact: true }).click();
    await page.getByRole('button', { name: 'Rename' }).first().click();
    await dialogSettled(page, 'Rename snapshot');
    await check(page, 'rename');
    await page.keyboard.press('Escape');
    await dialogGone(page);
    await page.locator('main').getByRole('button', { name: 'Installation Safety', exact: true }).click();
    await page.getByRole('switch', { name: 'Allow system changes' }).click();
    await dialogSettled(page, 'Enable real system changes?');
    await check(page, 'confirmation');
    await page.getByRole('button', { name: 'Keep it safe' }).click();
    await dialogGone(page);

    // A new creator project.
    await page.goto(`${host.url}#/create`);
    await page.getByRole('button', { name: 'New pack' }).first().click();
    await dialogSettled(page, 'New pack');
    await check(page, 'new pack');
  });

  // What the run let pass, so no excuse goes unseen.
  for (const { what, look } of prescribedLowContrast) {
    console.log(`     excused (${look}): ${what}: ${excusedSeen.get(what) ?? 0}`);
  }
});
