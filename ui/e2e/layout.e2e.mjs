// Layout at the window's minimum size (1040 x 660) against the real program:
// the longest name a pack may have, without a space to break at, keeps every
// page inside the window with its actions in view; the sliders show keyboard
// focus; the preview's "Simulation" label leaves every widget uncovered, and
// its tabs stay where they are while they are chosen; danger toasts leave
// every control of a dialog uncovered. The same window zoomed to 200% keeps
// the preview's scene and Search usable, and with toasts up every control of
// a dialog within the wheel's reach under its title and Close; zoomed to 150%
// and 200% it keeps a pack page with a long creator name inside it.
// Screenshots go to ui/e2e/artifacts.

import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { assertInView, dialogGone, dialogSettled, failCommand, settled } from './a11y-support.mjs';
import { invoke, test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, brokenImports, openShell, raiseDangerToasts, screenshot, withScriptedShell } from './shell-support.mjs';

const smallest = { width: 1040, height: 660 };

// 80 letters, the most a pack's name may hold, and nowhere to wrap.
const longName = 'Midnight'.repeat(10);
const otherLongName = 'Daybreak'.repeat(10);

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

/** Waits until the routed page has drawn (no spinner or skeleton left in main). */
async function routeDrawn(page) {
  await page.waitForFunction(
    () => !document.querySelector('main [role="status"][aria-label="Loading"], main .lmk-skeleton, main .animate-spin'),
  );
}

/**
 * Fails when the window or the page's scrolling area scrolls sideways, or when
 * a text holding `name` reaches past the window's left or right edge. A text
 * cut with an ellipsis is judged by its box, and must still hold the whole name.
 */
async function assertFitsWindow(page, name, where) {
  const seen = await page.evaluate((name) => {
    const width = document.documentElement.clientWidth;
    const scrollers = [document.documentElement, document.querySelector('main')].filter(Boolean);
    const sideways = scrollers
      .filter((element) => element.scrollWidth > element.clientWidth + 1)
      .map((element) => `${element.tagName} ${element.scrollWidth} > ${element.clientWidth}`);
    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!node.textContent.includes(name)) continue;
      const element = node.parentElement;
      const style = getComputedStyle(element);
      if (style.visibility === 'hidden' || element.closest('[aria-hidden="true"]')) continue;
      const cut = style.textOverflow === 'ellipsis' && style.overflowX !== 'visible';
      let boxes;
      if (cut) {
        boxes = [element.getBoundingClientRect()];
      } else {
        const range = document.createRange();
        range.selectNodeContents(node);
        boxes = [...range.getClientRects()];
      }
      const left = Math.min(...boxes.map((box) => box.left));
      const right = Math.max(...boxes.map((box) => box.right));
      texts.push({ tag: element.tagName, left: Math.round(left), right: Math.round(right) });
    }
    return { width, sideways, texts };
  }, name);
  assert.deepEqual(seen.sideways, [], `${where}: scrolls sideways`);
  assert.ok(seen.texts.length > 0, `${where}: the name is shown`);
  for (const text of seen.texts) {
    assert.ok(text.left >= 0 && text.right <= seen.width, `${where}: a ${text.tag} with the name runs past the window: ${JSON.stringify(text)} in ${seen.width}`);
  }
}

/**
 * Fails when the open dialog, or any box in it that scrolls, is wider inside
 * than it is drawn (a list with its own scrolling hides that from the window).
 */
async function assertDialogNotSideways(page, where) {
  const sideways = await page.getByRole('dialog').evaluate((dialog) =>
    [dialog, ...dialog.querySelectorAll('*')]
      .filter((element) => element === dialog || ['auto', 'scroll'].includes(getComputedStyle(element).overflowX))
      .filter((element) => element.scrollWidth > element.clientWidth)
      .map((element) => `${element.tagName} ${element.getAttribute('aria-label') ?? element.className} ${element.scrollWidth} > ${element.clientWidth}`),
  );
  assert.deepEqual(sideways, [], `${where}: scrolls sideways`);
}

/** Fails unless the element's box lies inside the window. */
async function assertInWindow(locator, what) {
  const box = await locator.boundingBox();
  const { width, height } = locator.page().viewportSize();
  assert.ok(box && box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height, `${what} is outside the window: ${JSON.stringify(box)}`);
}

