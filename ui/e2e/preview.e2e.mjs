// The preview dialog's simulated desktop against the real program, for every
// built-in pack: widgets stand at their anchors at 16:9 and 16:10 however often
// the proportion changes, and a dragged one stays inside the scene; the dialog
// opens with focus on itself, not in a field of the desktop; closing a
// simulated window by keyboard keeps focus in the scene; at 200% zoom Tab
// reaches every control of the scene without scrolling it, every icon drawn
// inside it, nor scrolls it to a control dragged past its edge. Screenshots go to ui/e2e/artifacts.

import assert from 'node:assert/strict';

import { invokeOk as ok, test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell, screenshot } from './shell-support.mjs';

/** The built-in packs with their previews. */
async function builtInPacks(host) {
  const packs = (await ok(host, 'catalog_search', { query: {} })).filter((pack) => pack.origin === 'bundled');
  assert.ok(packs.length > 0, 'the catalogue has built-in packs');
  return Promise.all(packs.map(async (pack) => ({ ...pack, preview: await ok(host, 'preview_build', { packId: pack.id }) })));
}

/** Runs `body(page, host)` on a fresh program in a window of `viewport`, `context` going to the browser. */
const withPreviewPage = (body, viewport, context = {}) =>
  withHost((host) =>
    withBrowser(
      async (page) => {
        await openShell(page, host.url, viewport);
        await body(page, host);
        assertNoPageErrors(page);
      },
      { viewport, ...context },
    ),
  );

/** Lets the page draw twice, so whatever follows a change has happened. */
const afterTwoFrames = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

/**
 * Opens `pack`'s page and its preview (by the keyboard when `byKeyboard`),
 * and answers the dialog once its panel stands still (not settled: some
 * widgets move for as long as they are shown).
 */
async function openPreview(page, host, pack, { byKeyboard = false } = {}) {
  await page.goto(`${host.url}#/pack/${encodeURIComponent(pack.id)}`);
  const opener = page.getByRole('button', { name: 'Interactive preview' }).first();
  if (byKeyboard) {
    await opener.focus();
    await page.keyboard.press('Enter');
  } else {
    await opener.click();
  }
  const dialog = page.getByRole('dialog', { name: `Preview — ${pack.name}` });
  await dialog.waitFor();
  await page.waitForFunction(() => {
    const panel = document.querySelector('[role="dialog"][aria-modal="true"]');
    const style = panel && getComputedStyle(panel);
    return style?.opacity === '1' && (style.transform === 'none' || style.transform === 'matrix(1, 0, 0, 1, 0, 0)');
  });
  return dialog;
}

async function closePreview(page) {
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => !document.querySelector('[role="dialog"]'));
}

/** Chooses a proportion and waits until the scene has taken it. */
async function chooseAspect(page, dialog, aspect) {
  await dialog.getByRole('button', { name: aspect, exact: true }).click();
  const [w, h] = aspect.split(':').map(Number);
  await page.waitForFunction((ratio) => {
    const { width, height } = document.querySelector('[data-scene]').getBoundingClientRect();
    return Math.abs(height - width * ratio) < 1.5;
  }, h / w);
  await afterTwoFrames(page);
}

/**
 * Each widget's box relative to the scene's desktop, beside where its anchor
 * puts it (Part of the layout: offsets and size times the scene's width / 1920),
 * and the desktop's size.
 */
