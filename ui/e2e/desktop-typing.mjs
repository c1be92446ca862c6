// Typing into the real desktop window under Xvfb: the program built for the
// tests (tamber_e2e_host) runs a page script that opens a creator project and
// types real keys through the X server (e2e_x_type, an even pace kept by a
// thread of its own, whatever the page is busy with), recording when each
// key's text reaches the screen. Shared by the desktop typing test and
// bench/creator_typing.mjs.
import { spawn } from 'node:child_process';
import { closeSync, openSync } from 'node:fs';
import os from 'node:os';

import { runDesktop } from './desktop-window.mjs';

/**
 * Runs `work` beside two busy processes per processor (each `yes` writing to
 * /dev/null), as a build or a game in the background keeps a machine busy;
 * they are ended when it settles, or when this program is stopped.
 */
export async function besideBusyProcesses(work, count = 2 * os.availableParallelism()) {
  const sink = openSync('/dev/null', 'w');
  const busy = Array.from({ length: count }, () => spawn('yes', [], { stdio: ['ignore', sink, 'ignore'] }));
  closeSync(sink);
  const end = () => busy.forEach((child) => child.kill('SIGKILL'));
  process.once('exit', end);
  try {
    return await work(count);
  } finally {
    end();
    process.off('exit', end);
  }
}

/**
 * Runs tamber_e2e_host under Xvfb (1600 × 1000) with a fresh data folder until
 * it closes after `pageScript` (the body of an async function); answers the
 * script's value. Extra environment in `env`.
 */
export async function runDesktopScript(pageScript, { env = {} } = {}) {
  return (await runDesktop({ program: 'tamber_e2e_host', pageScript, env, timeoutMs: 240_000 })).result;
}

/**
 * What every page script of these tests starts with: `bridge`, `call`,
 * `pause`, `waitFor`, `field(label)`, `afterFrame()`, `pointAt(element)`,
 * `xInput(steps)` (starts scripted X input, see tests/e2e_host/x_input.h),
 * `xSent()` (waits for it to end and answers when each step began, in the
 * page's own time) and `recordInput()` (from then on every key and button
 * the page takes goes into the list it answers, with the time and the field).
 */
export const pagePrelude = `
    const bridge = window.__TAMBER_BRIDGE__;
    const call = (command, args = {}) => bridge.invoke(command, args);
    const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
    const waitFor = async (what, check, ms = 60000) => {
      const by = Date.now() + ms;
      for (;;) {
        const value = check();
        if (value) return value;
        if (Date.now() > by) throw new Error('gave up waiting for ' + what);
        await pause(20);
      }
    };
    const field = (label) => document.querySelector('[aria-label="' + label + '"]');
    await waitFor('the navigation', () => [...document.querySelectorAll('a')].some((a) => a.textContent.trim() === 'Discover'));

    /** When the frame after the current one has been drawn. */
    const afterFrame = () =>
      new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));

    /** The screen point of the element's middle; the window's place is found by moving the pointer once. */
    let offset;
    const pointAt = async (element) => {
      if (!offset) {
        const moved = new Promise((resolve) => addEventListener('mousemove', resolve, { once: true }));
        await call('e2e_x_pointer', { x: 400, y: 400, click: false });
        const event = await moved;
        offset = { x: 400 - event.clientX, y: 400 - event.clientY };
      }
      const box = element.getBoundingClientRect();
      return { x: Math.round(offset.x + box.left + box.width / 2), y: Math.round(offset.y + box.top + box.height / 2) };
    };

    const xInput = (steps) => call('e2e_x_input', { steps });
    const xSent = async () => {
      for (const by = Date.now() + 60000; Date.now() < by; await pause(20)) {
        const report = await call('e2e_x_input_sent');
        if (report.done) return report.started.map((at) => at - performance.timeOrigin);
      }
      throw new Error('gave up waiting for the X input to end');
    };

    const recordInput = () => {
      const log = [];
      for (const type of ['keydown', 'keyup', 'mousedown', 'mouseup', 'click']) {
        addEventListener(
          type,
          (event) => {
            const target = event.target;
            log.push({
              type,
              key: event.key,
              at: performance.now(),
              target: target?.getAttribute?.('aria-label') ?? target?.tagName ?? '',
            });
          },
          true,
        );
      }
      return log;
    };
`;

