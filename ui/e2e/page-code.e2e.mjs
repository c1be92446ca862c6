// The page's code as the host serves it: one script module with the whole
// front end and one stylesheet, admitted by the host's policy; the router's own
// screen for an address that leads nowhere.
import assert from 'node:assert/strict';

import { test, withBrowser, withHost } from './lib.mjs';
import { assertNoPageErrors, openShell } from './shell-support.mjs';

function recordViolations() {
  window.__violations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.__violations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

/** Keeps every code file (script or stylesheet) the page fetches, in order. */
function recordCode(page) {
  const code = [];
  page.on('request', (request) => {
    if (['script', 'stylesheet'].includes(request.resourceType())) code.push(new URL(request.url()).pathname);
  });
  return code;
}

test('the page loads one script and one stylesheet, and opening every page and dialog fetches no more code', async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      await page.addInitScript(recordViolations);
      const code = recordCode(page);
      await openShell(page, host.url);
      await page.locator('main h1').waitFor({ state: 'attached' });
      await page.waitForLoadState('networkidle');
      const scripts = code.filter((file) => file.endsWith('.js'));
      const styles = code.filter((file) => file.endsWith('.css'));
      // Beside the host's own bridge script, the front end's one module.
      const ours = scripts.filter((file) => file !== '/__tamber/bridge.js');
      assert.equal(ours.length, 1, `scripts: ${scripts.join(', ')}`);
      assert.match(ours[0], /^\/assets\/index-[^/]+\.js$/);
      assert.equal(styles.length, 1, `stylesheets: ${styles.join(', ')}`);
      const loaded = code.length;

      for (const hash of ['#/search?q=neon', '#/pack/tamber-pack1', '#/library', '#/installed', '#/create', '#/settings']) {
        await page.evaluate((to) => {
          document.querySelectorAll('main h1').forEach((heading) => heading.setAttribute('data-left', ''));
          location.hash = to;
        }, hash);
        await page.locator('main h1:not([data-left])').waitFor({ state: 'attached' });
      }
      await page.evaluate(() => (location.hash = '#/pack/tamber-pack1'));
      await page.getByRole('button', { name: 'Interactive preview' }).first().click();
      await page.getByRole('dialog').waitFor();
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      await page.getByRole('button', { name: 'Preview & apply' }).first().click();
      await page.getByRole('dialog').waitFor();
      await page.waitForLoadState('networkidle');
      assert.deepEqual(code.slice(loaded), [], 'an opening fetched code');

      assert.deepEqual(await page.evaluate(() => window.__violations), []);
      assertNoPageErrors(page);
    });
  });
});

test("an address that matches no page shows the router's own not-found screen, without the shell", async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      const calls = [];
      page.on('request', (request) => {
        if (new URL(request.url()).pathname.startsWith('/ipc/')) calls.push(request.url());
      });
      await page.goto(`${host.url}#/nowhere/at-all`);
      await page.getByRole('heading', { name: 'Unexpected Application Error!' }).waitFor();
      assert.equal(await page.getByRole('heading', { level: 3 }).textContent(), '404 Not Found');
      // No developer's screen: the program carries the router's production build.
      assert.equal(await page.getByText('Hey developer').count(), 0);
      assert.equal(await page.getByRole('navigation').count(), 0);
      assert.equal(await page.getByText('Starting Tamber…').count(), 0);
      assert.deepEqual(calls, [], 'the page made a start-up call');

      // A known address drawn in the same window is the whole shell again.
      await page.evaluate(() => (location.hash = '#/library'));
      await page.getByRole('navigation').waitFor();
      assertNoPageErrors(page);
    });
  });
});

test('a double-click on a link opens its page once: Back leaves it', async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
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
