// Ways a user's keys and clicks meet in the real desktop window (GTK and
// WebKitGTK under Xvfb), made by the X server as a keyboard and a mouse make
// them. Each scenario runs the test program once and answers what every field
// holds, which keys the page took before and after the click, how long the
// click waited beyond the later of its own making and the last key the page
// took before it (`clickWaitedMs`; for keys typed after a click, how long the
// first key waited beyond the click, `keyWaitedMs`) and, as the anchor, how
// long a plain click on the same place took to reach the page in the same run
// (`plainClickMs`). Shared by desktop-input-order.e2e.mjs and
// bench/creator_typing.mjs.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { besideBusyProcesses, inCreatorEditor, pagePrelude, runDesktopScript } from './desktop-typing.mjs';

/**
 * Page-side pieces: `settle(log)` waits until no input has reached the page
 * for a while; `clickReport(log, clickSent)` tells which keys the page took
 * before and after the (one) click, and how long the click waited;
 * `plainClick(element)` clicks the element with nothing before it and
 * answers how long the click took to reach the page; `slowKeys(ms)` makes the
 * page spend that long on every key from then on, as a slow machine would;
 * `searchWithHeaderFocused()` opens Search and focuses the header's search
 * with a real click, answering both fields and a plain click's time;
 * `typeThenClickOn(element, typing)` makes the typing steps and 150 ms later
 * a click on the element, and answers the click's report once everything has
 * reached the page.
 */
const checks = `
  const settle = async (log) => {
    for (let seen = -1; seen !== log.length; ) {
      seen = log.length;
      await pause(1500);
    }
  };
  const isKey = (entry) => entry.type === 'keydown' || entry.type === 'keyup';
  const clickReport = (log, clickSent) => {
    const down = log.find((entry) => entry.type === 'mousedown');
    if (!down) return { clicked: false };
    const before = log.filter((entry) => isKey(entry) && entry.at < down.at);
    const after = log.filter((entry) => isKey(entry) && entry.at > down.at);
    const lastKey = before.length ? before[before.length - 1].at : -Infinity;
    return {
      clicked: true,
      downsBefore: before.filter((entry) => entry.type === 'keydown').map((entry) => entry.key),
      keysAfter: after.map((entry) => entry.type + ' ' + entry.key),
      clickWaitedMs: Math.round(down.at - Math.max(clickSent, lastKey)),
    };
  };
  const plainClick = async (element) => {
    // Away first, so the click is made as the others are: a move, then the press.
    const at = await pointAt(element);
    await call('e2e_x_pointer', { x: 4, y: 4, click: false });
    await pause(300);
    const down = new Promise((resolve) => addEventListener('mousedown', () => resolve(performance.now()), { capture: true, once: true }));
    await xInput([{ type: 'click', x: at.x, y: at.y }]);
    const sent = await xSent();
    const reached = await down;
    await pause(300);
    return Math.round(reached - sent[0]);
  };
  const slowKeys = (ms) =>
    addEventListener('keydown', () => {
      for (const until = performance.now() + ms; performance.now() < until; );
    });
  const searchWithHeaderFocused = async () => {
    location.hash = '#/search';
    const own = await waitFor('the search page', () => field('Search'));
    const header = field('Search packs');
    await pause(1000);
    const plainClickMs = await plainClick(own);
    const onHeader = await pointAt(header);
    await call('e2e_x_pointer', { x: onHeader.x, y: onHeader.y, click: true });
    await waitFor('the header search focused', () => document.activeElement === header);
    return { own, header, plainClickMs };
  };
  const typeThenClickOn = async (element, typing) => {
    const at = await pointAt(element);
    const log = recordInput();
    await xInput([...typing, { type: 'pause', ms: 150 }, { type: 'click', x: at.x, y: at.y }]);
    const sent = await xSent();
    await settle(log);
    return clickReport(log, sent[sent.length - 1]);
  };
`;

const LETTERS = 'thequickbrownfoxjumpsoverthelazydog';
const repeatTo = (text, length) => text.repeat(Math.ceil(length / text.length)).slice(0, length);

