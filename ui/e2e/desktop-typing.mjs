// Typing into the real desktop window under Xvfb: the program built for the
// tests (tamber_e2e_host) runs a page script that opens a creator project and
// types real keys through the X server (e2e_x_type, an even pace kept by a
// thread of its own, whatever the page is busy with), recording when each
// key's text reaches the screen. Shared by the desktop typing test and
// bench/creator_typing.mjs.
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { buildDir } from './lib.mjs';

const RUN_TIMEOUT_MS = 240_000;

/**
 * Runs tamber_e2e_host under Xvfb (1600 × 1000) with a fresh data folder until
 * it closes after `pageScript` (the body of an async function); answers the
 * script's value. Extra environment in `env`.
 */
export async function runDesktopScript(pageScript, { env = {} } = {}) {
  const work = await mkdtemp(path.join(os.tmpdir(), 'tamber-desktop-typing-'));
  try {
    const scriptFile = path.join(work, 'page-script.js');
    await writeFile(scriptFile, pageScript);
    const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1600x1000x24', path.join(buildDir, 'tamber_e2e_host')], {
      env: { ...process.env, ...env, TAMBER_DATA_DIR: path.join(work, 'data'), TAMBER_TEST_PAGE_SCRIPT: scriptFile },
      stdio: ['ignore', 'pipe', 'pipe'],
      detached: true, // its own process group, so a hung run can be ended whole
    });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const ended = await new Promise((resolve) => {
      const timer = setTimeout(() => {
        process.kill(-child.pid, 'SIGKILL');
        resolve({ timedOut: true });
      }, RUN_TIMEOUT_MS);
      child.once('exit', (code, signal) => {
        clearTimeout(timer);
        resolve({ code, signal });
      });
    });
    const report = `\n--- stdout\n${stdout}\n--- stderr\n${stderr}`;
    if (ended.timedOut) throw new Error(`the window did not close within ${RUN_TIMEOUT_MS} ms${report}`);
    const error = stdout.match(/^tamber-test-error (.*)$/m);
    if (error) throw new Error(`the page script failed: ${error[1]}${report}`);
    const result = stdout.match(/^tamber-test-result (.*)$/m);
    if (!result) throw new Error(`no result line (ended with ${ended.code ?? ended.signal})${report}`);
    return JSON.parse(result[1]);
  } finally {
    await rm(work, { recursive: true, force: true });
  }
}

/**
 * The start of a page script: waits for the shell, creates a creator project
 * named `name` and opens its editor. Defines `bridge`, `call`, `pause`,
 * `waitFor`, `field(label)`, `afterFrame()`, `typeReal(element, text,
 * intervalMs)` and `pointAt(element)`.
 */
export function inCreatorEditor(name, body) {
  return `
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
    const project = await call('creator_create', { name: ${JSON.stringify(name)} });
    location.hash = '#/create/' + project.id;
    await waitFor('the editor', () => field('Name'));
    // Frames settle and the toasts of start-up are gone before anything is typed.
    await pause(1500);

    /** When the frame after the current one has been drawn. */
    const afterFrame = () =>
      new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));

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
    ${body}
  `;
}
