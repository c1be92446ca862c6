// The install dialog's two questions over the headless host: the compatibility
// report and the install plan of a seeded built-in pack, in Safe Simulation Mode.
import assert from 'node:assert/strict';

import { invoke, test, withHost } from './lib.mjs';

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

test('a built-in pack is compatible and plans its steps in action order', async () => {
  await withHost(async (host) => {
    const report = await ok(host, 'install_compatibility', { packId: 'orbital-night' });
    assert.equal(report.compatible, true);
    assert.equal(report.sandboxed, true);
    assert.equal(report.summary, '6 of 7 components would be applied, simulated safely.');
    assert.deepEqual(
      report.issues.map((issue) => issue.title),
      ['1 component is preview-only', 'Safe Simulation Mode is on'],
    );

    const plan = await ok(host, 'install_plan', { packId: 'orbital-night' });
    assert.deepEqual(
      plan.operations.map((step) => step.action),
      ['setWallpaper', 'applySystemAccent', 'applyAppTheme', 'activateOverlay', 'activateWidget',
        'applySystemSounds', 'recordOnly'],
    );
    assert.equal(plan.effectiveCount, 6);
    assert.equal(plan.touchesSystem, false);
  });
});

test('unknown packs are refused by both questions', async () => {
  await withHost(async (host) => {
    for (const command of ['install_compatibility', 'install_plan']) {
      const refused = await invoke(host, command, { packId: 'no-such-pack' });
      assert.equal(refused.status, 400);
      assert.deepEqual(refused.json, { code: 'notFound', message: 'That pack is not in your catalogue.', hint: null });
    }
  });
});