test('at 1040 x 660 an 80-letter name without a space keeps every page inside the window', async () => {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'tamber-e2e-layout-'));
  const archive = path.join(folder, 'long-name.lumekit');
  const script = path.join(folder, 'dialogs.jsonl');
  // The project's export, then the page's import.
  await writeFile(script, [{ answer: 'path', path: archive }, { answer: 'path', path: archive }].map((a) => `${JSON.stringify(a)}\n`).join(''));
  try {
    await withHost(
      (host) =>
        withBrowser(async (page) => {
          const project = await ok(host, 'creator_create', { name: longName });
          const packId = project.manifest.id;
          await openShell(page, `${host.url}#/pack/${encodeURIComponent(packId)}`, smallest);
          await routeDrawn(page);
          await page.getByRole('heading', { name: longName }).waitFor();
          await page.waitForTimeout(400);
          await screenshot(page, 'long-name-pack-1040x660.png');
          await assertFitsWindow(page, longName, 'the Pack page');
          await assertInView(page.getByRole('button', { name: 'Favourite' }), 'Favourite');
          for (const opener of await page.getByRole('button', { name: 'Interactive preview' }).all()) {
            await assertInView(opener, 'Interactive preview');
          }
          const apply = page.getByRole('button', { name: 'Preview & apply' });
          await assertInView(apply, 'Preview & apply');
          await apply.click();
          await dialogSettled(page, `Apply ${longName}`);
          await assertFitsWindow(page, longName, 'the install dialog');
          await assertDialogNotSideways(page, 'the install dialog');
          await assertInView(page.getByRole('dialog').getByRole('button', { name: 'Close' }), "the install dialog's close button");
          const simulate = page.getByRole('button', { name: 'Simulate apply' });
          await assertInView(simulate, 'Simulate apply');
          await simulate.click();
          await dialogSettled(page, 'Applied successfully');
          await assertFitsWindow(page, longName, 'the install done step');
          await page.getByRole('button', { name: 'Done' }).click();
          await page.getByRole('button', { name: 'Reapply' }).waitFor();

          await page.goto(`${host.url}#/installed`);
          await routeDrawn(page);
          await page.getByTestId('active-pack').getByRole('heading', { name: longName }).waitFor();
          await page.waitForTimeout(400);
          await screenshot(page, 'long-name-installed-1040x660.png');
          await assertFitsWindow(page, longName, 'the Installed page');
          for (const name of ['Restore Previous Setup', 'Reapply', 'Open snapshot', 'Uninstall']) {
            await page.getByRole('button', { name, exact: true }).scrollIntoViewIfNeeded();
            await assertInView(page.getByRole('button', { name, exact: true }), name);
          }

          await page.goto(`${host.url}#/create/${encodeURIComponent(project.id)}`);
          await routeDrawn(page);
          await page.getByRole('heading', { name: longName }).waitFor();
          await screenshot(page, 'long-name-creator-1040x660.png');
          await assertFitsWindow(page, longName, 'the creator editor');
          // Disabled, so it takes no pointer: only its place is checked.
          await assertInWindow(page.getByRole('button', { name: 'Saved', exact: true }), 'Saved');

          // A second pack of such a name, made and exported here, comes back in through Import Pack.
          const other = await ok(host, 'creator_create', { name: otherLongName });
          await ok(host, 'creator_export', { projectId: other.id });
          await ok(host, 'creator_delete', { projectId: other.id });
          await page.getByRole('button', { name: 'Import Pack' }).click();
          const toast = page.getByRole('status').filter({ hasText: otherLongName });
          await toast.waitFor();
          await page.getByRole('heading', { name: otherLongName }).waitFor();
          await routeDrawn(page);
          await page.waitForTimeout(400);
          await screenshot(page, 'long-name-import-1040x660.png');
          await assertFitsWindow(page, otherLongName, 'the imported pack with its toast');
          await assertInView(toast.getByRole('button', { name: 'Dismiss' }), "the toast's Dismiss button");
          assertNoPageErrors(page);
        }),
      { env: { TAMBER_DIALOG_SCRIPT: script } },
    );
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});

test('at 1040 x 660 the install plan wraps an 80-letter name of the widest letters', async () => {
  // Wide enough that the step naming it cannot stay on one line of the list.
  const wideName = 'W'.repeat(80);
  await withHost((host) =>
    withBrowser(async (page) => {
      const project = await ok(host, 'creator_create', { name: wideName });
      await openShell(page, `${host.url}#/pack/${encodeURIComponent(project.manifest.id)}`, smallest);
      await routeDrawn(page);
      await page.getByRole('button', { name: 'Preview & apply' }).click();
      await dialogSettled(page, `Apply ${wideName}`);
      await page.getByRole('list', { name: 'Planned steps' }).getByText(`Replaces your desktop wallpaper with "${wideName}".`).waitFor();
      await screenshot(page, 'long-name-install-plan-1040x660.png');
      await assertDialogNotSideways(page, 'the install plan');
      await assertFitsWindow(page, wideName, 'the install plan');
      assertNoPageErrors(page);
    }),
  );
});

/** The outline and shadow the slider draws now (an outline of style none draws nothing, whatever its width and colour). */
const ring = (slider) =>
  slider.evaluate((element) => {
    const style = getComputedStyle(element);
    const outline = style.outlineStyle === 'none' ? 'none' : `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`;
    return `${outline} | ${style.boxShadow}`;
  });

/** A picture of the slider with a margin around it, where a ring would be drawn. */
async function picture(page, slider) {
  const box = await slider.boundingBox();
  const margin = 6;
  return page.screenshot({
    clip: { x: box.x - margin, y: box.y - margin, width: box.width + 2 * margin, height: box.height + 2 * margin },
  });
}

/** Moves focus onto the slider by the keyboard: away with Shift+Tab, back with Tab. */
async function tabOnto(page, slider) {
  await slider.focus();
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Tab');
  assert.ok(await slider.evaluate((element) => element === document.activeElement), 'Tab reached the slider');
}

test('the settings sliders show a focus ring when the keyboard reaches them', async () => {
  await withHost((host) =>
    withBrowser(async (page) => {
      await openShell(page, `${host.url}#/settings`, smallest);
      const sections = page.getByRole('group', { name: 'Settings sections' });
      for (const [section, name] of [
        ['Appearance', 'UI scale'],
        ['Snapshots', 'Keep at most'],
      ]) {
        await sections.getByRole('button', { name: section, exact: true }).click();
        const slider = page.getByRole('slider', { name });
        await slider.waitFor();
        const unfocused = { ring: await ring(slider), picture: await picture(page, slider) };
        await tabOnto(page, slider);
        const focused = { ring: await ring(slider), picture: await picture(page, slider) };
        assert.notEqual(focused.ring, unfocused.ring, `the ${name} slider draws no ring with keyboard focus`);
        assert.ok(!focused.picture.equals(unfocused.picture), `the ${name} slider looks the same with keyboard focus`);
        assert.ok(await slider.evaluate((element) => element.matches(':focus-visible')), `${name} has visible focus`);
        await screenshot(page, `slider-focus-${section.toLowerCase()}-1040x660.png`);
      }
      assertNoPageErrors(page);
    }),
  );
});

