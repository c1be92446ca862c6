// Typing in the creator editor of the real desktop window (GTK and WebKitGTK
// under Xvfb), with keys and a click made by the X server: each key typed
// before a click reaches the field it was typed into, never the one clicked.
// A page that answers a key slower than the keys come makes the window queue
// them, and a click goes ahead of the queued keys.
import assert from 'node:assert/strict';

import { besideBusyProcesses, inCreatorEditor, runDesktopScript } from './desktop-typing.mjs';
import { test } from './lib.mjs';

const cases = [
  { typed: 'Name', clicked: 'Tags' },
  { typed: 'Description', clicked: 'Name' },
  { typed: 'Tags', clicked: 'Author name' },
];

/** Types `text` into each case's field at `intervalMs` a key, then at once clicks the other; checks where the keys went. */
async function typeThenClickEach(text, intervalMs) {
  const result = await runDesktopScript(
    inCreatorEditor(
      'Typing check',
      `
      const out = [];
      for (const { typed, clicked } of ${JSON.stringify(cases)}) {
        out.push(await typeThenClick(typed, clicked, ${JSON.stringify(text)}, ${intervalMs}));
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
    assert.equal(outcome.clickedAfter, outcome.clickedBefore, where);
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
