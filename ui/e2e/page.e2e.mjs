// The served page in Chromium: it loads under its content security policy
// without a violation, and the bridge global works from the page.
import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';

import { checkLiveInstall, test, withBrowser, withHost } from './lib.mjs';

// Runs in the page before its own scripts, outside the policy's reach.
function recordViolations() {
  window.__violations = [];
  document.addEventListener('securitypolicyviolation', (event) => {
    window.__violations.push(`${event.violatedDirective} ${event.blockedURI}`);
  });
}

test('the page loads without policy violations and mounts', async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      await page.addInitScript(recordViolations);
      const response = await page.goto(host.url, { waitUntil: 'load' });
      assert.equal(response.status(), 200);
      await page.waitForFunction(() => document.getElementById('root')?.childElementCount > 0);
      await page.waitForTimeout(300);
      assert.deepEqual(await page.evaluate(() => window.__violations), []);
      const problems = page.messages.filter((m) => /Content Security Policy|Refused to|pageerror|error:/i.test(m));
      assert.deepEqual(problems, []);
      assert.equal(await page.evaluate(() => typeof window.__TAMBER_BRIDGE__?.invoke), 'function');
    });
  });
});

test('the bridge invokes commands and passes rejections on unchanged', async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      await page.goto(host.url);
      const categories = await page.evaluate(() => window.__TAMBER_BRIDGE__.invoke('creator_asset_categories'));
      assert.equal(categories.length, 5);
      assert.equal(categories[0].maxSizeDisplay, '32.0 MB');

      const refusal = await page.evaluate(() =>
        window.__TAMBER_BRIDGE__.invoke('Creator_asset_categories', {}).then(
          () => 'resolved',
          (error) => error,
        ),
      );
      assert.equal(refusal, 'Command Creator_asset_categories not found');

      // The global cannot be replaced by page code.
      const replaced = await page.evaluate(() => {
        try {
          window.__TAMBER_BRIDGE__ = null;
        } catch {
          // strict-mode pages throw; either way the bridge stays
        }
        return typeof window.__TAMBER_BRIDGE__.invoke;
      });
      assert.equal(replaced, 'function');

      // The token survives a reload of the bare address in the same tab.
      await page.goto(`${host.origin}/#/library`);
      assert.equal((await page.evaluate(() => window.__TAMBER_BRIDGE__.invoke('creator_asset_categories'))).length, 5);
    });
  });
});

test('a call its caller calls off rejects with the signal\'s reason, and its answer is not parsed, also while the caller holds its parse back', async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      await page.goto(host.url);
      const outcome = await page.evaluate(async () => {
        const bridge = window.__TAMBER_BRIDGE__;
        // The answer's length, so only its parses are counted, not the page's own.
        let answerLength = 0;
        await bridge.invoke('catalog_search', { query: {} }, { beforeParse: (length) => void (answerLength = length) });
        const parse = JSON.parse;
        let parsed = 0;
        JSON.parse = (...args) => {
          if (String(args[0]).length === answerLength) parsed += 1;
          return parse(...args);
        };
        const settled = (call) => call.then(() => 'answered', (error) => error?.name ?? String(error));
        try {
          const controller = new AbortController();
          const running = settled(bridge.invoke('catalog_search', { query: {} }, { signal: controller.signal }));
          controller.abort();
          const calledOff = await running;
          const before = await settled(bridge.invoke('catalog_search', { query: {} }, { signal: AbortSignal.abort() }));
          // Called off while the caller holds its parse back, once its text has arrived.
          const held = new AbortController();
          const lengths = [];
          const whileHeld = await settled(
            bridge.invoke('catalog_search', { query: {} }, {
              signal: held.signal,
              beforeParse: (length) => {
                lengths.push(length);
                held.abort();
              },
            }),
          );
          const parsedWhileCalledOff = parsed;
          // Parsed once what the caller returned has settled.
          let released = false;
          const after = await bridge.invoke('catalog_search', { query: {} }, {
            beforeParse: () => new Promise((resolve) => setTimeout(() => resolve((released = true)), 50)),
          });
          return { calledOff, before, whileHeld, parsed: parsedWhileCalledOff, heldLength: lengths.length === 1 && lengths[0] === answerLength && answerLength > 1000, releasedFirst: released && after.length === 13 };
        } finally {
          JSON.parse = parse;
        }
      });
      assert.deepEqual(outcome, {
        calledOff: 'AbortError',
        before: 'AbortError',
        whileHeld: 'AbortError',
        parsed: 0,
        heldLength: true,
        releasedFirst: true,
      });
      // The bridge goes on answering.
      assert.equal((await page.evaluate(() => window.__TAMBER_BRIDGE__.invoke('catalog_search', { query: {} }))).length, 13);
    });
  });
});