/** The boxes of the "Simulation" label and of every widget in the open preview. */
const sceneBoxes = (dialog) =>
  dialog.evaluate((element) => {
    const box = (node) => {
      const { left, top, right, bottom } = node.getBoundingClientRect();
      return { left, top, right, bottom };
    };
    const label = [...element.querySelectorAll('*')].find(
      (node) => node.children.length === 0 && node.textContent.trim().toLowerCase() === 'simulation',
    );
    return {
      label: label ? box(label) : null,
      widgets: [...element.querySelectorAll('[data-widget]')].map((node) => ({ id: node.dataset.widget, ...box(node) })),
    };
  });

/** Waits until the dialog's panel has ended its entrance. */
const panelStill = (page) =>
  page.waitForFunction(() => {
    const panel = document.querySelector('[role="dialog"]');
    const style = panel && getComputedStyle(panel);
    return style?.opacity === '1' && (style.transform === 'none' || style.transform === 'matrix(1, 0, 0, 1, 0, 0)');
  });

/**
 * Opens the preview of `packName` from its page, shown already, and answers
 * the dialog once its panel stands still. Not dialogSettled: some packs'
 * widgets move for as long as they are shown.
 */
async function openPreview(page, packName) {
  await page.getByRole('button', { name: 'Interactive preview' }).first().click();
  const dialog = page.getByRole('dialog', { name: `Preview — ${packName}` });
  await dialog.waitFor();
  await panelStill(page);
  return dialog;
}

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/** Lets the page draw twice, so whatever follows a change of focus has happened. */
const afterTwoFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

test('at 1040 x 660 the preview\'s "Simulation" label covers no widget of any built-in pack', async () => {
  await withHost((host) =>
    withBrowser(async (page) => {
      const packs = (await ok(host, 'catalog_search', { query: {} })).filter((pack) => pack.origin === 'bundled');
      assert.ok(packs.length > 0, 'the catalogue has built-in packs');
      await openShell(page, host.url, smallest);
      let widgetsSeen = 0;
      for (const pack of packs) {
        const preview = await ok(host, 'preview_build', { packId: pack.id });
        await page.goto(`${host.url}#/pack/${encodeURIComponent(pack.id)}`);
        await routeDrawn(page);
        const dialog = await openPreview(page, pack.name);
        for (const tab of ['Full desktop', 'Widgets']) {
          await dialog.getByRole('tab', { name: tab }).click();
          await page
            .waitForFunction(
              (count) => document.querySelectorAll('[role="dialog"] [data-widget]').length === count,
              preview.widgets.length,
              { timeout: 10000 },
            )
            .catch(async () => {
              const drawn = await dialog.locator('[data-widget]').count();
              assert.fail(`${pack.name} › ${tab}: ${drawn} of ${preview.widgets.length} widgets drawn`);
            });
          const { label, widgets } = await sceneBoxes(dialog);
          assert.ok(label, `${pack.name}: the preview shows its "Simulation" label`);
          for (const widget of widgets) {
            assert.ok(!overlap(label, widget), `${pack.name} › ${tab}: the label ${JSON.stringify(label)} covers ${JSON.stringify(widget)}`);
          }
          await assertInView(dialog.getByText('Simulation', { exact: true }), `${pack.name}: the "Simulation" label`);
          widgetsSeen += widgets.length;
        }
        if (pack.id === 'orbital-night') await screenshot(page, 'preview-label-1040x660.png');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.querySelector('[role="dialog"]'));
      }
      assert.ok(widgetsSeen > 0, 'some built-in pack has widgets');
      assertNoPageErrors(page);
    }),
  );
});

// 1040 x 660 zoomed to 200%: half as many CSS pixels, each drawn twice as large.
const zoomed = { width: 520, height: 330 };

// 64 letters, the most a tag may hold, and nowhere to wrap.
const longTag = 'moonwave'.repeat(8);

/** Runs `body(page, host)` in a window of 1040 x 660 at 200% zoom. */
const withZoomedPage = (body) =>
  withHost((host) =>
    withBrowser(
      async (page) => {
        await body(page, host);
        assertNoPageErrors(page);
      },
      { viewport: zoomed, deviceScaleFactor: 2 },
    ),
  );

test('at 1040 x 660 zoomed to 200% the preview keeps a scene of a usable size', async () => {
  await withZoomedPage(async (page, host) => {
    await openShell(page, `${host.url}#/pack/orbital-night`, zoomed);
    await routeDrawn(page);
    const dialog = await openPreview(page, 'Orbital Night');
    const scene = dialog.locator('[data-scene]');
    await scene.scrollIntoViewIfNeeded();
    const box = await scene.boundingBox();
    assert.ok(box.width >= 200, `the scene is ${box.width} px wide`);
    assert.ok(Math.abs(box.height - (box.width * 9) / 16) < 2, `the scene keeps 16:9: ${JSON.stringify(box)}`);
    // The dialog scrolls to it, whole.
    await assertInView(scene, 'the scene');
    await assertDialogNotSideways(page, 'the preview');
    await screenshot(page, 'preview-200-percent.png');
  });
});

test('at 1040 x 660 zoomed to 200% a 64-letter tag keeps Search inside the window', async () => {
  await withZoomedPage(async (page, host) => {
    // A created pack files its tags as its categories, which Search offers as chips.
    const project = await ok(host, 'creator_create', { name: 'Long Tag' });
    await ok(host, 'creator_save', { projectId: project.id, manifest: { ...project.manifest, tags: [longTag] } });
    await openShell(page, `${host.url}#/search`, zoomed);
    const label = longTag.charAt(0).toUpperCase() + longTag.slice(1);
    // The chip's name holds the whole tag even where the chip shows less of it.
    const chip = page.getByRole('button', { name: label, exact: true });
    await chip.waitFor();
    await routeDrawn(page);
    await screenshot(page, 'search-long-tag-200-percent.png');
    await assertFitsWindow(page, label, 'Search with a 64-letter tag');
    await chip.click();
    await page.getByText('1 pack', { exact: true }).waitFor();
    await assertFitsWindow(page, label, 'Search with the 64-letter tag chosen');
  });
});