/**
 * The start of a page script: waits for the shell, creates a creator project
 * named `name` and opens its editor. Defines what `pagePrelude` does, and
 * `typeReal(element, text, intervalMs)` and `typeThenClick(typed, clicked,
 * text, intervalMs, after)`.
 */
export function inCreatorEditor(name, body) {
  return `
    ${pagePrelude}
    const project = await call('creator_create', { name: ${JSON.stringify(name)} });
    location.hash = '#/create/' + project.id;
    await waitFor('the editor', () => field('Name'));
    // Frames settle and the toasts of start-up are gone before anything is typed.
    await pause(1500);

    /**
     * Types text into element with real keys at an even pace; answers the time
     * from sending the keys to the frame that shows the last of them, and the
     * per-key delays (key down to its text drawn).
     */
    const typeReal = async (element, text, intervalMs) => {
      element.focus();
      element.setSelectionRange(element.value.length, element.value.length);
      await afterFrame();
      const before = element.value;
      const downs = [];
      const shown = [];
      const onDown = () => downs.push(performance.now());
      const onInput = () => {
        const count = element.value.length - before.length;
        void afterFrame().then((at) => (shown[count - 1] ??= at));
      };
      document.addEventListener('keydown', onDown, true);
      element.addEventListener('input', onInput);
      const start = performance.now();
      await call('e2e_x_type', { text, intervalMs });
      try {
        await waitFor('the typed text', () => element.value === before + text && shown[text.length - 1], 30000);
      } finally {
        document.removeEventListener('keydown', onDown, true);
        element.removeEventListener('input', onInput);
      }
      const lags = downs.map((down, at) => (shown[at] ?? NaN) - down);
      return { ms: shown[text.length - 1] - start, lags };
    };

    /**
     * Types text with real keys at an even pace at the end of the field labelled
     * typed, then at once clicks the field labelled clicked and types after at
     * the same pace; answers what each field gained once everything the window
     * held has reached the page, and leaves both fields as they were, neither
     * focused.
     */
    const typeThenClick = async (typed, clicked, text, intervalMs, after = '') => {
      const target = field(typed);
      target.focus();
      target.setSelectionRange(target.value.length, target.value.length);
      await afterFrame();
      const before = { typed: target.value, clicked: field(clicked).value };
      const at = await pointAt(field(clicked));
      await xInput([
        { type: 'type', text, intervalMs },
        { type: 'click', x: at.x, y: at.y },
        { type: 'pause', ms: intervalMs },
        { type: 'type', text: after, intervalMs },
      ]);
      await waitFor('the click', () => document.activeElement === field(clicked), 30000);
      if (after) {
        // The keys after the click have come (the checks say where they went).
        const full = () => field(clicked).value.length >= before.clicked.length + after.length;
        await waitFor('the keys after the click', full, 10000).catch(() => {});
      }
      // Whatever the window still held has reached the page.
      await pause(1500);
      const outcome = {
        typed, clicked,
        typedAdded: field(typed).value.slice(before.typed.length),
        typedKeptStart: field(typed).value.startsWith(before.typed),
        clickedBefore: before.clicked,
        clickedAfter: field(clicked).value,
      };
      // Back as they were, as the page's own input events would do it.
      for (const [label, value] of [[typed, before.typed], [clicked, before.clicked]]) {
        const element = field(label);
        Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), 'value').set.call(element, value);
        element.dispatchEvent(new Event('input', { bubbles: true }));
      }
      field(clicked).blur();
      await afterFrame();
      return outcome;
    };
    ${body}
  `;
}