const widgetPlaces = (page, widgets) =>
  page.evaluate((widgets) => {
    const desktop = document.querySelector('[data-scene] > div');
    const frame = desktop.getBoundingClientRect();
    const W = desktop.clientWidth;
    const H = desktop.clientHeight;
    const scale = W / 1920;
    return {
      desktop: { width: W, height: H },
      widgets: widgets.map(({ componentId, config: { position, size } }) => {
        const element = document.querySelector(`[data-widget="${componentId}"]`);
        const box = element.getBoundingClientRect();
        const drawn = element.firstElementChild;
        const [vertical, horizontal] = position.anchor.replace(/([A-Z])/g, ' $1').toLowerCase().split(' ');
        const centred = position.anchor === 'center';
        const w = size.width * scale;
        const h = size.height * scale;
        let left = position.x * scale;
        let top = position.y * scale;
        if (horizontal === 'center' || centred) left = W / 2 - w / 2 + position.x * scale;
        else if (horizontal === 'right') left = W - w - position.x * scale;
        if (vertical === 'center' || centred) top = H / 2 - h / 2 + position.y * scale;
        else if (vertical === 'bottom') top = H - h - position.y * scale;
        return {
          id: componentId,
          drawn: { left: box.left - frame.left, top: box.top - frame.top, right: box.right - frame.left, bottom: box.bottom - frame.top },
          size: { width: drawn.offsetWidth, height: drawn.offsetHeight },
          anchored: { left, top, width: w, height: h },
        };
      }),
    };
  }, widgets);

const near = (a, b) => Math.abs(a - b) < 1.5;

function assertAnchored(seen, id, where) {
  const widget = seen.widgets.find((candidate) => candidate.id === id);
  const { drawn, size, anchored } = widget;
  assert.ok(
    near(drawn.left, anchored.left) && near(drawn.top, anchored.top) && near(size.width, anchored.width) && near(size.height, anchored.height),
    `${where}: ${id} is drawn at ${JSON.stringify({ ...drawn, ...size })}, its anchor puts it at ${JSON.stringify(anchored)}`,
  );
}

function assertInsideScene(seen, id, where) {
  const { drawn } = seen.widgets.find((candidate) => candidate.id === id);
  const { width, height } = seen.desktop;
  assert.ok(
    drawn.left > -1 && drawn.top > -1 && drawn.right < width + 1 && drawn.bottom < height + 1,
    `${where}: ${id} at ${JSON.stringify(drawn)} leaves the ${width} x ${height} scene`,
  );
}

test('every widget stands at its anchor at 16:9 and 16:10 however often they are chosen, and a dragged one stays in the scene', async () => {
  await withPreviewPage(
    async (page, host) => {
      const packs = (await builtInPacks(host)).filter((pack) => pack.preview.widgets.length > 0);
      assert.ok(packs.length > 0, 'some built-in pack has widgets');
      for (const pack of packs) {
        const { widgets } = pack.preview;
        const dialog = await openPreview(page, host, pack);
        await afterTwoFrames(page);
        const check = async (where, dragged) => {
          const seen = await widgetPlaces(page, widgets);
          for (const widget of widgets) {
            if (widget.componentId === dragged) assertInsideScene(seen, dragged, where);
            else assertAnchored(seen, widget.componentId, where);
          }
        };
        await check(`${pack.name} at 16:9`);
        for (const [step, aspect] of ['16:10', '16:9', '16:10', '16:9'].entries()) {
          await chooseAspect(page, dialog, aspect);
          await check(`${pack.name} at ${aspect} (choice ${step + 1})`);
        }

        // Drag a widget, held where nothing lies over it, far past the scene's
        // bottom-right corner; the mock windows, which may cover it, closed first.
        for (const window of pack.preview.layout.windows ?? []) {
          await dialog.locator(`[data-mock-window="${window.id}"]`).getByRole('button', { name: 'Close' }).click();
        }
        const { dragged, x, y } = await page.evaluate((ids) => {
          for (const id of ids) {
            const element = document.querySelector(`[data-widget="${id}"]`);
            const box = element.getBoundingClientRect();
            for (const [fx, fy] of [[0.5, 0.1], [0.5, 0.5], [0.1, 0.1], [0.9, 0.1], [0.1, 0.9], [0.9, 0.9]]) {
              const [x, y] = [box.left + box.width * fx, box.top + box.height * fy];
              const hit = document.elementFromPoint(x, y);
              if (hit && element.contains(hit) && !hit.closest('textarea,input,button')) return { dragged: id, x, y };
            }
          }
          return {};
        }, widgets.map((widget) => widget.componentId));
        assert.ok(dragged, `${pack.name}: some widget can be taken hold of`);
        const scene = await dialog.locator('[data-scene]').boundingBox();
        await page.mouse.move(x, y);
        await page.mouse.down();
        for (let step = 1; step <= 12; step += 1) {
          await page.mouse.move(x + (scene.width * step) / 12, y + (scene.height * step) / 12);
        }
        await page.mouse.up();
        // Until the lift of the drag has gone.
        await page.waitForFunction((id) => {
          const { transform } = getComputedStyle(document.querySelector(`[data-widget="${id}"]`));
          return transform === 'none' || transform.startsWith('matrix(1, 0, 0, 1,');
        }, dragged);
        const after = await widgetPlaces(page, widgets);
        const moved = after.widgets.find((widget) => widget.id === dragged);
        assert.ok(!near(moved.drawn.left, moved.anchored.left) || !near(moved.drawn.top, moved.anchored.top), `${pack.name}: the drag moved ${dragged}`);
        await check(`${pack.name} after a drag`, dragged);
        for (const aspect of ['16:10', '16:9', '16:10']) {
          await chooseAspect(page, dialog, aspect);
          await check(`${pack.name} at ${aspect} after a drag`, dragged);
        }
        if (pack.id === 'neon-terminal') await screenshot(page, 'preview-widgets-after-drag-16-10.png');
        await chooseAspect(page, dialog, '16:9');
        await closePreview(page);
      }
    },
    { width: 1600, height: 1200 },
  );
});