/** Fails when the window, the header or the page's scrolling area scrolls sideways. */
async function assertNotSideways(page, where) {
  const sideways = await page.evaluate(() =>
    [document.documentElement, document.querySelector('header'), document.querySelector('main')]
      .filter((element) => element && element.scrollWidth > element.clientWidth + 1)
      .map((element) => `${element.tagName} ${element.scrollWidth} > ${element.clientWidth}`),
  );
  assert.deepEqual(sideways, [], `${where}: scrolls sideways`);
}

// The window's minimum size at 150% and at 200% zoom: fewer CSS pixels, each drawn larger.
const zoomLevels = [
  { zoom: '150%', viewport: { width: 693, height: 440 }, deviceScaleFactor: 1.5 },
  { zoom: '200%', viewport: zoomed, deviceScaleFactor: 2 },
];

// Each section of Settings, and a control whose arrival shows that its content is drawn.
const settingsContent = [
  ['General', 'switch', 'Confirm before applying a pack'],
  ['Appearance', 'slider', 'UI scale'],
  ['Installation Safety', 'switch', 'Allow system changes'],
  ['Snapshots', 'button', 'Delete snapshot'],
  ['Storage', 'button', 'Clear'],
  ['Downloads', 'button', 'Open'],
  ['Marketplace', 'combobox', 'Default sort'],
  ['Developer', 'button', 'Export'],
  ['About', 'button', /^Open /],
];

/**
 * Scrolls each control of the shown section into view in turn and answers
 * those that are not hit at their centre (something else is drawn over them),
 * and each place where the list of sections and the section overlap.
 */
const coveredControls = (list) =>
  list.evaluate((list) => {
    const content = list.nextElementSibling;
    const box = (element) => element.getBoundingClientRect();
    const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    const name = (element) => element.getAttribute('aria-label') ?? element.textContent.trim();
    const faults = [];
    for (const control of content.querySelectorAll('button, input, select, textarea, a[href]')) {
      control.scrollIntoView({ block: 'nearest' });
      const { left, top, width, height } = box(control);
      const hit = document.elementFromPoint(left + width / 2, top + height / 2);
      if (!hit || !(hit === control || control.contains(hit))) {
        faults.push(`"${name(control)}" is under ${hit ? `"${name(hit).slice(0, 40)}"` : 'nothing'}`);
      }
      if (overlap(box(list), box(content))) faults.push(`the list overlaps the section at "${name(control)}"`);
    }
    return faults;
  });

test('Settings at 150% and 200% zoom: every control is hit where it is drawn, and a focused section stays in view', async () => {
  for (const { zoom, viewport, deviceScaleFactor } of zoomLevels) {
    await withHost((host) =>
      withBrowser(
        async (page) => {
          // A snapshot to list: an install saves one first.
          await ok(host, 'install_apply', { packId: 'orbital-night' });
          await openShell(page, `${host.url}#/settings`, viewport);
          const list = page.getByRole('group', { name: 'Settings sections' });
          for (const [section, role, name] of settingsContent) {
            await list.getByRole('button', { name: section, exact: true }).click();
            await page.locator('main').getByRole(role, { name, exact: true }).first().waitFor();
            await routeDrawn(page);
            assert.deepEqual(await coveredControls(list), [], `${zoom} › ${section}`);
            if (section === 'Snapshots') await screenshot(page, `settings-snapshots-${zoom.replace('%', '-percent')}.png`);
          }
          // From the end of a long section, each entry taken by the keyboard comes into view.
          await page.locator('main').evaluate((main) => main.scrollTo(0, main.scrollHeight));
          for (const [section] of settingsContent) {
            const entry = list.getByRole('button', { name: section, exact: true });
            await entry.focus();
            await assertInView(entry, `${zoom} › the focused entry "${section}"`);
          }
        },
        { viewport, deviceScaleFactor },
      ),
    );
  }
});

test('an 80-letter name of the widest letters in the installation log wraps at 1040 x 660 and at 200% zoom', async () => {
  const wideName = 'W'.repeat(80);
  for (const { zoom, viewport, deviceScaleFactor } of [{ zoom: '100%', viewport: smallest, deviceScaleFactor: 1 }, zoomLevels[1]]) {
    await withHost((host) =>
      withBrowser(
        async (page) => {
          const project = await ok(host, 'creator_create', { name: wideName });
          await ok(host, 'install_apply', { packId: project.manifest.id });
          await openShell(page, `${host.url}#/installed`, viewport);
          await page.getByTestId('history-row').first().click();
          await dialogSettled(page, `${wideName} — installation log`);
          await screenshot(page, `installation-log-${zoom.replace('%', '-percent')}.png`);
          await assertDialogNotSideways(page, `${zoom} › the installation log`);
          await assertFitsWindow(page, wideName, `${zoom} › the installation log`);
          assertNoPageErrors(page);
        },
        { viewport, deviceScaleFactor },
      ),
    );
  }
});

