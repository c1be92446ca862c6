// Typing in the creator editor of the real desktop window (GTK and WebKitGTK
// under Xvfb), with keys and a click made by the X server: each key typed
// before a click reaches the field it was typed into, never the one clicked.
// A page that answers a key slower than the keys come makes the window queue
// them, and a click goes ahead of the queued keys.
import assert from 'node:assert/strict';

import { inCreatorEditor, runDesktopScript } from './desktop-typing.mjs';
import { test } from './lib.mjs';

// An even pace of about 28 keys a second, then at once a click on the next field.
const TEXT = 'a steady typist ends this edit';
const INTERVAL_MS = 35;

test('keys typed right before a click stay in the field they were typed into', async () => {
  const cases = [
    { typed: 'Name', clicked: 'Tags' },
    { typed: 'Description', clicked: 'Name' },
    { typed: 'Tags', clicked: 'Author name' },
  ];
  const result = await runDesktopScript(
    inCreatorEditor(
      'Typing check',
      `
      const out = [];
      for (const { typed, clicked } of ${JSON.stringify(cases)}) {
        const target = field(typed);
        target.focus();
        target.setSelectionRange(target.value.length, target.value.length);
        await afterFrame();
        const before = { typed: target.value, clicked: field(clicked).value };
        const at = await pointAt(field(clicked));
        await call('e2e_x_type_then_click', { text: ${JSON.stringify(TEXT)}, intervalMs: ${INTERVAL_MS}, x: at.x, y: at.y });
        await waitFor('the click', () => document.activeElement === field(clicked), 30000);
        // Whatever the window still held has reached the page.
        await pause(1500);
        out.push({
          typed, clicked,
          typedAdded: field(typed).value.slice(before.typed.length),
          typedKeptStart: field(typed).value.startsWith(before.typed),
          clickedBefore: before.clicked,
          clickedAfter: field(clicked).value,
        });
        field(clicked).blur();
        await afterFrame();
      }
      return out;
    `,
    ),
  );
  for (const outcome of result) {
    const where = `${outcome.typed}, then a click on ${outcome.clicked}: ${JSON.stringify(outcome)}`;
    assert.ok(outcome.typedKeptStart, where);
    // The Tags field shows its cleaned tags once left; the letters are all there.
    const expected = outcome.typed === 'Tags' ? TEXT.replace(/ /g, '') : TEXT;
    assert.equal(outcome.typedAdded.replace(outcome.typed === 'Tags' ? /[ ,]/g : /$^/, ''), expected, where);
    assert.equal(outcome.clickedAfter, outcome.clickedBefore, where);
  }
});
