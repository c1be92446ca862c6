// Messages that quote a 60-letter name or version without a space, against
// the real program at 1040 x 660 and zoomed to 200%: the install failure
// step's message, the creator's Compatibility issue and the Export tab's
// "Last exported as …" wrap inside their boxes, and nothing scrolls sideways.

import assert from 'node:assert/strict';
import path from 'node:path';

import { dialogSettled, failCommand } from './a11y-support.mjs';
import { invokeOk as ok, test } from './lib.mjs';
import { screenshot, withScriptedShell } from './shell-support.mjs';

const long = 'W'.repeat(60);

const sizes = [
  { zoom: '1040 x 660', window: { width: 1040, height: 660 }, context: {} },
  { zoom: '200%', window: { width: 520, height: 330 }, context: { deviceScaleFactor: 2 } },
];

async function routeDrawn(page) {
  await page.waitForFunction(
    () => !document.querySelector('main [role="status"][aria-label="Loading"], main .lmk-skeleton, main .animate-spin'),
  );
}

/**
 * The faults of the paragraph holding `text` as drawn: a line of it outside `box` (a
 * locator of the element that frames it) or the window, the window, the
 * content area or a dialog scrolling sideways, the text not wrapped.
 */
async function wrapFaults(text, box, where) {
  const seen = await box.evaluate((frame, text) => {
    const lines = [];
    const walker = document.createTreeWalker(frame, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.textContent.includes(text)) continue;
      // The whole of the element that holds it, which may set it among other texts.
      const range = document.createRange();
      range.selectNodeContents(node.parentElement);
      lines.push(...[...range.getClientRects()].map((line) => ({ left: Math.round(line.left), right: Math.round(line.right) })));
    }
    const edges = frame.getBoundingClientRect();
    const sideways = [document.documentElement, document.querySelector('main'), document.querySelector('[role="dialog"]')]
      .filter((element) => element && element.scrollWidth > element.clientWidth + 1)
      .map((element) => `${element.tagName} ${element.scrollWidth} > ${element.clientWidth}`);
    return { lines, frame: { left: Math.round(edges.left), right: Math.round(edges.right) }, width: innerWidth, sideways };
  }, text);
  const faults = seen.sideways.map((sideways) => `${where}: scrolls sideways, ${sideways}`);
  if (seen.lines.length < 2) faults.push(`${where}: the text is not shown wrapped: ${JSON.stringify(seen.lines)}`);
  for (const line of seen.lines) {
    if (line.left < Math.max(0, seen.frame.left) || line.right > Math.min(seen.width, seen.frame.right)) {
      faults.push(`${where}: a line runs out of its box: ${JSON.stringify({ line, frame: seen.frame, width: seen.width })}`);
    }
  }
  return faults;
}

for (const { zoom, window, context } of sizes) {
  test(`at ${zoom}, a 60-letter name or version wraps in the install failure, the Compatibility tab and the Export tab`, async () => {
    await withScriptedShell(
      async (page, host) => {
        const project = await ok(host, 'creator_create', { name: long });
        const at = zoom.replace(/\W+/g, '-');
        const faults = [];

        // The install failure step names the pack.
        await page.evaluate((hash) => {
          location.hash = hash;
        }, `#/pack/${encodeURIComponent(project.manifest.id)}`);
        await routeDrawn(page);
        const apply = page.locator('main').getByRole('button', { name: 'Preview & apply' });
        await apply.focus();
        await apply.press('Enter');
        await dialogSettled(page);
        const message = `${long} could not be applied because the wallpaper could not be set.`;
        await failCommand(page, 'install_apply', { code: 'platform', message, hint: `Try ${long} again.` });
        const simulate = page.getByRole('button', { name: 'Simulate apply' });
        await simulate.focus();
        await simulate.press('Enter');
        await page.getByText('This pack was not applied').waitFor();
        await dialogSettled(page);
        await screenshot(page, `long-install-failure-${at}.png`);
        faults.push(...(await wrapFaults('could not be applied', page.getByRole('dialog'), `${zoom} › the install failure's message`)));
        faults.push(...(await wrapFaults('again.', page.getByRole('dialog'), `${zoom} › the install failure's hint`)));
        await page.keyboard.press('Escape');
        await page.getByRole('dialog').waitFor({ state: 'detached' });

        // The Compatibility tab quotes the version; the Export tab the file's name.
        // Exported while it is valid.
        await ok(host, 'creator_export', { projectId: project.id });
        await ok(host, 'creator_save', { projectId: project.id, manifest: { ...project.manifest, version: `1.0.0-${long}` } });
        await page.evaluate((hash) => {
          location.hash = hash;
        }, `#/create/${encodeURIComponent(project.id)}`);
        await routeDrawn(page);
        await page.locator('main').getByRole('group', { name: 'Editor sections' }).getByRole('button', { name: 'Compatibility' }).click();
        const issue = page.locator('main').getByText("'version' must look like 1.0.0");
        await issue.waitFor();
        await screenshot(page, `long-compatibility-${at}.png`);
        const issueBox = issue.locator('xpath=ancestor::div[contains(@class, "border")][1]');
        faults.push(...(await wrapFaults('must look like', issueBox, `${zoom} › the Compatibility issue`)));

        await page.locator('main').getByRole('group', { name: 'Editor sections' }).getByRole('button', { name: 'Export' }).click();
        const last = page.locator('main').getByText('Last exported as');
        await last.waitFor();
        await screenshot(page, `long-export-${at}.png`);
        faults.push(...(await wrapFaults('Last exported as', last.locator('xpath=ancestor::div[contains(@class, "border")][1]'), `${zoom} › the Export tab`)));
        assert.deepEqual(faults, [], zoom);
      },
      {
        window,
        context,
        dialogs: async (folder) => [{ answer: 'path', path: path.join(folder, `${long}.lumekit`) }],
      },
    );
  });
}