test('at 1040 x 660 zoomed to 200% a 64-letter tag keeps the creator editor inside the window', async () => {
  await withZoomedPage(async (page, host) => {
    const project = await ok(host, 'creator_create', { name: 'Long Tag' });
    await ok(host, 'creator_save', { projectId: project.id, manifest: { ...project.manifest, tags: [longTag] } });
    await openShell(page, `${host.url}#/create/${encodeURIComponent(project.id)}`, zoomed);
    await page.getByTestId('tag-badges').getByText(longTag).waitFor();
    await routeDrawn(page);
    await screenshot(page, 'creator-long-tag-200-percent.png');
    await assertFitsWindow(page, longTag, 'the creator editor with a 64-letter tag');
  });
});

test('at 1040 x 660 zoomed to 200% with the sidebar expanded, the header and every page stay inside the window', async () => {
  await withZoomedPage(async (page, host) => {
    const project = await ok(host, 'creator_create', { name: 'Narrow Column' });
    await openShell(page, `${host.url}#/library`, zoomed);
    await page.getByRole('button', { name: 'Expand' }).click();
    await page.waitForFunction(() => document.querySelector('aside').getBoundingClientRect().width === 232);
    await routeDrawn(page);
    await screenshot(page, 'library-expanded-sidebar-200-percent.png');
    for (const name of ['Import Pack', 'Safe Simulation']) {
      await assertInView(page.locator('header').getByRole('button', { name }), `the header's ${name}`);
    }
    const routes = [
      '#/library',
      '#/',
      '#/search?q=night',
      '#/pack/orbital-night',
      `#/pack/${encodeURIComponent(project.manifest.id)}`,
      '#/installed',
      '#/create',
      `#/create/${encodeURIComponent(project.id)}`,
      '#/settings',
    ];
    for (const hash of routes) {
      await page.goto(`${host.url}${hash}`);
      // The shell stays, so the sidebar stays expanded; two frames let the new page mount.
      await afterTwoFrames(page);
      await routeDrawn(page);
      await assertNotSideways(page, `${hash} with the sidebar expanded`);
    }
  });
});

/**
 * Fails when `element` is drawn nowhere: neither at its centre nor at any
 * other point of a 5 x 5 grid over its box inside the window is it on top.
 */
const assertNotHidden = async (page, what) => {
  const seen = await page.evaluate(() => {
    const element = document.activeElement;
    const box = element.getBoundingClientRect();
    const points = [];
    for (let i = 0; i < 5; i += 1) {
      for (let j = 0; j < 5; j += 1) {
        points.push([box.left + ((i + 0.5) * box.width) / 5, box.top + ((j + 0.5) * box.height) / 5]);
      }
    }
    const shown = points.some(([x, y]) => {
      if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return false;
      const hit = document.elementFromPoint(x, y);
      return hit !== null && (hit === element || element.contains(hit));
    });
    return { shown, box: { top: Math.round(box.top), bottom: Math.round(box.bottom) } };
  });
  assert.ok(seen.shown, `${what} is entirely hidden: ${JSON.stringify(seen.box)}`);
};

test('at 1040 x 660 zoomed to 200% tabbing through a pack page never leaves the focused control under a toast', async () => {
  await withZoomedPage(async (page, host) => {
    const project = await ok(host, 'creator_create', { name: 'Toast Corner' });
    await openShell(page, `${host.url}#/pack/${encodeURIComponent(project.manifest.id)}`, zoomed);
    await routeDrawn(page);
    // A danger toast stays until it is dismissed.
    await failCommand(page, 'pack_export', {
      code: 'filesystem',
      message: 'The export could not be written to that folder.',
      hint: 'Choose a folder on this PC that you can write to.',
    });
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    await page.getByRole('alert').filter({ hasText: 'Export failed' }).waitFor();
    await settled(page);
    await page.getByRole('textbox', { name: 'Search packs' }).focus();
    const reached = new Set();
    for (let press = 0; press < 80; press += 1) {
      await page.keyboard.press('Tab');
      const name = await page.evaluate(() => {
        const active = document.activeElement;
        if (!active || active === document.body || active.closest('[role="alert"]')) return null;
        return active.getAttribute('aria-label') ?? active.textContent.trim();
      });
      if (name === null) break;
      await afterTwoFrames(page);
      reached.add(name);
      await assertNotHidden(page, `the focused "${name}"`);
    }
    await screenshot(page, 'toast-and-focus-200-percent.png');
    for (const name of ['Export', 'Remove']) assert.ok(reached.has(name), `Tab reached ${name}: ${[...reached].join(', ')}`);
  });
});

/** `length` characters of words and spaces, ending on a letter. */
const wordsOf = (length) => 'Maximiliane Rosenkavalier '.repeat(4).slice(0, length - 1).trimEnd().padEnd(length - 1, 'x') + 'n';

test('a creator name of up to 80 characters with spaces keeps the Pack page inside the window at 150% and 200% zoom', async () => {
  // 80 is the most an author's name may hold.
  const names = [wordsOf(49), wordsOf(72), wordsOf(80)];
  for (const { zoom, viewport, deviceScaleFactor } of zoomLevels) {
    await withHost((host) =>
      withBrowser(
        async (page) => {
          const project = await ok(host, 'creator_create', { name: 'Long Creator' });
          for (const name of names) {
            await ok(host, 'creator_save', {
              projectId: project.id,
              manifest: { ...project.manifest, author: { ...project.manifest.author, name } },
            });
            // A fresh document each time: the same address again would keep the page shown.
            await page.goto('about:blank');
            await openShell(page, `${host.url}#/pack/${encodeURIComponent(project.manifest.id)}`, viewport);
            await routeDrawn(page);
            await page.getByText(name, { exact: true }).waitFor();
            const where = `${zoom} › a creator name of ${name.length} characters`;
            await screenshot(page, `long-creator-${name.length}-${zoom.replace('%', '-percent')}.png`);
            await assertFitsWindow(page, name, where);
          }
          assertNoPageErrors(page);
        },
        { viewport, deviceScaleFactor },
      ),
    );
  }
});

