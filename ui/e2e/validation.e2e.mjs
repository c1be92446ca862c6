// Stored validation reports over the headless host: the seeded built-in packs
// carry their start-up report, and validation_run checks a pack again and
// stores a newer one.
import assert from 'node:assert/strict';
import { rm } from 'node:fs/promises';
import path from 'node:path';

import { invoke, test, withHost } from './lib.mjs';

const REPORT_KEYS = ['valid', 'errors', 'warnings', 'applicableComponents', 'previewOnlyComponents', 'checkedAt'];

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

test('a seeded built-in pack has a clean stored report, and validation_run adds a newer one', async () => {
  await withHost(async (host) => {
    const seeded = await ok(host, 'validation_get', { packId: 'tamber-pack1' });
    assert.deepEqual(Object.keys(seeded), REPORT_KEYS);
    assert.equal(seeded.valid, true);
    assert.deepEqual(seeded.errors, []);
    assert.deepEqual(seeded.warnings, []);

    const run = await ok(host, 'validation_run', { packId: 'tamber-pack1' });
    assert.deepEqual(Object.keys(run), REPORT_KEYS);
    assert.equal(run.valid, true);
    assert.deepEqual(await ok(host, 'validation_get', { packId: 'tamber-pack1' }), run);
  });
});

test('validation_run on a pack whose folder is gone checks no file and still stores the report', async () => {
  await withHost(async (host) => {
    await rm(path.join(host.dataDir, 'packs', 'bundled', 'tamber-pack1'), { recursive: true, force: true });
    const run = await ok(host, 'validation_run', { packId: 'tamber-pack1' });
    assert.equal(run.valid, true);
    assert.deepEqual(await ok(host, 'validation_get', { packId: 'tamber-pack1' }), run);
  });
});

test('validation_get answers null for an unknown pack; validation_run refuses it', async () => {
  await withHost(async (host) => {
    assert.equal((await invoke(host, 'validation_get', { packId: 'no-such-pack' })).body, 'null');
    const refused = await invoke(host, 'validation_run', { packId: 'no-such-pack' });
    assert.equal(refused.status, 400);
    assert.deepEqual(refused.json, { code: 'notFound', message: 'That pack is not in your catalogue.', hint: null });
  });
});
