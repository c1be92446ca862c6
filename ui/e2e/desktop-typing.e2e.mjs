// Typing in the creator editor of the real desktop window (GTK and WebKitGTK
// under Xvfb), with keys and a click made by the X server: each key typed
// before a click reaches the field it was typed into, never the one clicked.
// A page that answers a key slower than the keys come makes WebKit queue them;
// the window keeps a click behind the keys queued before it.
import assert from 'node:assert/strict';

import { besideBusyProcesses, inCreatorEditor, runDesktopScript } from './desktop-typing.mjs';
import { test } from './lib.mjs';

const cases = [
  { typed: 'Name', clicked: 'Tags' },
  { typed: 'Description', clicked: 'Name' },
  { typed: 'Tags', clicked: 'Author name' },
];

/**
 * Types `text` into each case's field at `intervalMs` a key, then at once
 * clicks the other and types `after` there; checks where the keys went. With
 * `keyCostMs` the page spends that long on every key.
 */
async function typeThenClickEach(text, intervalMs, { keyCostMs = 0, after = '' } = {}) {
  const result = await runDesktopScript(
    inCreatorEditor(
      'Typing check',
      `
      // A page that spends this long on every key, as a slow machine would.
      if (${keyCostMs} > 0) {
        addEventListener('keydown', () => {
          for (const until = performance.now() + ${keyCostMs}; performance.now() < until; );
        });
      }
      const out = [];
      for (const { typed, clicked } of ${JSON.stringify(cases)}) {
        out.push(await typeThenClick(typed, clicked, ${JSON.stringify(text)}, ${intervalMs}, ${JSON.stringify(after)}));
      }
      return out;
    `,
    ),
  );
  for (const outcome of result) {
    const where = `${outcome.typed}, then a click on ${outcome.clicked}: ${JSON.stringify(outcome)}`;
    assert.ok(outcome.typedKeptStart, where);
    // The Tags field shows its cleaned tags once left; the letters are all there.
    const expected = outcome.typed === 'Tags' ? text.replace(/ /g, '') : text;
    assert.equal(outcome.typedAdded.replace(outcome.typed === 'Tags' ? /[ ,]/g : /$^/, ''), expected, where);
    assert.equal(outcome.clickedAfter, outcome.clickedBefore + after, where);
  }
}

test('keys typed right before a click stay in the field they were typed into', async () => {
  // An even pace of about 28 keys a second, then at once a click on the next field.
  await typeThenClickEach('a steady typist ends this edit', 35);
});

test('on a busy machine, keys typed quickly right before a click stay in their field', async () => {
  // Two busy processes per processor; 40 keys at 30 ms a key, which the
  // header's search keeps whole under the same load.
  await besideBusyProcesses(() => typeThenClickEach('pack of quiet neon lights for late hours', 30));
});

test('keys typed faster than the page takes them stay in their field when another field is clicked', async () => {
  // Each key costs the page 90 ms and they come every 20 ms, so when the click
  // comes most of the keys are still waiting for the page; the keys typed
  // after the click go to the field clicked.
  await typeThenClickEach('keys ahead of a slow page', 20, { keyCostMs: 90, after: 'then more' });
});

test('after keys the page leaves alone, a click is not held back', async () => {
  // Keys typed where no field takes them go back from WebKit to the window;
  // they must not count as keys the page has yet to take, or the next click
  // would wait until the window stops waiting for them.
  const result = await runDesktopScript(
    inCreatorEditor(
      'Typing check',
      `
      document.activeElement?.blur();
      await afterFrame();
      const seen = [];
      addEventListener('keydown', (event) => seen.push(event.key), true);
      await call('e2e_x_type', { text: 'abc', intervalMs: 30 });
      await waitFor('the keys', () => seen.length === 3);
      await pause(500);
      const at = await pointAt(field('Name'));
      const clicked = performance.now();
      await call('e2e_x_pointer', { x: at.x, y: at.y, click: true });
      await waitFor('the click', () => document.activeElement === field('Name'), 10000);
      return { seen: seen.join(''), clickMs: performance.now() - clicked };
    `,
    ),
  );
  assert.equal(result.seen, 'abc');
  // The window would let held input go after 2 s of silence from the page.
  assert.ok(result.clickMs < 1500, JSON.stringify(result));
});

test('a double-click right after keys a slow page has yet to take is one double-click', async () => {
  // A double-click gives the page mousedown, mouseup and click twice, then
  // dblclick, however long it waited behind the keys typed before it.
  const result = await runDesktopScript(
    inCreatorEditor(
      'Typing check',
      `
      addEventListener('keydown', () => {
        for (const until = performance.now() + 90; performance.now() < until; );
      });
      const name = field('Name');
      const tags = field('Tags');
      name.focus();
      name.setSelectionRange(name.value.length, name.value.length);
      await afterFrame();
      const before = name.value;
      const events = [];
      for (const type of ['mousedown', 'mouseup', 'click', 'dblclick']) {
        tags.addEventListener(type, (event) => events.push(type + ' ' + event.detail));
      }
      const at = await pointAt(tags);
      await xInput([{ type: 'type', text: 'pressed twice', intervalMs: 20 }, { type: 'click', x: at.x, y: at.y, clicks: 2 }]);
      await waitFor('the double-click', () => events.includes('dblclick 2') || events.length >= 8, 30000).catch(() => {});
      await pause(1000);
      return { added: name.value.slice(before.length), tags: tags.value, events };
    `,
    ),
  );
  assert.equal(result.added, 'pressed twice', JSON.stringify(result));
  assert.equal(result.tags, '', JSON.stringify(result));
  assert.deepEqual(
    result.events,
    ['mousedown 1', 'mouseup 1', 'click 1', 'mousedown 2', 'mouseup 2', 'click 2', 'dblclick 2'],
  );
});
