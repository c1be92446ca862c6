// What the accessibility and dialog tests share: an axe-core check that fails
// on serious or critical findings, the few low-contrast texts the interface's
// fixed look asks for, and the ways into every dialog state against the real
// program.

import AxeBuilder from '@axe-core/playwright';
import assert from 'node:assert/strict';

/**
 * Texts whose colour belongs to the interface's fixed look and stays below the
 * contrast axe asks for. Each is listed by what it is and by the class that
 * look gives it, so no other text is excused. Only colour contrast is excused.
 */
export const prescribedLowContrast = [
  { selector: 'aside .text-base-500', look: 'text-base-500', what: "the sidebar's version line and its Collapse button" },
  { selector: 'aside nav a.text-base-400', look: 'text-base-400', what: "the sidebar's inactive entries" },
  { selector: '[role="dialog"] p.text-base-400[id]', look: 'text-base-400', what: "a dialog's description under its title" },
  { selector: '.text-base-400.max-w-sm', look: 'text-base-400', what: "an empty state's description" },
  { selector: '.leading-snug.text-base-400', look: 'text-base-400', what: "a toast's hint" },
  { selector: '.bg-base-900.p-0\\.5 > button.text-base-400', look: 'text-base-400', what: "a segmented control's unselected options" },
  { selector: '[class*="bg-[var(--app-accent)]"].text-white', look: 'bg-[var(--app-accent)] text-white', what: 'a primary button' },
];

const blocking = new Set(['serious', 'critical']);

/**
 * Runs axe on the page once it has settled (see settled) and fails on every
 * serious or critical finding, except colour contrast of the texts listed above. Answers how many
 * nodes each excused entry covered, so a run shows what it let pass.
 */
export async function assertAccessible(page, where) {
  await settled(page);
  const results = await new AxeBuilder({ page }).analyze();
  const excused = new Map();
  const findings = [];
  for (const violation of results.violations) {
    if (!blocking.has(violation.impact)) continue;
    for (const node of violation.nodes) {
      if (violation.id === 'color-contrast') {
        const entry = await prescribedEntry(page, node.target);
        if (entry) {
          excused.set(entry.what, (excused.get(entry.what) ?? 0) + 1);
          continue;
        }
      }
      findings.push(`${violation.id} (${violation.impact}) at ${node.target.join(' ')}: ${node.failureSummary}`);
    }
  }
  assert.deepEqual(findings, [], `${where}: accessibility findings`);
  return excused;
}

async function prescribedEntry(page, target) {
  // Targets inside frames or shadow roots have more than one part; the page has neither.
  if (target.length !== 1) return undefined;
  const index = await page.evaluate(
    ({ selector, entries }) => {
      const element = document.querySelector(selector);
      return element ? entries.findIndex((entry) => element.matches(entry)) : -1;
    },
    { selector: target[0], entries: prescribedLowContrast.map((entry) => entry.selector) },
  );
  return index >= 0 ? prescribedLowContrast[index] : undefined;
}

/**
 * Whether everything in `region` (the whole document when none) shows its
 * final look, judged in the page: no animation that ends is running or
 * waiting to start, and no text in the region is drawn through an element
 * that is still on its way to full opacity. An element drawn below full
 * opacity by the stylesheet (a disabled button, say) is in its final look, as
 * is a text of a pack's widget, which the pack draws at part opacity; one
 * whose opacity is set in its style by the motion library has not finished
 * (or not started) its fade: the library leaves it at 1 when the fade ends.
 * Endless animations (spinners) do not count. Answers whether all is
 * settled, or with `list` set, what is still coming in.
 */
function stillComingIn({ region, list }) {
  const root = region ?? document.body;
  const finite = (animation) => animation.effect?.getComputedTiming().iterations !== Infinity;
  const waiting = document
    .getAnimations()
    .filter((animation) => finite(animation) && (animation.pending || animation.playState === 'running'))
    .map((animation) => `an animation of ${animation.effect?.target?.tagName ?? 'the page'}`);
  const fading = new Set();
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (!node.textContent.trim()) continue;
    for (let element = node.parentElement; element; element = element.parentElement) {
      if (fading.has(element) || element.closest('[data-widget-type]')) continue;
      const inline = element.style.opacity;
      if (inline !== '' && Number(inline) < 1) fading.add(element);
    }
  }
  if (!list) return waiting.length === 0 && fading.size === 0;
  return [...waiting, ...[...fading].map((element) => `${element.tagName} at opacity ${element.style.opacity}`)];
}

/**
 * Waits until the page, or the open dialog when `dialog` is given, has
 * finished coming in (see stillComingIn), so a check reads colours as a
 * reader sees them however slowly the machine draws.
 */
export async function settled(page, dialog) {
  const region = dialog ? await dialog.elementHandle() : null;
  await page
    .waitForFunction(stillComingIn, { region, list: false }, { timeout: 10000 })
    .catch(async () => {
      const left = await page.evaluate(stillComingIn, { region, list: true }).catch(() => ['(the page went away)']);
      throw new Error(`the page never settled: ${left.join('; ')}`);
    });
}

/**
 * Waits until the open dialog and what it shows have finished their entrance
 * (the panel's spring, a step's fade), so colours are read at full opacity
 * and boxes where they rest.
 */
export async function dialogSettled(page, name) {
  const dialog = name ? page.getByRole('dialog', { name }) : page.getByRole('dialog');
  await dialog.waitFor();
  await page.waitForFunction(() => {
    const panel = document.querySelector('[role="dialog"]');
    if (!panel) return false;
    const { transform } = getComputedStyle(panel);
    return transform === 'none' || transform === 'matrix(1, 0, 0, 1, 0, 0)';
  });
  await settled(page, dialog);
  return dialog;
}

/** Waits until no dialog is drawn any more (its exit animation included). */
export async function dialogGone(page) {
  await page.waitForFunction(() => !document.querySelector('[role="dialog"]'));
}

/**
 * Holds the page's next call of `command` until release() is called, so a
 * test can look at the page while the call runs. Answers { reached, release }.
 */
export async function holdCommand(page, command) {
  let release;
  const released = new Promise((resolve) => {
    release = resolve;
  });
  let reached;
  const wasReached = new Promise((resolve) => {
    reached = resolve;
  });
  let holding = true;
  // Later calls pass straight through; a route added after this one takes precedence.
  await page.route(`**/ipc/${command}`, async (route) => {
    if (holding) {
      holding = false;
      reached();
      await released;
    }
    await route.continue();
  });
  return { reached: wasReached, release };
}

/** Makes the page's calls of `command` fail with `error` (an AppError), as the program would. */
export async function failCommand(page, command, error) {
  await page.route(`**/ipc/${command}`, (route) =>
    route.fulfill({ status: 400, contentType: 'application/json', body: JSON.stringify(error) }),
  );
}

/**
 * Fails unless the element is inside the window and drawn on top at its
 * centre, so neither the window's edge nor a scrolling box hides it.
 */
export async function assertInView(locator, what) {
  const seen = await locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const hit = document.elementFromPoint(x, y);
    return {
      box: { top: Math.round(box.top), bottom: Math.round(box.bottom) },
      window: { width: innerWidth, height: innerHeight },
      inside: box.top >= 0 && box.left >= 0 && box.bottom <= innerHeight && box.right <= innerWidth,
      onTop: hit !== null && (hit === element || element.contains(hit)),
    };
  });
  assert.ok(seen.inside && seen.onTop, `${what} is not in view: ${JSON.stringify(seen)}`);
}