/**
 * Fails unless every control of the open dialog, once scrolled into view
 * inside it, lies clear of the toasts and is hit at its centre; and unless
 * each toast can still be read and dismissed: brought into view in its stack,
 * its title lies in the window and its Dismiss is hit at its centre.
 */
async function assertDialogClearOfToasts(page, toasts, where) {
  const faults = await page.getByRole('dialog').evaluate((dialog, count) => {
    const faults = [];
    const alerts = [...document.querySelectorAll('[role="alert"]')];
    if (alerts.length !== count) faults.push(`${alerts.length} toasts up, not ${count}`);
    const name = (element) => element.getAttribute('aria-label') ?? element.textContent.trim().slice(0, 30);
    const hits = (element) => {
      const box = element.getBoundingClientRect();
      const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return hit !== null && (hit === element || element.contains(hit));
    };
    // The part of each toast that is drawn: the stack may scroll.
    const shown = (toast) => {
      const box = toast.getBoundingClientRect();
      const frame = toast.parentElement.getBoundingClientRect();
      return {
        left: Math.max(box.left, frame.left),
        right: Math.min(box.right, frame.right),
        top: Math.max(box.top, frame.top),
        bottom: Math.min(box.bottom, frame.bottom),
      };
    };
    const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    const controls = [...dialog.querySelectorAll('button, input, select, textarea, a[href]')].filter((c) => c.checkVisibility());
    if (controls.length === 0) faults.push('the dialog has no control');
    for (const control of controls) {
      control.scrollIntoView({ block: 'nearest' });
      const box = control.getBoundingClientRect();
      for (const toast of alerts) {
        if (overlap(box, shown(toast))) faults.push(`"${name(control)}" lies under the toast "${toast.textContent.slice(0, 30)}"`);
      }
      // A disabled control takes no pointer: only its place is checked.
      if (!control.disabled && !hits(control)) faults.push(`a click on "${name(control)}" does not reach it`);
    }
    for (const toast of alerts) {
      toast.scrollIntoView({ block: 'nearest' });
      const title = toast.querySelector('p').getBoundingClientRect();
      if (title.top < 0 || title.bottom > innerHeight || title.left < 0 || title.right > innerWidth) faults.push(`the title of "${toast.textContent.slice(0, 30)}" is out of the window`);
      if (!hits(toast.querySelector('button[aria-label="Dismiss"]'))) faults.push(`the Dismiss of "${toast.textContent.slice(0, 30)}" cannot be clicked`);
    }
    return faults;
  }, toasts);
  assert.deepEqual(faults, [], where);
}

// The dialogs of the pages, each opened by the keyboard from the page at `hash`.
const toastedDialogs = [
  { name: (pack) => `Apply ${pack}`, hash: (packId) => `#/pack/${encodeURIComponent(packId)}`, opener: 'Preview & apply' },
  { name: (pack) => `Remove ${pack}?`, hash: (packId) => `#/pack/${encodeURIComponent(packId)}`, opener: 'Remove' },
  { name: () => 'Rename snapshot', hash: () => '#/settings', section: 'Snapshots', opener: 'Rename' },
  { name: () => 'New pack', hash: () => '#/create', opener: 'New pack' },
];

test('with danger toasts up, no control of a dialog lies under them, at 1040 x 660 and zoomed to 200%', async () => {
  const sizes = [
    { zoom: '100%', window: smallest, context: {} },
    { zoom: '200%', window: zoomed, context: { deviceScaleFactor: 2 } },
  ];
  const packName = 'Toasted Dialogs';
  for (const { zoom, window, context } of sizes) {
    await withScriptedShell(
      async (page, host) => {
        const project = await ok(host, 'creator_create', { name: packName });
        // A snapshot to rename.
        await ok(host, 'install_apply', { packId: 'orbital-night' });
        for (const toasts of [1, 3]) {
          await raiseDangerToasts(page, toasts);
          for (const dialog of toastedDialogs) {
            await onPage(page, dialog.hash(project.manifest.id));
            if (dialog.section) await page.locator('main').getByRole('button', { name: dialog.section, exact: true }).click();
            const opener = page.locator('main').getByRole('button', { name: dialog.opener, exact: true }).first();
            await opener.focus();
            await opener.press('Enter');
            const name = dialog.name(packName);
            await dialogSettled(page, name);
            await screenshot(page, `toasts-${toasts}-${name.replace(/\W+/g, '-').toLowerCase()}-${zoom.replace('%', '-percent')}.png`);
            await assertDialogClearOfToasts(page, toasts, `${zoom} › ${toasts} toasts › ${name}`);
            await page.keyboard.press('Escape');
            await dialogGone(page);
          }
        }
        // A toast is dismissed with a click while a dialog is open, which stays.
        await page.getByRole('button', { name: 'New pack', exact: true }).press('Enter');
        await dialogSettled(page, 'New pack');
        const dismiss = page.getByRole('alert').first().getByRole('button', { name: 'Dismiss' });
        await dismiss.scrollIntoViewIfNeeded();
        await dismiss.click();
        await page.waitForFunction(() => document.querySelectorAll('[role="alert"]').length === 2);
        assert.ok(await page.getByRole('dialog', { name: 'New pack' }).isVisible(), `${zoom}: the dialog stays open`);
      },
      {
        window,
        context,
        dialogs: (folder) => brokenImports(folder, 3),
      },
    );
  }
});

/**
 * What the pointer can reach of the open dialog now: for each of its controls
 * (bar those of the preview's simulated desktop, a picture clipped by its
 * screen), whether a click at its centre lands on it, or for a disabled one,
 * which takes no pointer, whether nothing is drawn over its centre; and
 * whether the title and the Close button lie in the window, on top.
 */
