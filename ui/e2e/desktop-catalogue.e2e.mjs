// The catalogue pages with a large catalogue in the real desktop window (GTK
// and WebKitGTK under Xvfb): searches called off while their answers are on
// their way, and, with a click and a key made by the X server, a heart
// pressed far down Library's grid, which leaves the page where it was and
// focus on that heart, as in Chromium, with its ring after a key. The window's screenshot is left in
// ui/e2e/artifacts.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { runDesktop } from './desktop-window.mjs';
import { pagePrelude } from './desktop-typing.mjs';
import { test } from './lib.mjs';

const artifacts = fileURLToPath(new URL('artifacts', import.meta.url));

test('a heart pressed far down the Library, by a click and by Enter, leaves the page where it was and focus on it', async () => {
  mkdirSync(artifacts, { recursive: true });
  const { result } = await runDesktop({
    program: 'tamber_e2e_host',
    timeoutMs: 300_000,
    screenshot: path.join(artifacts, 'desktop-library-heart.png'),
    pageScript: `
      ${pagePrelude}
      const frames = async (count) => {
        for (let left = count; left > 0; left -= 1) await new Promise((resolve) => requestAnimationFrame(resolve));
      };
      await bridge.invoke('e2e_add_packs', { count: 1000 });
      location.hash = '#/library';
      const main = document.querySelector('main');
      const drawn = () => document.querySelector('main [role="listitem"]') && !document.querySelector('main .lmk-skeleton');
      await waitFor('the cards', drawn);
      main.scrollTop = 40000;
      const middle = main.getBoundingClientRect().top + main.clientHeight / 2;
      // The card at the middle of the window, or the first below it.
      const card = await waitFor('a card in the middle of the window', () =>
        [...document.querySelectorAll('main [data-focus-item]')]
          .filter((element) => element.getBoundingClientRect().bottom >= middle && element.getBoundingClientRect().top < innerHeight)
          .sort((a, b) => a.getBoundingClientRect().top - b.getBoundingClientRect().top)[0],
      );
      await frames(6);
      await pause(300);
      const packId = card.dataset.focusItem;
      const cardOf = () => [...document.querySelectorAll('main [data-focus-item]')].find((element) => element.dataset.focusItem === packId);
      const heart = () => cardOf()?.querySelector('button[aria-label$="favourites"]');
      const state = () => ({
        scrollTop: main.scrollTop,
        cardTop: cardOf()?.getBoundingClientRect().top ?? null,
        focused: document.activeElement?.closest('[data-focus-item]')?.dataset.focusItem ?? null,
        focusedLabel: document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.tagName ?? null,
        label: heart()?.getAttribute('aria-label') ?? null,
        ring: document.activeElement?.matches(':focus-visible') ?? null,
      });
      const before = state();

      const { x, y } = await pointAt(heart());
      await bridge.invoke('e2e_x_pointer', { x, y, click: true });
      const settled = (label) => () =>
        drawn() && heart()?.getAttribute('aria-label') === label && document.activeElement === heart();
      await waitFor('the heart after the click', settled('Remove from favourites'), 20000).catch(() => {});
      await frames(4);
      const afterClick = state();

      // Enter on the heart that kept focus: the favourite goes again.
      await bridge.invoke('e2e_x_key', { key: 'Return' });
      await waitFor('the heart after Enter', settled('Add to favourites'), 20000).catch(() => {});
      await frames(4);
      const afterEnter = state();
      // Then once more, so the screenshot shows the heart filled, with its focus ring.
      await bridge.invoke('e2e_x_key', { key: 'Return' });
      await waitFor('the heart after the second Enter', settled('Remove from favourites'), 20000).catch(() => {});
      await frames(4);
      return { packId, before, afterClick, afterEnter, afterSecondEnter: state() };
    `,
  });

  const { packId, before, afterClick, afterEnter, afterSecondEnter } = result;
  const where = JSON.stringify(result);
  assert.ok(before.scrollTop > 39_000, `the page is far down: ${where}`);
  // The focus ring shows where the keyboard pressed, not where the pointer did.
  for (const [name, after, label, ring] of [
    ['the click', afterClick, 'Remove from favourites', false],
    ['Enter', afterEnter, 'Add to favourites', true],
    ['a second Enter', afterSecondEnter, 'Remove from favourites', true],
  ]) {
    assert.equal(after.ring, ring, `the focus ring after ${name}: ${where}`);
    assert.equal(after.scrollTop, before.scrollTop, `the page moved after ${name}: ${where}`);
    assert.ok(Math.abs(after.cardTop - before.cardTop) <= 1, `the card moved after ${name}: ${where}`);
    assert.equal(after.label, label, `the heart after ${name}: ${where}`);
    assert.deepEqual([after.focused, after.focusedLabel], [packId, label], `focus after ${name}: ${where}`);
  }
});

test('searches called off while their large answers are on their way reject, and the window goes on answering', async () => {
  const { result } = await runDesktop({
    program: 'tamber_e2e_host',
    pageScript: `
      ${pagePrelude}
      await bridge.invoke('e2e_add_packs', { count: 1000 });
      const parse = JSON.parse;
      let parsed = 0;
      JSON.parse = (...args) => {
        // The searches' answers of every pack (over a megabyte), not the page's own smaller ones.
        if (String(args[0]).length > 500000) parsed += 1;
        return parse(...args);
      };
      const settled = (call) => call.then(() => 'answered', (error) => error?.name ?? String(error));
      // The moment a search's answer starts to arrive: its head is in, its text still on its way.
      const fetchBefore = window.fetch;
      let onHead = null;
      window.fetch = async (...args) => {
        const response = await fetchBefore(...args);
        if (onHead && String(args[0]).includes('catalog_search')) onHead();
        return response;
      };
      const outcomes = [];
      const search = (signal, beforeParse) =>
        settled(bridge.invoke('catalog_search', { query: { sort: 'name' } }, { signal, beforeParse }));
      try {
        // Called off at once, as its answer starts to arrive, and once its text is in but not yet parsed.
        const atOnce = new AbortController();
        const running = search(atOnce.signal);
        atOnce.abort();
        outcomes.push(await running);
        const onItsWay = new AbortController();
        onHead = () => onItsWay.abort();
        outcomes.push(await search(onItsWay.signal));
        onHead = null;
        const arrived = new AbortController();
        outcomes.push(await search(arrived.signal, () => arrived.abort()));
      } finally {
        JSON.parse = parse;
        window.fetch = fetchBefore;
      }
      // What the host still sends for the calls called off lands nowhere.
      await pause(1000);
      const after = (await bridge.invoke('catalog_search', { query: {} })).length;
      return { outcomes, parsed, after };
    `,
  });
  assert.deepEqual(result, { outcomes: ['AbortError', 'AbortError', 'AbortError'], parsed: 0, after: 1013 });
});