/** What holds focus: the dialog itself, a control of it outside the scene, or something else. */
const focusHolder = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    const dialog = document.querySelector('[role="dialog"][aria-modal="true"]');
    const name = active?.getAttribute('aria-label') ?? active?.textContent?.trim().slice(0, 40);
    if (active === dialog) return 'the dialog';
    if (!active || active === document.body) return 'the page body';
    if (active.closest('[data-scene]')) return `<${active.tagName.toLowerCase()}> "${name}" of the simulated desktop`;
    if (!dialog.contains(active)) return `<${active.tagName.toLowerCase()}> "${name}" outside the dialog`;
    return 'a control of the dialog';
  });

test('the preview opens by keyboard with focus on itself, never in a field of the simulated desktop', async () => {
  await withPreviewPage(
    async (page, host) => {
      for (const pack of await builtInPacks(host)) {
        await openPreview(page, host, pack, { byKeyboard: true });
        assert.ok(['the dialog', 'a control of the dialog'].includes(await focusHolder(page)), `${pack.name}: focus is on ${await focusHolder(page)}`);
        // Letters typed go nowhere in the scene.
        await page.keyboard.type('abc');
        const typed = await page.locator('[data-scene] textarea').evaluateAll((fields) => fields.filter((field) => field.value.includes('abc')).length);
        assert.equal(typed, 0, `${pack.name}: typing went into a field of the simulated desktop`);
        await closePreview(page);
      }
    },
    { width: 1040, height: 660 },
  );
});

/** Focuses `locator` and presses Enter on it, as the keyboard would reach and use it. */
async function pressEnterOn(locator) {
  await locator.focus();
  await locator.press('Enter');
}

/** Fails unless `expected` (a locator) holds the focus, naming what holds it instead. */
async function assertFocused(page, expected, what) {
  const target = await expected.elementHandle();
  await page.waitForFunction((element) => document.activeElement === element, target, { timeout: 5000 }).catch(async () => {
    const holder = await page.evaluate(() => {
      const active = document.activeElement;
      if (!active || active === document.body) return 'the page body';
      return `<${active.tagName.toLowerCase()}> "${active.getAttribute('aria-label') ?? active.textContent.trim().slice(0, 40)}"`;
    });
    assert.fail(`${what}: focus is on ${holder}`);
  });
}

