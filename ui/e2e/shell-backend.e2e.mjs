// The navigation shell against the real program: `tamber --headless` on a fresh
// data folder, its page in Chromium, commands over the host's bridge.
// Needs the program built with the current ui/dist (scripts/build). A test whose
// command the program does not have yet (app_bootstrap, pack_import) is skipped,
// saying which command it waits for, and runs as soon as the command is there.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { launchChromium, openShell, screenshotPath, startTamber } from './shell-support.mjs';

// An empty ZIP archive: only the end-of-central-directory record.
const emptyArchive = Buffer.concat([Buffer.from('PK\x05\x06'), Buffer.alloc(18)]);

let archiveDir;
let tamber;
let browser;

before(async () => {
  archiveDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tamber-archive-'));
  const archivePath = path.join(archiveDir, 'no-manifest.lumekit');
  fs.writeFileSync(archivePath, emptyArchive);
  tamber = await startTamber({ dialogAnswers: [{ answer: 'path', path: archivePath }] });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await tamber?.stop();
  if (archiveDir) fs.rmSync(archiveDir, { recursive: true, force: true });
});

/** Skips the test when the message says that the program has no such command. */
async function skipUnlessCommand(t, scope, command) {
  if ((await scope.getByText(`Command ${command} not found`).count()) > 0) {
    t.skip(`waits for ${command} in the program`);
    return false;
  }
  return true;
}

const safeModeNotice =
  'Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing outside Tamber is modified.';

test('the shell draws, with the version and mode badge from app_bootstrap', async (t) => {
  const page = await openShell(t, browser, tamber.url);
  await page.getByText('v1.0.1').or(page.getByRole('alert')).first().waitFor();
  if (!(await skipUnlessCommand(t, page, 'app_bootstrap'))) return;
  assert.equal(await page.getByRole('alert').count(), 0, 'start-up raised a failure toast');
  const badge = page.getByTitle(safeModeNotice);
  assert.equal((await badge.textContent())?.trim(), 'Safe Simulation');
  await page.screenshot({ path: screenshotPath('shell-backend.png') });
});

test('a failing command shows its toast with message and hint', async (t) => {
  const page = await openShell(t, browser, tamber.url);
  await page.getByRole('button', { name: 'Import Pack' }).click();
  const alert = page.getByRole('alert').filter({ hasText: 'Import failed' });
  await alert.waitFor();
  if (!(await skipUnlessCommand(t, alert, 'pack_import'))) return;
  const text = await alert.textContent();
  assert.match(text, /This file does not contain a manifest\.json, so it is not a valid pack\./);
  assert.match(text, /A \.lumekit archive must have manifest\.json at its top level\./);
  assert.equal(tamber.dialogRequests().length, 1);
  assert.equal(new URL(page.url()).hash, '');
  await page.waitForTimeout(400); // let the toast's spring settle before the picture
  await page.screenshot({ path: screenshotPath('shell-backend-failure.png') });
});

test('the sidebar collapses below 1180 px', async (t) => {
  const page = await openShell(t, browser, tamber.url, { width: 1179, height: 900 });
  const library = page.getByRole('link', { name: 'Library' });
  assert.equal((await library.textContent()).trim(), '');
  assert.equal(await library.getAttribute('title'), 'Library');
  assert.equal(Math.round((await page.locator('aside').boundingBox()).width), 68);
  await page.screenshot({ path: screenshotPath('shell-backend-collapsed.png') });
});
