// The page's code in pieces: a start's load carries the shell and Discover; the
// other pages' and the dialogs' code follows in the window's idle time (or at
// a page's first opening, if that comes first), served by the host under the
// same content security policy.
import assert from 'node:assert/strict';

import { test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell } from './shell-support.mjs';

// A text that only one piece of the page carries, for each piece a start's load must not carry.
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

/** The scripts the page asked for before its load event ended. */
const scriptsOfTheLoad = (page) =>
  page.evaluate(() => {
    const [navigation] = performance.getEntriesByType('navigation');
    return performance
      .getEntriesByType('resource')
      .filter((entry) => entry.name.endsWith('.js') && entry.startTime < navigation.loadEventEnd)
      .map((entry) => entry.name);
  });

test("a start's load carries only the shell and Discover; the rest follows when idle, so openings fetch nothing", async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      await page.addInitScript(recordViolations);
      const scripts = recordScripts(page);
      await openShell(page, host.url);
      await page.locator('main h1').waitFor({ state: 'attached' });
      await page.waitForFunction(() => document.readyState === 'complete');
      const ofTheLoad = await scriptsOfTheLoad(page);
      for (const [piece, text] of Object.entries(laterPieces)) {
        const carriers = carrying(scripts, text);
        assert.deepEqual(
          carriers.filter((url) => ofTheLoad.includes(url)),
          [],
          `the start's load carried the code of ${piece}`,
        );
      }

      // Then, in the window's idle time, each of them once.
      for (const [piece, text] of Object.entries(laterPieces)) {
        const deadline = Date.now() + 10_000;
        while (carrying(scripts, text).length === 0 && Date.now() < deadline) await page.waitForTimeout(50);
        assert.equal(carrying(scripts, text).length, 1, `the code of ${piece} was fetched ahead once`);
      }
      await page.waitForLoadState('networkidle');
      const ahead = scripts.length;

      await page.getByRole('link', { name: 'Settings' }).click();
      await page.locator('main h1', { hasText: 'Settings' }).waitFor({ state: 'attached' });
      await page.evaluate(() => (location.hash = '#/pack/tamber-pack1'));
      await page.getByRole('button', { name: 'Interactive preview' }).first().click();
      await page.getByRole('dialog').waitFor();
      await page.waitForLoadState('networkidle');
      assert.deepEqual(
        scripts.slice(ahead).map((script) => script.url),
        [],
        'an opening fetched code that had come ahead',
      );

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

test("a double-click on a link whose page's code is still on the way opens that page once: Back leaves it", async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      // The page stays while the code travels; the second click lands on the same link.
      await page.route(/\/assets\/SettingsPage-[^/]*\.js$/, async (route) => {
        await new Promise((resolve) => setTimeout(resolve, 100));
        await route.continue();
      });
      await openShell(page, host.url);
      await page.locator('main h1').waitFor({ state: 'attached' });
      const steps = await page.evaluate(() => history.length);
      await page.getByRole('link', { name: 'Settings' }).dblclick();
      await page.locator('main h1', { hasText: 'Settings' }).waitFor({ state: 'attached' });
      assert.equal(await page.evaluate(() => history.length), steps + 1, 'the double-click made two steps');
      await page.goBack();
      await page.waitForFunction(
        () => (location.hash || '#/') === '#/' && !document.querySelector('main h1')?.textContent?.includes('Settings'),
      );
      assertNoPageErrors(page);
    });
  });
});