/**
 * 200 letters at 5 ms a key with no field focused, on a page that spends 10 ms
 * on each key, then 150 ms later a click on the header's search.
 */
export const unfocusedKeys = {
  name: 'keys with no field focused, then a click',
  text: repeatTo(LETTERS, 200),
  run() {
    return runDesktopScript(`
      ${pagePrelude}
      ${checks}
      const heading = await waitFor('the Trending heading', () =>
        [...document.querySelectorAll('h2')].find((h) => h.textContent.trim() === 'Trending packs'));
      await pause(1000);
      const search = field('Search packs');
      const plainClickMs = await plainClick(search);
      const onHeading = await pointAt(heading);
      const clicked = new Promise((resolve) => heading.addEventListener('click', resolve, { once: true }));
      await call('e2e_x_pointer', { x: onHeading.x, y: onHeading.y, click: true });
      await clicked;
      await waitFor('nothing focused', () => document.activeElement === document.body);
      // A page that spends 10 ms on each key falls far behind keys made every 5 ms.
      slowKeys(10);
      const report = await typeThenClickOn(search, [{ type: 'type', text: ${JSON.stringify(this.text)}, intervalMs: 5 }]);
      return { ...report, plainClickMs, search: search.value, focused: document.activeElement === search };
    `);
  },
};

/** 200 characters of mixed case at 5 ms a key into the header's search, then 150 ms later a click on Search's own field. */
export const mixedCase = {
  name: 'fast mixed-case typing, then a click',
  text: repeatTo('Quiet Neon Lights For Late HOURS and Soft Rain ', 200),
  run() {
    return runDesktopScript(`
      ${pagePrelude}
      ${checks}
      const { own, header, plainClickMs } = await searchWithHeaderFocused();
      const report = await typeThenClickOn(own, [{ type: 'type', text: ${JSON.stringify(this.text)}, intervalMs: 5 }]);
      return { ...report, plainClickMs, header: header.value, own: own.value, focused: document.activeElement === own };
    `);
  },
};

/**
 * With the US international layout (the apostrophe key a dead acute accent,
 * Right Alt the compose key), accented letters and compose sequences typed at
 * 5 ms a key into the header's search of a page that spends 20 ms on each key,
 * then 150 ms later a click on Search's own field.
 */
export const composedKeys = {
  name: 'dead keys and compose sequences, then a click',
  text: 'éáóéáóéáó©æ©æ©æ',
  run() {
    return runDesktopScript(`
      ${pagePrelude}
      ${checks}
      await call('e2e_x_layout', { layout: 'us', variant: 'intl', options: 'compose:ralt' });
      const { own, header, plainClickMs } = await searchWithHeaderFocused();
      slowKeys(20);
      const accents = ['dead_acute', 'e', 'dead_acute', 'a', 'dead_acute', 'o'];
      const composed = ['Multi_key', 'o', 'c', 'Multi_key', 'a', 'e'];
      const report = await typeThenClickOn(own, [
        { type: 'type', keys: [...accents, ...accents, ...accents], intervalMs: 5 },
        { type: 'type', keys: [...composed, ...composed, ...composed], intervalMs: 5 },
      ]);
      return { ...report, plainClickMs, header: header.value, own: own.value, focused: document.activeElement === own };
    `);
  },
};

/** 120 keys at 20 ms a key from the moment the window appears, then, as soon as the last is made, a click on the header's search. */
export const keysWhileLoading = {
  name: 'keys while the window loads, then a click',
  async run() {
    const work = await mkdtemp(path.join(os.tmpdir(), 'tamber-x-input-'));
    try {
      const steps = path.join(work, 'steps.json');
      await writeFile(
        steps,
        JSON.stringify([
          { type: 'window', text: 'Tamber' },
          { type: 'type', text: 'abcdefghij'.repeat(12), intervalMs: 20 },
        ]),
      );
      return await runDesktopScript(
        `
        ${pagePrelude}
        ${checks}
        const search = field('Search packs');
        const at = await pointAt(search);
        const log = recordInput();
        await xSent();
        await xInput([{ type: 'click', x: at.x, y: at.y }]);
        const sent = await xSent();
        await settle(log);
        const report = clickReport(log, sent[0]);
        search.blur();
        const plainClickMs = await plainClick(search);
        return { ...report, plainClickMs, search: search.value, focused: document.activeElement === search };
      `,
        { env: { TAMBER_TEST_X_INPUT: steps } },
      );
    } finally {
      await rm(work, { recursive: true, force: true });
    }
  },
};