const reachNow = (dialog) =>
  dialog.evaluate((dialog) => {
    const name = (element) => element.getAttribute('aria-label') ?? element.textContent.trim().slice(0, 30);
    const onTop = (element) => {
      const box = element.getBoundingClientRect();
      const x = box.left + box.width / 2;
      const y = box.top + box.height / 2;
      if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) return false;
      const hit = document.elementFromPoint(x, y);
      if (!hit) return false;
      return element.contains(hit) || (element.disabled && hit.contains(element) && dialog.contains(hit));
    };
    const inWindow = (element) => {
      const box = element.getBoundingClientRect();
      return box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth;
    };
    const controls = [...dialog.querySelectorAll('button, input, select, textarea, a[href]')].filter(
      (control) => control.checkVisibility({ visibilityProperty: true }) && !control.closest('[data-scene]'),
    );
    const header = [dialog.querySelector('h2'), dialog.querySelector('button[aria-label="Close"]')].filter(Boolean);
    return {
      controls: controls.map((control, index) => ({ key: `${index} ${name(control)}`, reached: onTop(control) })),
      header: header.map((element) => ({ name: name(element), shown: inWindow(element) && onTop(element) })),
    };
  });

/**
 * The dialog's outermost boxes that scroll, outside the simulated desktop,
 * each with a point inside it where the wheel reaches it (none when no part of
 * it is in the window).
 */
const wheelTargets = (dialog) =>
  dialog.evaluateHandle((dialog) => {
    const scrolls = (element) =>
      ['auto', 'scroll'].includes(getComputedStyle(element).overflowY) && element.scrollHeight > element.clientHeight + 1;
    const boxes = [...dialog.querySelectorAll('*')].filter((element) => scrolls(element) && !element.closest('[data-scene]'));
    return boxes
      .filter((box) => !boxes.some((other) => other !== box && other.contains(box)))
      .map((box) => {
        const { left, top, bottom } = box.getBoundingClientRect();
        const shownTop = Math.max(top, 0);
        const shownBottom = Math.min(bottom, innerHeight);
        // Near its left edge, in the padding, clear of any list inside that scrolls on its own.
        const point = shownBottom - shownTop >= 4 ? { x: left + 6, y: (shownTop + shownBottom) / 2 } : null;
        return { box, point };
      });
  });

