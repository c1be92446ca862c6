// What the shell's end-to-end tests share: Debian's Chromium, pages that fail
// the test on any script error, the built page served as plain files (browser
// demo), and the real program started headless on a fresh data folder.

import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const uiDir = fileURLToPath(new URL('..', import.meta.url));
export const repoDir = path.dirname(uiDir);
export const artifactsDir = path.join(uiDir, 'e2e', 'artifacts');

export function launchChromium() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
}

/** A fresh page (with fresh storage) at `url`; any script error fails the test `t`. */
export async function openShell(t, browser, url, { width = 1440, height = 900 } = {}) {
  const context = await browser.newContext({ viewport: { width, height } });
  t.after(() => context.close());
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  t.after(() => assert.deepEqual(errors, [], 'the page raised script errors'));
  await page.goto(url);
  await page.getByRole('navigation').waitFor();
  return page;
}

export function screenshotPath(name) {
  fs.mkdirSync(artifactsDir, { recursive: true });
  return path.join(artifactsDir, name);
}

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.png': 'image/png',
  '.wav': 'audio/wav',
  '.svg': 'image/svg+xml',
};

/** Serves ui/dist on a free loopback port; unknown paths get index.html, as a static host would. */
export async function serveDist() {
  const distDir = path.join(uiDir, 'dist');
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
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

/**
 * Starts `tamber --headless` on a fresh data folder and resolves once it prints
 * its address. `dialogAnswers` become the scripted answers of its file dialogs.
 */
export async function startTamber({ dialogAnswers = [] } = {}) {
  const binary = process.env.TAMBER_BIN ?? path.join(repoDir, process.env.BUILD_DIR ?? 'build', 'tamber');
  assert.ok(fs.existsSync(binary), `${binary} is missing: build the program first`);
  const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tamber-e2e-'));
  const dialogScript = path.join(workDir, 'dialogs.jsonl');
  fs.writeFileSync(dialogScript, dialogAnswers.map((answer) => JSON.stringify(answer) + '\n').join(''));

  const child = spawn(binary, ['--headless'], {
    env: { ...process.env, TAMBER_DATA_DIR: path.join(workDir, 'data'), TAMBER_DIALOG_SCRIPT: dialogScript },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const url = await new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    lines.on('line', (line) => {
      const found = line.match(/^Tamber headless at (\S+)$/);
      if (found) resolve(found[1]);
    });
    child.once('exit', (code) => reject(new Error(`tamber --headless ended early (exit ${code})`)));
  });
  return {
    url,
    workDir,
    dialogRequests: () => {
      const log = `${dialogScript}.log`;
      return fs.existsSync(log) ? fs.readFileSync(log, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line)) : [];
    },
    stop: async () => {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
      fs.rmSync(workDir, { recursive: true, force: true });
    },
  };
}
