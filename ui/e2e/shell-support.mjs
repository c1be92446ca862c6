// What the shell's end-to-end tests share beyond lib.mjs: the built page served
// as plain files (the browser demo), opening the shell at a window size, the
// real program's page with scripted file dialogs, and the screenshots the runs
// leave in ui/e2e/artifacts.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { invokeOk, withBrowser, withHost } from './lib.mjs';

const uiDir = fileURLToPath(new URL('..', import.meta.url));
const distDir = path.join(uiDir, 'dist');
const artifactsDir = path.join(uiDir, 'e2e', 'artifacts');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.png': 'image/png',
  '.wav': 'audio/wav',
  '.svg': 'image/svg+xml',
};

/** Serves ui/dist on a free loopback port, as a static web host would, for the duration of `body(url)`. */
export async function withStaticSite(body) {
  assert.ok(fs.existsSync(path.join(distDir, 'index.html')), 'ui/dist is missing: run npm run build in ui/ first');
  const server = http.createServer((request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url ?? '/', 'http://localhost').pathname);
    let file = path.normalize(path.join(distDir, urlPath));
    if (!file.startsWith(distDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      file = path.join(distDir, 'index.html');
    }
    response.writeHead(200, { 'content-type': contentTypes[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  try {
    return await body(`http://127.0.0.1:${server.address().port}/`);
  } finally {
    await new Promise((resolve) => server.close(resolve));
  }
}

/** Opens the shell at `url` in a window of the given size and waits until it has drawn. */
export async function openShell(page, url, { width = 1440, height = 900 } = {}) {
  await page.setViewportSize({ width, height });
  await page.goto(url);
  await page.getByRole('navigation').waitFor();
}

/** Presses `locator` as the reader would: a click at its centre ('mouse'), or Enter once the keyboard is on it. */
export async function pressBy(way, locator) {
  if (way === 'mouse') {
    await locator.click();
  } else {
    await locator.focus();
    await locator.press('Enter');
  }
}

/** Fails on any script error the page raised (console messages of failed requests are fine). */
export function assertNoPageErrors(page) {
  assert.deepEqual(
    page.messages.filter((message) => message.startsWith('pageerror:')),
    [],
  );
}

export async function screenshot(page, name) {
  fs.mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: path.join(artifactsDir, name) });
}

// A 2×2 PNG, small enough to write inline.
export const tinyPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGNQMEgAIgYIBQASTgLBP8tABQAAAABJRU5ErkJggg==',
  'base64',
);

/**
 * A list case's setup and file answers for a creator project holding `count`
 * imported wallpapers, each a tiny picture: `setup(host)` makes the project and
 * answers its page, `dialogs(folder)` the pictures its imports pick.
 */
export function projectWithAssets(count) {
  return {
    setup: async (host) => {
      const project = await invokeOk(host, 'creator_create', { name: 'Quiet Harbour' });
      for (let round = 0; round < count; round += 1) {
        await invokeOk(host, 'creator_import_asset', { projectId: project.id, category: 'wallpapers' });
      }
      return `#/create/${project.id}`;
    },
    dialogs: async (folder) =>
      Promise.all(
        Array.from({ length: count }, (_, index) => path.join(folder, `asset-${index + 1}.png`)).map(async (file) => {
          await writeFile(file, tinyPng);
          return { answer: 'path', path: file };
        }),
      ),
  };
}

/**
 * A fresh program and its page at `hash`, shown in `window`. `setup(host)`
 * runs before the page opens and may answer the address to open instead;
 * `dialogs(folder)` answers the file dialogs' answers, in order; `context`
 * goes to the browser (a zoom, say); `browser` (of launchBrowser) is used
 * instead of starting Chromium.
 */
export async function withScriptedShell(body, { hash = '', setup, dialogs, context = {}, window, browser } = {}) {
  const folder = await mkdtemp(path.join(os.tmpdir(), 'tamber-e2e-shell-'));
  const script = path.join(folder, 'dialogs.jsonl');
  const answers = dialogs ? await dialogs(folder) : [];
  await writeFile(script, answers.map((answer) => `${JSON.stringify(answer)}\n`).join(''));
  try {
    await withHost(
      (host) =>
        withBrowser(async (page) => {
          const opened = (await setup?.(host)) ?? hash;
          await openShell(page, `${host.url}${opened}`, window);
          await body(page, host);
          assertNoPageErrors(page);
        }, context, browser),
      { env: { TAMBER_DIALOG_SCRIPT: script } },
    );
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

/** File-dialog answers for `count` imports of a file that is no archive (for withScriptedShell's `dialogs`). */
export async function brokenImports(folder, count) {
  const broken = path.join(folder, 'broken.lumekit');
  await writeFile(broken, 'not an archive');
  return Array.from({ length: count }, () => ({ answer: 'path', path: broken }));
}

/**
 * Presses the header's "Import Pack" by the keyboard until `count` danger
 * toasts are up: with brokenImports answering, each import fails, and a danger
 * toast stays until dismissed.
 */
export async function raiseDangerToasts(page, count) {
  const importButton = page.getByRole('button', { name: 'Import Pack', exact: true });
  for (let up = await page.getByRole('alert').count(); up < count; up += 1) {
    await importButton.focus();
    await importButton.press('Enter');
    await page.waitForFunction((count) => document.querySelectorAll('[role="alert"]').length === count, up + 1);
  }
}
