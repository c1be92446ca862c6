// Input in the real desktop window (GTK and WebKitGTK under Xvfb), made by the
// X server as a keyboard and a mouse make it: keys, key releases and clicks
// reach the page in the order they were made, each once, whichever comes
// first, however far behind the page is, with dead keys and compose
// sequences, and while the window is still loading. A click waits only as
// long as the page takes to handle what came before it.
import assert from 'node:assert/strict';

import {
  composedKeys,
  keysRightAfterClick,
  keysWhileLoading,
  mixedCase,
  spaceThenClick,
  unfocusedKeys,
} from './desktop-input-scenarios.mjs';
import { test } from './lib.mjs';

// The window lets held input go after 2 s without an answer from the page; a
// click that waited this long was let go by that safety net, not by the page.
const SAFETY_NET_MS = 1500;

function assertClickInTime(result, where) {
  assert.ok(result.clicked, where);
  assert.ok(result.clickWaitedMs < SAFETY_NET_MS, `the click waited ${result.clickWaitedMs} ms: ${where}`);
}

test('keys on a page with no field focused, then a click: each key once, none in the field clicked', async () => {
  const result = await unfocusedKeys.run();
  const where = JSON.stringify(result);
  assert.equal(result.downsBefore.join(''), unfocusedKeys.text, where);
  assert.deepEqual(result.keysAfter, [], where);
  assert.equal(result.search, '', where);
  assert.ok(result.focused, where);
  assertClickInTime(result, where);
});

test('fast mixed-case typing, then a click: every key and Shift before the click, in the field typed into', async () => {
  const result = await mixedCase.run();
  const where = JSON.stringify(result);
  assert.equal(result.header, mixedCase.text, where);
  assert.equal(result.own, '', where);
  assert.deepEqual(result.keysAfter, [], where);
  assert.ok(result.focused, where);
  assertClickInTime(result, where);
});

test('dead keys and compose sequences, then a click: the composed letters stay in their field', async () => {
  const result = await composedKeys.run();
  const where = JSON.stringify(result);
  assert.equal(result.header, composedKeys.text, where);
  assert.equal(result.own, '', where);
  assert.deepEqual(result.keysAfter, [], where);
  assert.ok(result.focused, where);
  assertClickInTime(result, where);
});

test('keys typed while the window loads never go into a field clicked after them', async () => {
  const result = await keysWhileLoading.run();
  const where = JSON.stringify(result);
  assert.equal(result.search, '', where);
  assert.deepEqual(result.keysAfter, [], where);
  assert.ok(result.focused, where);
  assertClickInTime(result, where);
});

test('on a busy machine, keys typed at once after a click go to the field clicked', async () => {
  const result = await keysRightAfterClick.run();
  const where = JSON.stringify(result);
  assert.equal(result.tags, keysRightAfterClick.text, where);
  assert.deepEqual(result.keysBeforeClick, [], where);
  assert.ok(result.keyWaitedMs < SAFETY_NET_MS, where);
});

test('keys, then Space on a button, then a click elsewhere: the button is pressed once, then the field is focused', async () => {
  const result = await spaceThenClick.run();
  const where = JSON.stringify(result);
  assert.equal(result.presses, 1, where);
  assert.deepEqual(result.downsBefore, ['a', 'b', 'c', ' '], where);
  assert.deepEqual(result.keysAfter, [], where);
  assert.equal(result.own, '', where);
  assert.ok(result.focused, where);
  assertClickInTime(result, where);
});