/**
 * Beside two busy processes per processor, with a button of the creator's
 * editor focused: a click on Tags and at once 20 keys at 30 ms a key.
 */
export const keysRightAfterClick = {
  name: 'a click, then keys at once, on a busy machine',
  text: 'abcdefghijklmnopqrst',
  run() {
    return besideBusyProcesses(() =>
      runDesktopScript(
        inCreatorEditor(
          'Typing check',
          `
          ${checks}
          const tags = field('Tags');
          const plainClickMs = await plainClick(tags);
          tags.blur();
          // A button has the focus, as after a press on one of the editor's sections.
          field('Editor sections').querySelector('button').focus();
          await afterFrame();
          const at = await pointAt(tags);
          const log = recordInput();
          await xInput([
            { type: 'click', x: at.x, y: at.y },
            { type: 'type', text: ${JSON.stringify(this.text)}, intervalMs: 30 },
          ]);
          const sent = await xSent();
          await settle(log);
          const down = log.find((entry) => entry.type === 'mousedown');
          const up = log.find((entry) => entry.type === 'mouseup');
          const first = log.find((entry) => entry.type === 'keydown' && (!down || entry.at > down.at));
          return {
            plainClickMs,
            tags: tags.value,
            keysBeforeClick: log.filter((entry) => isKey(entry) && (!down || entry.at < down.at)).map((entry) => entry.type + ' ' + entry.key + ' ' + entry.target),
            keyWaitedMs: first && up ? Math.round(first.at - Math.max(sent[1], up.at)) : null,
          };
        `,
        ),
      ),
    );
  },
};

/**
 * On a page that spends 60 ms on each key: three keys at 5 ms a key on a
 * focused button, then Space pressed, released 30 ms later, and 10 ms after
 * that a click on Search's own field.
 */
export const spaceThenClick = {
  name: 'Space on a button, then a click elsewhere',
  run() {
    return runDesktopScript(`
      ${pagePrelude}
      ${checks}
      location.hash = '#/search';
      const own = await waitFor('the search page', () => field('Search'));
      await pause(1000);
      const plainClickMs = await plainClick(own);
      const button = document.createElement('button');
      button.textContent = 'Press me';
      button.style.cssText = 'position: fixed; left: 24px; bottom: 24px; z-index: 1000';
      let presses = 0;
      button.addEventListener('click', () => presses++);
      document.body.append(button);
      slowKeys(60);
      // The pointer already rests on the field, as when a user has just moved to it.
      const at = await pointAt(own);
      const moved = new Promise((resolve) => addEventListener('mousemove', resolve, { once: true }));
      await call('e2e_x_pointer', { x: at.x, y: at.y, click: false });
      await moved;
      button.focus();
      await afterFrame();
      const log = recordInput();
      await xInput([
        { type: 'type', text: 'abc', intervalMs: 5 },
        { type: 'down', key: 'space' },
        { type: 'pause', ms: 30 },
        { type: 'up', key: 'space' },
        { type: 'pause', ms: 10 },
        { type: 'click', x: at.x, y: at.y },
      ]);
      const sent = await xSent();
      await settle(log);
      button.remove();
      return { ...clickReport(log, sent[5]), plainClickMs, presses, own: own.value, focused: document.activeElement === own };
    `);
  },
};

export const scenarios = [unfocusedKeys, mixedCase, composedKeys, keysWhileLoading, keysRightAfterClick, spaceThenClick];