/** Waits until `box` has stopped scrolling (the wheel may scroll smoothly). */
const scrollRests = (box) =>
  box.evaluate(
    (box) =>
      new Promise((done) => {
        let last = box.scrollTop;
        let still = 0;
        const frame = () => {
          still = box.scrollTop === last ? still + 1 : 0;
          last = box.scrollTop;
          if (still >= 4) done();
          else requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      }),
  );

/**
 * Fails unless every control of the open dialog can be reached with the
 * mouse: it is hit at its centre as the dialog is, or after turns of the wheel
 * over a box of the dialog that scrolls (up to its top, then down to its end),
 * never brought into view by a script. Throughout, the title and the Close
 * button stay in the window and on top.
 */
async function assertReachableByWheel(page, where) {
  const dialog = page.getByRole('dialog');
  const reached = new Set();
  const faults = new Set();
  let keys = [];
  const look = async (when) => {
    const seen = await reachNow(dialog);
    keys = seen.controls.map((control) => control.key);
    for (const control of seen.controls) if (control.reached) reached.add(control.key);
    for (const part of seen.header) if (!part.shown) faults.add(`"${part.name}" is hidden ${when}`);
  };
  await look('as the dialog opened');
  const targets = await wheelTargets(dialog);
  for (const target of await targets.getProperties().then((list) => [...list.values()])) {
    const box = await target.getProperty('box');
    const point = await (await target.getProperty('point')).jsonValue();
    if (!point) continue;
    await page.mouse.move(point.x, point.y);
    for (const deltaY of [-80, 80]) {
      for (let turn = 0; turn < 30; turn += 1) {
        const before = await box.evaluate((element) => element.scrollTop);
        await page.mouse.wheel(0, deltaY);
        await scrollRests(box);
        await look(`after the wheel turned ${deltaY > 0 ? 'down' : 'up'}`);
        if ((await box.evaluate((element) => element.scrollTop)) === before) break;
      }
    }
  }
  for (const key of keys) if (!reached.has(key)) faults.add(`"${key.replace(/^\d+ /, '')}" cannot be reached with the mouse`);
  assert.deepEqual([...faults], [], where);
}

// The steps of the install dialog and every other dialog a press opens, each
// from the page it belongs to. `open` leaves the dialog named `name` open;
// Escape closes it, unless it `stays` for the next step or has its own `close`.
const wheeledDialogs = [
  {
    what: 'the install plan',
    name: (pack) => `Apply ${pack}`,
    open: async (page, { hash }) => {
      await onPage(page, hash);
      await press(page.locator('main').getByRole('button', { name: /^(Preview & apply|Reapply)$/ }).first());
    },
    stays: true,
  },
  {
    what: 'the install done step',
    name: () => 'Applied successfully',
    open: async (page) => press(page.getByRole('button', { name: 'Simulate apply' })),
    stays: true,
  },
  {
    what: 'the install done step with its changes shown',
    name: () => 'Applied successfully',
    open: async (page) => {
      await press(page.getByRole('button', { name: 'View changes' }));
      await page.getByRole('region', { name: 'Changes made' }).waitFor();
    },
    close: async (page) => press(page.getByRole('button', { name: 'Done' })),
  },
  {
    what: 'the install failed step',
    name: (pack) => `Apply ${pack}`,
    open: async (page, { hash }) => {
      await onPage(page, hash);
      await press(page.locator('main').getByRole('button', { name: 'Reapply' }).first());
      await failCommand(page, 'install_apply', { code: 'platform', message: 'The wallpaper could not be set.', hint: 'Try again.' });
      await press(page.getByRole('button', { name: 'Simulate apply' }));
      await page.getByText('This pack was not applied').waitFor();
      await page.unroute('**/ipc/install_apply');
    },
  },
  {
    what: 'the preview',
    name: (pack) => `Preview — ${pack}`,
    open: async (page, { hash }) => {
      await onPage(page, hash);
      await press(page.locator('main').getByRole('button', { name: 'Interactive preview' }).first());
    },
  },
  {
    what: 'the confirmation of a removal',
    // Of a pack never applied: an applied one offers Uninstall instead.
    name: () => `Remove ${sparePack}?`,
    open: async (page, { spareHash }) => {
      await onPage(page, spareHash);
      await press(page.locator('main').getByRole('button', { name: 'Remove', exact: true }));
    },
  },
  {
    what: 'the rename of a snapshot',
    name: () => 'Rename snapshot',
    open: async (page) => {
      await onPage(page, '#/settings');
      await press(page.locator('main').getByRole('button', { name: 'Snapshots', exact: true }));
      await press(page.locator('main').getByRole('button', { name: 'Rename', exact: true }).first());
    },
  },
  {
    what: 'the confirmation of real system changes',
    name: () => 'Enable real system changes?',
    open: async (page) => {
      await onPage(page, '#/settings');
      await press(page.locator('main').getByRole('button', { name: 'Installation Safety', exact: true }));
      await press(page.getByRole('switch', { name: 'Allow system changes' }));
    },
  },
  {
    what: 'a new creator project',
    name: () => 'New pack',
    open: async (page) => {
      await onPage(page, '#/create');
      await press(page.locator('main').getByRole('button', { name: 'New pack', exact: true }).first());
    },
  },
  {
    what: 'an installation log',
    name: () => 'Orbital Night — installation log',
    open: async (page) => {
      await onPage(page, '#/installed');
      await press(page.getByTestId('history-row').filter({ hasText: 'Orbital Night' }));
    },
  },
];

/** Routes the shown page to `hash` and waits until it has drawn. */
async function onPage(page, hash) {
  await page.evaluate((hash) => {
    location.hash = hash;
  }, hash);
  await afterTwoFrames(page);
  await routeDrawn(page);
}

/** Presses a control with the keyboard, which reaches it wherever it lies. */
async function press(locator) {
  await locator.focus();
  await locator.press('Enter');
}

const sparePack = 'Spare Dialogs';

test('at 1040 x 660 zoomed to 200% with one and three danger toasts up, the wheel reaches every control of each dialog', async () => {
  const packName = 'Wheeled Dialogs';
  await withScriptedShell(
    async (page, host) => {
      const hashOf = async (name) => `#/pack/${encodeURIComponent((await ok(host, 'creator_create', { name })).manifest.id)}`;
      const context = { hash: await hashOf(packName), spareHash: await hashOf(sparePack) };
      // A snapshot to rename and an installation to read the log of.
      await ok(host, 'install_apply', { packId: 'orbital-night' });
      for (const toasts of [1, 3]) {
        await raiseDangerToasts(page, toasts);
        for (const dialog of wheeledDialogs) {
          const where = `${toasts} toasts › ${dialog.what}`;
          await dialog.open(page, context);
          await dialogSettled(page, dialog.name(packName));
          await screenshot(page, `wheel-${toasts}-toasts-${dialog.what.replace(/\W+/g, '-')}-200-percent.png`);
          await assertReachableByWheel(page, where);
          if (dialog.stays) continue;
          await (dialog.close ?? ((page) => page.keyboard.press('Escape')))(page);
          await dialogGone(page);
        }
      }
    },
    {
      window: zoomed,
      context: { deviceScaleFactor: 2 },
      dialogs: (folder) => brokenImports(folder, 3),
    },
  );
});

test('the preview keeps its size and its row of tabs in place while its tabs and proportions are chosen', async () => {
  await withHost((host) =>
    withBrowser(async (page) => {
      for (const size of [{ width: 1440, height: 900 }, smallest]) {
        const at = `${size.width}x${size.height}`;
        await openShell(page, `${host.url}#/pack/ocean-glass`, size);
        await routeDrawn(page);
        const dialog = await openPreview(page, 'Ocean Glass');
        const tabs = dialog.getByRole('tablist', { name: 'Preview' });
        const where = async () => {
          const [row, panel] = [await tabs.boundingBox(), await dialog.boundingBox()];
          const round = (box) => Object.fromEntries(Object.entries(box).map(([key, value]) => [key, Math.round(value)]));
          return { row: round(row), dialog: round(panel) };
        };
        const first = await where();
        const choices = [
          ...['Wallpaper', 'Icons', 'Widgets', 'Cursor', 'Sounds', 'Changes', 'Full desktop'].map((name) => tabs.getByRole('tab', { name })),
          dialog.getByRole('button', { name: '16:10', exact: true }),
          ...['Cursor', 'Changes', 'Widgets'].map((name) => tabs.getByRole('tab', { name })),
          dialog.getByRole('button', { name: '16:9', exact: true }),
        ];
        for (const [index, choice] of choices.entries()) {
          const name = await choice.textContent();
          await choice.click();
          await afterTwoFrames(page);
          await screenshot(page, `preview-choice-${index + 1}-${name.replace(/\W+/g, '-').toLowerCase()}-${at}.png`);
          assert.deepEqual(await where(), first, `${at} › after choosing ${name}`);
        }
        await page.keyboard.press('Escape');
        await dialogGone(page);
      }
      assertNoPageErrors(page);
    }),
  );
});