/** Shows the full desktop afresh: closed windows back, menus closed. */
async function freshScene(dialog) {
  await dialog.getByRole('tab', { name: 'Changes' }).click();
  await dialog.getByRole('tab', { name: 'Full desktop' }).click();
  await dialog.locator('[data-scene]').waitFor();
}

test('closing a simulated window by keyboard hands focus to the next window, else Start, else the scene', async () => {
  await withPreviewPage(
    async (page, host) => {
      const packs = (await builtInPacks(host)).filter((pack) => (pack.preview.layout.windows ?? []).length > 0);
      let closed = 0;
      for (const pack of packs) {
        const windows = pack.preview.layout.windows;
        const dialog = await openPreview(page, host, pack);
        const scene = dialog.locator('[data-scene]');
        const closeOf = (id) => scene.locator(`[data-mock-window="${id}"]`).getByRole('button', { name: 'Close' });
        const start = scene.getByRole('button', { name: 'Start', exact: true });

        // In list order with the taskbar shown: the next window, then Start.
        for (const [index, window] of windows.entries()) {
          await pressEnterOn(closeOf(window.id));
          await scene.locator(`[data-mock-window="${window.id}"]`).waitFor({ state: 'detached' });
          const next = windows[index + 1];
          await assertFocused(page, next ? closeOf(next.id) : start, `${pack.name}: after closing "${window.title}"`);
          closed += 1;
        }

        // A folder window opened from an icon: the last mock window, else Start.
        await freshScene(dialog);
        const icon = pack.preview.layout.icons?.[0];
        if (icon) {
          // A widget may lie over the icon; the scene answers the double click all the same.
          await scene.getByRole('button', { name: icon.label, exact: true }).dispatchEvent('dblclick');
          const folder = scene.getByRole('dialog', { name: icon.label });
          await pressEnterOn(folder.getByRole('button', { name: 'Close' }));
          await assertFocused(page, closeOf(windows.at(-1).id), `${pack.name}: after closing the folder "${icon.label}"`);
          await folder.waitFor({ state: 'detached' });
        }

        // Backwards with the taskbar hidden: the window before, then the scene itself.
        await dialog.getByRole('button', { name: 'Taskbar', exact: true }).click();
        await freshScene(dialog);
        for (const [index, window] of [...windows.entries()].reverse()) {
          await pressEnterOn(closeOf(window.id));
          const before = windows[index - 1];
          await assertFocused(page, before ? closeOf(before.id) : scene, `${pack.name}: taskbar hidden, after closing "${window.title}"`);
          closed += 1;
        }
        // Tab goes on from the scene within the dialog.
        await page.keyboard.press('Tab');
        assert.ok(await page.evaluate(() => document.querySelector('[role="dialog"][aria-modal="true"]').contains(document.activeElement)), `${pack.name}: Tab after the last window left the dialog`);
        await dialog.getByRole('button', { name: 'Taskbar', exact: true }).click();
        await closePreview(page);
      }
      assert.ok(closed > 0, 'some built-in pack has simulated windows');
    },
    { width: 1040, height: 660 },
  );
});

/**
 * The scene's scroll offsets and those of every box in it (all 0 when the
 * desktop stands still in its frame), and the icons' boxes beside the scene's
 * and the taskbar's.
 */
const sceneState = (page, labels) =>
  page.evaluate((labels) => {
    const scene = document.querySelector('[data-scene]');
    const scrolled = [scene, ...scene.querySelectorAll('*')]
      .filter((element) => element.scrollTop !== 0 || element.scrollLeft !== 0)
      .map((element) => `${element.tagName} ${element.className}: ${element.scrollLeft}, ${element.scrollTop}`);
    const box = (element) => {
      const { left, top, right, bottom } = element.getBoundingClientRect();
      return { left, top, right, bottom };
    };
    const frame = scene.getBoundingClientRect();
    const inner = {
      left: frame.left + scene.clientLeft,
      top: frame.top + scene.clientTop,
      right: frame.left + scene.clientLeft + scene.clientWidth,
      bottom: frame.top + scene.clientTop + scene.clientHeight,
    };
    const taskbar = scene.querySelector('[data-mock-taskbar]');
    const buttons = [...scene.querySelectorAll('button')];
    const icons = labels.map((label) => ({ label, ...box(buttons.find((button) => button.textContent.trim() === label)) }));
    return { scrolled, scene: inner, taskbar: taskbar ? box(taskbar) : null, icons };
  }, labels);

