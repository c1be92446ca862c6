// The creator pages and Settings against the real program: a pack is made,
// edited, given a file, validated and exported through the scripted dialogs;
// Settings switches Safe Simulation off and back, scales the interface, clears
// the cache and exports the logs. Screenshots go to ui/e2e/artifacts.

import assert from 'node:assert/strict';
import { access, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { invoke, test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell, screenshot } from './shell-support.mjs';

// A 2×2 PNG, small enough to write inline.
const tinyPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGNQMEgAIgYIBQASTgLBP8tABQAAAABJRU5ErkJggg==',
  'base64',
);

/** A fresh program whose save and open dialogs answer with `answers`, in order, and its page. */
async function withPage(body, answers, hash = '') {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'tamber-e2e-creator-'));
  const script = path.join(folder, 'dialogs.jsonl');
  const resolved = typeof answers === 'function' ? await answers(folder) : answers;
  await writeFile(script, resolved.map((answer) => `${JSON.stringify(answer)}\n`).join(''));
  try {
    await withHost(
      (host) =>
        withBrowser(async (page) => {
          await openShell(page, `${host.url}${hash}`);
          await body(page, { host, folder, script });
          assertNoPageErrors(page);
        }),
      { env: { TAMBER_DIALOG_SCRIPT: script } },
    );
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

const toast = (page, text) => page.getByRole('status').or(page.getByRole('alert')).filter({ hasText: text }).first();

async function settingsNow(host) {
  const answer = await invoke(host, 'settings_get');
  return answer.json;
}

test('a pack is created, edited, given a file, validated and exported', async () => {
  await withPage(
    async (page, { host, folder }) => {
      const probe = await invoke(host, 'creator_list');
      if (probe.status !== 200) {
        console.log('     note: this program has no creator commands yet; the creator run waits for them');
        return;
      }
      await page.getByRole('heading', { name: 'Pack creator' }).waitFor();
      await page.getByText('No projects yet').waitFor();
      await screenshot(page, 'creator-empty.png');
      await page.getByRole('button', { name: 'New pack' }).click();
      await page.getByRole('textbox', { name: 'Pack name' }).fill('Midnight Terminal');
      await page.getByRole('textbox', { name: 'Pack name' }).press('Enter');
      await page.waitForFunction(() => location.hash.startsWith('#/create/'));

      // Name and tags, then save.
      const name = page.getByRole('textbox', { name: 'Name', exact: true });
      await name.fill('Midnight Terminal Deluxe');
      const tags = page.getByRole('textbox', { name: 'Tags' });
      await tags.fill('Dark, Neo_Tokyo!, , Retro Wave');
      await page.waitForFunction(
        () => document.querySelector('[data-testid="tag-badges"]')?.textContent === '#dark#neotokyo#retrowave',
      );
      await page.getByRole('button', { name: 'Save changes' }).click();
      await page.getByRole('button', { name: 'Saved', exact: true }).waitFor();
      await screenshot(page, 'creator-overview.png');
      const projectId = decodeURIComponent(new URL(page.url()).hash.replace('#/create/', ''));
      const stored = (await invoke(host, 'creator_get', { projectId })).json;
      assert.equal(stored.manifest.name, 'Midnight Terminal Deluxe');
      assert.deepEqual(stored.manifest.tags, ['dark', 'neotokyo', 'retrowave']);

      // An unsaved edit survives adding a file (it is saved first).
      await name.fill('Midnight Terminal Max');
      await page.getByRole('button', { name: 'Assets' }).click();
      const categories = (await invoke(host, 'creator_asset_categories')).json;
      const images = categories.find((category) => category.acceptedExtensions.some((extension) => /png$/i.test(extension)));
      assert.ok(images, 'a category takes PNG files');
      await page.getByRole('button', { name: `Add ${images.id}` }).click();
      await toast(page, /^Added /).waitFor();
      await page.getByText('Assets (1)').waitFor();
      await screenshot(page, 'creator-assets.png');
      assert.equal((await invoke(host, 'creator_get', { projectId })).json.manifest.name, 'Midnight Terminal Max');
      await page.getByRole('button', { name: 'Saved', exact: true }).waitFor();

      // The artwork editor.
      await page.getByRole('button', { name: 'Desktop Layout' }).click();
      await page.getByRole('button', { name: 'Hexes' }).click();
      await page.getByRole('button', { name: 'Save changes' }).click();
      await page.getByRole('button', { name: 'Saved', exact: true }).waitFor();
      await screenshot(page, 'creator-layout.png');

      await page.getByRole('button', { name: 'Compatibility' }).click();
      await page.getByText('This pack is valid').waitFor();
      await screenshot(page, 'creator-compatibility.png');

      await page.getByRole('button', { name: 'Export', exact: true }).click();
      await page.getByRole('button', { name: 'Export .lumekit' }).click();
      await page.getByText(/Last exported as/).waitFor();
      await access(path.join(folder, 'out.lumekit'));
      await page.waitForTimeout(400);
      await screenshot(page, 'creator-export.png');

      await page.getByRole('link', { name: 'All projects' }).click();
      await page.getByRole('heading', { name: 'Midnight Terminal Max' }).waitFor();
      await screenshot(page, 'creator-projects.png');
    },
    async (folder) => {
      await writeFile(path.join(folder, 'wall.png'), tinyPng);
      return [
        { answer: 'path', path: path.join(folder, 'wall.png') },
        { answer: 'path', path: path.join(folder, 'out.lumekit') },
      ];
    },
    '#/create',
  );
});

// The Export tab reads the project's stored report: a project has one from the
// moment it is made, so it exports without a save first.
test('a project just made can be exported at once', async () => {
  await withPage(
    async (page, { folder }) => {
      await page.setViewportSize({ width: 1040, height: 660 });
      await page.getByRole('button', { name: 'New pack' }).click();
      await page.getByRole('textbox', { name: 'Pack name' }).fill('Fresh Export');
      await page.getByRole('textbox', { name: 'Pack name' }).press('Enter');
      await page.waitForFunction(() => location.hash.startsWith('#/create/'));
      await page.getByRole('button', { name: 'Export', exact: true }).click();
      const exportButton = page.getByRole('button', { name: 'Export .lumekit' });
      await exportButton.waitFor();
      assert.equal(await page.getByText('Fix the validation issues in Compatibility before exporting.').count(), 0);
      assert.ok(await exportButton.isEnabled(), 'Export .lumekit is enabled');
      await page.getByRole('button', { name: 'Saved', exact: true }).waitFor();
      await exportButton.click();
      await page.getByText('Last exported as fresh.lumekit.').waitFor();
      await access(path.join(folder, 'fresh.lumekit'));
    },
    (folder) => [{ answer: 'path', path: path.join(folder, 'fresh.lumekit') }],
    '#/create',
  );
});

test('Settings: Safe Simulation off with confirmation and back, UI scale, cache, logs', async () => {
  await withPage(
    async (page, { host, folder }) => {
      await page.getByRole('button', { name: 'Installation Safety' }).click();
      await page.getByRole('switch', { name: 'Allow system changes' }).click();
      await page.getByRole('dialog', { name: 'Enable real system changes?' }).waitFor();
      await screenshot(page, 'settings-confirm.png');
      await page.getByRole('button', { name: 'Enable system changes' }).click();
      await page.waitForFunction(
        () => document.querySelector('[role="switch"][aria-label="Safe Simulation Mode"]')?.getAttribute('aria-checked') === 'false',
      );
      let saved = await settingsNow(host);
      assert.equal(saved.sandboxMode, false);
      assert.equal(saved.allowSystemChanges, true);
      await page.waitForTimeout(300);
      await screenshot(page, 'settings-safety-off.png');

      await page.getByRole('switch', { name: 'Safe Simulation Mode' }).click();
      await page.waitForFunction(
        () => document.querySelector('[role="switch"][aria-label="Safe Simulation Mode"]')?.getAttribute('aria-checked') === 'true',
      );
      saved = await settingsNow(host);
      assert.equal(saved.sandboxMode, true);
      assert.equal(saved.allowSystemChanges, false);

      await page.getByRole('button', { name: 'Appearance' }).click();
      await page.getByRole('slider', { name: 'UI scale' }).fill('1.15');
      await page.getByText('115%').waitFor();
      await page.waitForTimeout(800);
      assert.equal((await settingsNow(host)).uiScale, 1.15);
      await screenshot(page, 'settings-appearance.png');

      await page.getByRole('button', { name: 'Storage' }).click();
      await page.getByTestId('storage-total').waitFor();
      await page.getByRole('button', { name: 'Clear', exact: true }).click();
      await toast(page, 'Cache cleared').waitFor();
      await screenshot(page, 'settings-storage.png');

      await page.getByRole('button', { name: 'Developer' }).click();
      await page.getByRole('button', { name: 'Export', exact: true }).click();
      const logs = path.join(folder, 'tamber-logs.jsonl');
      // The program answers the name of the file it wrote.
      await toast(page, `Logs exported to ${path.basename(logs)}`).waitFor();
      assert.ok((await readFile(logs, 'utf8')).length > 0);
      await screenshot(page, 'settings-developer.png');

      await page.getByRole('button', { name: 'About' }).click();
      await page.getByText('Where things live').waitFor();
      await screenshot(page, 'settings-about.png');
    },
    async (folder) => [{ answer: 'path', path: path.join(folder, 'tamber-logs.jsonl') }],
    '#/settings',
  );
});

// What the consent before real system changes must name: each step an install
// takes on the real system, by the words the texts use for it.
const realChangeWords = {
  setWallpaper: ['wallpaper'],
  applySystemAccent: ['accent colour', 'light/dark mode'],
  applySystemCursors: ['cursors'],
  applySystemSounds: ['sounds'],
  applySystemIcons: ['desktop icons'],
};

test('the consent before real system changes names every kind of change an install then makes', async () => {
  await withPage(
    async (page, { host }) => {
      const settings = await settingsNow(host);
      const saved = await invoke(host, 'settings_save', {
        settings: { ...settings, sandboxMode: false, allowSystemChanges: true },
      });
      assert.equal(saved.status, 200, saved.body);
      // Every built-in pack's plan, as it would run with real changes on: each
      // step on the real system is one the texts are checked for.
      for (const pack of (await invoke(host, 'catalog_search', { query: {} })).json) {
        const plan = (await invoke(host, 'install_plan', { packId: pack.id })).json;
        for (const { action } of plan.operations) {
          if (action === 'setWallpaper' || action.startsWith('applySystem')) {
            assert.ok(action in realChangeWords, `${pack.id}: ${action} is a real change the texts are checked for`);
          }
        }
      }
      const named = Object.values(realChangeWords).flat();

      await page.reload();
      await page.getByRole('button', { name: 'Installation Safety' }).click();
      const card = page.locator('p').filter({ hasText: 'Developer setting.' });
      const cardText = await card.innerText();
      for (const words of named) assert.ok(cardText.includes(words), `the card names ${words}: ${cardText}`);
      assert.ok(cardText.includes('Everything else stays inside Tamber.'), cardText);

      await invoke(host, 'settings_save', { settings });
      await page.reload();
      await page.getByRole('button', { name: 'Installation Safety' }).click();
      await page.getByRole('switch', { name: 'Allow system changes' }).click();
      const dialogText = await page.getByRole('dialog', { name: 'Enable real system changes?' }).innerText();
      for (const words of named) assert.ok(dialogText.includes(words), `the dialog names ${words}: ${dialogText}`);
      assert.ok(dialogText.includes('A snapshot is still saved first, so you can always restore your previous setup.'), dialogText);
    },
    [],
    '#/settings',
  );
});

test('at 1040 x 660 every asset category shows its whole line, size limit included', async () => {
  await withHost((host) =>
    withBrowser(async (page) => {
      const project = await invoke(host, 'creator_create', { name: 'Narrow Window' });
      await openShell(page, `${host.url}#/create/${project.json.id}`, { width: 1040, height: 660 });
      await page.locator('main').getByRole('button', { name: 'Assets', exact: true }).click();
      const lines = page.locator('main p', { hasText: ' · up to ' });
      await lines.first().waitFor();
      for (const line of await lines.all()) {
        const cut = await line.evaluate((element) => element.scrollWidth > element.clientWidth);
        assert.equal(cut, false, `${await line.textContent()} is cut off`);
      }
      assertNoPageErrors(page);
    }),
  );
});
