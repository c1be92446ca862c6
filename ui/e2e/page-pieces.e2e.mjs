// The page's code in pieces: a start fetches the shell and Discover, and each
// other page's code (and each dialog's) comes when the user first reaches it,
// served by the host under the same content security policy.
import assert from 'node:assert/strict';

import { test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell } from './shell-support.mjs';

// A text that only one piece of the page carries, for each piece a start must not fetch.
const laterPieces = {
  settings: 'Roll back on failure',
  creatorEditor: 'Tags (comma separated, lowercase)',
  preview: 'Your current desktop',
  installDialog: 'These exact steps will run',
};

/** Keeps the text of every script the page fetches, in order, in `scripts`. */
function recordScripts(page) {
  const scripts = [];
  page.on('response', async (response) => {
    if (response.request().resourceType() !== 'script' || !response.ok()) return;
    const entry = { url: response.url(), type: response.headers()['content-type'], text: '' };
    scripts.push(entry);
    entry.text = await response.text().catch(() => '');
  });
  return scripts;
}

function recordViolations() {
  window.__violations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.__violations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

const carrying = (scripts, text) => scripts.filter((script) => script.text.includes(text)).map((script) => script.url);

test('a start fetches only the shell and Discover; Settings and the preview come when reached', async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      await page.addInitScript(recordViolations);
      const scripts = recordScripts(page);
      await openShell(page, host.url);
      await page.locator('main h1').waitFor({ state: 'attached' });
      await page.waitForLoadState('networkidle');
      for (const [piece, text] of Object.entries(laterPieces)) {
        assert.deepEqual(carrying(scripts, text), [], `a start fetched the code of ${piece}`);
      }
      const atStart = scripts.length;

      await page.getByRole('link', { name: 'Settings' }).click();
      await page.locator('main h1', { hasText: 'Settings' }).waitFor({ state: 'attached' });
      assert.equal(carrying(scripts.slice(atStart), laterPieces.settings).length, 1, 'Settings brought its own code');

      await page.goto(`${host.url}#/pack/tamber-pack1`);
      await page.getByRole('button', { name: 'Interactive preview' }).first().click();
      await page.getByRole('dialog').waitFor();
      await page.waitForLoadState('networkidle');
      assert.equal(carrying(scripts, laterPieces.preview).length, 1, 'the preview brought its own code');
      // The preview hands over to the install dialog in one step, so that code comes with it.
      assert.equal(carrying(scripts, laterPieces.installDialog).length, 1, 'the install dialog came with the preview');

      for (const script of scripts.filter((s) => s.url.includes('/assets/'))) {
        assert.match(script.type, /^text\/javascript/, script.url);
      }
      assert.deepEqual(await page.evaluate(() => window.__violations), []);
      assertNoPageErrors(page);
    });
  });
});

test('a page whose code cannot be fetched shows the error screen with the reason, not a blank window', async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      await page.route(/\/assets\/SettingsPage-[^/]*\.js$/, (route) => route.abort('connectionreset'));
      await openShell(page, host.url);
      await page.getByRole('link', { name: 'Settings' }).click();
      await page.getByRole('heading', { name: 'Unexpected Application Error!' }).waitFor();
      const reason = await page.getByRole('heading', { level: 3 }).textContent();
      assert.match(reason, /SettingsPage-[^/]*\.js/);
    });
  });
});