test('at 1040 x 660 zoomed to 200% Tab reaches every control of the scene without scrolling it, every icon inside it', async () => {
  await withPreviewPage(
    async (page, host) => {
      for (const pack of await builtInPacks(host)) {
        const labels = (pack.preview.layout.icons ?? []).map((icon) => icon.label);
        const dialog = await openPreview(page, host, pack);
        for (const aspect of ['16:9', '16:10']) {
          await chooseAspect(page, dialog, aspect);
          const where = `${pack.name} at ${aspect}`;
          const controls = await dialog.locator('[data-scene] button, [data-scene] textarea, [data-scene] input').count();
          const reached = new Set();
          // Once round the dialog: its own controls and every one of the scene.
          for (let press = 0; press < 60; press += 1) {
            await page.keyboard.press('Tab');
            const focused = await page.evaluate(() => {
              const active = document.activeElement;
              if (!active?.closest('[data-scene]')) return null;
              const all = [...document.querySelectorAll('[data-scene] button, [data-scene] textarea, [data-scene] input')];
              return { index: all.indexOf(active), name: active.getAttribute('aria-label') ?? active.textContent.trim() };
            });
            if (!focused) continue;
            reached.add(focused.index);
            const seen = await sceneState(page, labels);
            assert.deepEqual(seen.scrolled, [], `${where}: Tab to "${focused.name}" scrolled the scene`);
            for (const icon of seen.icons) {
              const inside = icon.left >= seen.scene.left - 0.5 && icon.top >= seen.scene.top - 0.5 && icon.right <= seen.scene.right + 0.5 && icon.bottom <= seen.scene.bottom + 0.5;
              assert.ok(inside, `${where}: the icon "${icon.label}" ${JSON.stringify(icon)} is not inside the scene ${JSON.stringify(seen.scene)}`);
              assert.ok(!seen.taskbar || icon.bottom <= seen.taskbar.top + 0.5, `${where}: the icon "${icon.label}" reaches under the taskbar`);
            }
          }
          assert.equal(reached.size, controls, `${where}: Tab reached ${reached.size} of the scene's ${controls} controls`);
          if (pack.id === 'orbital-night') await screenshot(page, `preview-200-percent-tab-${aspect.replace(':', '-')}.png`);
        }

        // A window dragged as far right as it goes has its Close past the
        // scene's edge; Tab to it leaves the desktop where it is.
        const window = pack.preview.layout.windows?.[0];
        if (window) {
          const frame = dialog.locator(`[data-mock-window="${window.id}"]`);
          await frame.scrollIntoViewIfNeeded();
          const box = await frame.boundingBox();
          const scene = await dialog.locator('[data-scene]').boundingBox();
          await page.mouse.move(box.x + 8, box.y + 6);
          await page.mouse.down();
          for (let step = 1; step <= 8; step += 1) await page.mouse.move(box.x + 8 + (scene.width * step) / 8, box.y + 6);
          await page.mouse.up();
          const close = frame.getByRole('button', { name: 'Close' });
          for (let press = 0; press < 60 && !(await close.evaluate((element) => element === document.activeElement)); press += 1) {
            await page.keyboard.press('Tab');
          }
          assert.ok(await close.evaluate((element) => element === document.activeElement), `${pack.name}: Tab reaches the dragged window's Close`);
          assert.deepEqual((await sceneState(page, labels)).scrolled, [], `${pack.name}: Tab to a window's Close past the edge scrolled the scene`);
        }
        await chooseAspect(page, dialog, '16:9');
        await closePreview(page);
      }
    },
    { width: 520, height: 330 },
    { deviceScaleFactor: 2 },
  );
});