test('the token survives a reload of the bare address that comes before any call', async () => {
  await withHost(async (host) => {
    await withBrowser(async (page) => {
      // A document of the host's own address that loads the bridge and makes no call.
      const withToken = (url) => url.searchParams.has('token');
      await page.route(withToken, (route) =>
        route.fulfill({ contentType: 'text/html', body: '<script src="/__tamber/bridge.js"></script>' }),
      );
      await page.goto(host.url, { waitUntil: 'load' });
      await page.unroute(withToken);
      await page.goto(`${host.origin}/#/library`);
      assert.equal((await page.evaluate(() => window.__TAMBER_BRIDGE__.invoke('creator_asset_categories'))).length, 5);
    });
  });
});

test('the bridge delivers events to listeners until they unlisten', async () => {
  await withHost(
    async (host) => {
      await withBrowser(async (page) => {
        await page.goto(host.url);
        const received = await page.evaluate(async () => {
          const bridge = window.__TAMBER_BRIDGE__;
          const seen = [];
          const unlisten = await bridge.listen('install://progress', (event) => seen.push(event));
          await bridge.invoke('e2e_emit', { event: 'install://progress', payload: '{"packId":"a","current":1}' });
          await bridge.invoke('e2e_emit', { event: 'other://event', payload: '{}' });
          const deadline = Date.now() + 5000;
          while (seen.length === 0 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 20));
          unlisten();
          await bridge.invoke('e2e_emit', { event: 'install://progress', payload: '{"packId":"a","current":2}' });
          await new Promise((r) => setTimeout(r, 300));
          return seen;
        });
        assert.deepEqual(received, [{ event: 'install://progress', payload: { packId: 'a', current: 1 } }]);
      });
    },
    { program: 'tamber_e2e_host' },
  );
});

test("a command's events reach the page before its answer", async () => {
  await withHost(
    async (host) => {
      await withBrowser(async (page) => {
        await page.goto(host.url);
        const late = await page.evaluate(async () => {
          const bridge = window.__TAMBER_BRIDGE__;
          let seen = 0;
          const unlisten = await bridge.listen('install://progress', () => {
            seen += 1;
          });
          const misses = [];
          for (let i = 1; i <= 30; i += 1) {
            await bridge.invoke('e2e_emit', { event: 'install://progress', payload: `{"current":${i}}` });
            if (seen !== i) misses.push(i);
          }
          unlisten();
          return misses;
        });
        assert.deepEqual(late, []);
      });
    },
    { program: 'tamber_e2e_host' },
  );
});

test('convertFileSrc gives loadable addresses for data-folder files only', async () => {
  await withHost(async (host) => {
    const file = path.join(host.dataDir, 'thumbnails', 'a b#?.txt');
    await writeFile(file, 'thumbnail');
    await withBrowser(async (page) => {
      await page.goto(host.url);
      const answers = await page.evaluate(
        async ([inside, outside]) => {
          const bridge = window.__TAMBER_BRIDGE__;
          const load = async (p) => {
            const response = await fetch(bridge.convertFileSrc(p));
            return [response.status, await response.text()];
          };
          return [await load(inside), await load(outside)];
        },
        [file, '/etc/hostname'],
      );
      assert.deepEqual(answers[0], [200, 'thumbnail']);
      assert.equal(answers[1][0], 404);
    });
  });
});

// The pack is built in (a cursor set and a preview-only window frame); each of
// its two steps is followed by a pause, so reports that only came with the
// answer would all arrive within a few milliseconds of it.
test("an install's progress reaches the page while the install runs", async () => {
  await withHost(
    async (host) => {
      await withBrowser(async (page) => {
        await page.goto(host.url);
        const result = await page.evaluate(async () => {
          const bridge = window.__TAMBER_BRIDGE__;
          const seen = [];
          const unlisten = await bridge.listen('install://progress', ({ payload }) =>
            seen.push({ report: `${payload.phase} ${payload.current}/${payload.total}`, at: performance.now() }),
          );
          const outcome = await bridge.invoke('e2e_install_slowly', { packId: 'tamber-pack1', pauseMs: 500 });
          const answeredAt = performance.now();
          unlisten();
          const firstStep = seen.find((s) => s.report.startsWith('applying'));
          return { reports: seen.map((s) => s.report), lead: answeredAt - firstStep.at, phase: outcome.phase };
        });
        checkLiveInstall(assert, result);
      });
    },
    { program: 'tamber_e2e_host' },
  );
});
