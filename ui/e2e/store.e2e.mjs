// The local store over the headless host: settings, the bootstrap answer, the
// log commands and the folder commands, each against a fresh data folder.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdir, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { buildDir, invoke, test, withHost } from './lib.mjs';

const DEFAULTS = {
  launchOnStartup: false,
  automaticUpdates: false,
  confirmBeforeApplying: true,
  theme: 'midnight',
  uiScale: 1.0,
  reducedMotion: false,
  packAccentInApp: true,
  downloadDirectory: null,
  packStorageDirectory: null,
  sandboxMode: true,
  allowSystemChanges: false,
  automaticSnapshots: true,
  rollbackOnFailure: true,
  snapshotLimit: 20,
  defaultSort: 'trending',
  verboseLogging: false,
};

const SEEDED = 'Seeded 13 packs from 9 creators.';
const SAFE_NOTICE =
  'Safe Simulation Mode is on. Installs are recorded and previewed in full, but nothing outside Tamber is modified.';
const ENABLED_NOTICE = 'System changes are enabled. Applying a pack will change your Windows desktop wallpaper.';

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

async function withDataDir(body) {
  const dataDir = await mkdtemp(path.join(os.tmpdir(), 'tamber-e2e-store-'));
  try {
    return await body(dataDir);
  } finally {
    await rm(dataDir, { recursive: true, force: true });
  }
}

test('settings_get answers the sixteen defaults in order', async () => {
  await withHost(async (host) => {
    const answer = await invoke(host, 'settings_get');
    assert.equal(answer.status, 200);
    assert.deepEqual(Object.keys(answer.json), Object.keys(DEFAULTS));
    assert.deepEqual(answer.json, DEFAULTS);
    assert.match(answer.body, /"uiScale":1\.0,/);
  });
});

test('settings_save clamps, drops unknown keys and answers what it stored', async () => {
  await withHost(async (host) => {
    const saved = await ok(host, 'settings_save', {
      settings: { ...DEFAULTS, uiScale: 3, snapshotLimit: 0, theme: 'Carbon', favouriteColour: 'teal' },
    });
    assert.equal(saved.uiScale, 1.4);
    assert.equal(saved.snapshotLimit, 1);
    assert.equal(saved.theme, 'midnight');
    assert.equal('favouriteColour' in saved, false);
    assert.deepEqual(await ok(host, 'settings_get'), saved);

    const refused = await invoke(host, 'settings_save', { settings: { sandboxMode: 'off' } });
    assert.equal(refused.status, 400);
    assert.equal(typeof refused.json, 'string');
    assert.deepEqual(await ok(host, 'settings_get'), saved);
  });
});

test('a stored value of the wrong type makes every setting its default', async () => {
  await withDataDir(async (dataDir) => {
    await withHost(
      async (host) => {
        await ok(host, 'settings_save', { settings: { ...DEFAULTS, theme: 'carbon', allowSystemChanges: true } });
      },
      { dataDir },
    );
    execFileSync('sqlite3', [
      path.join(dataDir, 'db', 'lumekits.sqlite3'),
      `UPDATE app_settings SET value_json = '"twenty"' WHERE key = 'snapshotLimit'`,
    ]);
    await withHost(
      async (host) => {
        assert.deepEqual(await ok(host, 'settings_get'), DEFAULTS);
        const bootstrap = await ok(host, 'app_bootstrap');
        assert.deepEqual(bootstrap.settings, DEFAULTS);
        assert.equal(bootstrap.sandboxed, true);
      },
      { dataDir },
    );
  });
});

test('app_bootstrap answers the mode notice that matches the settings', async () => {
  await withHost(async (host) => {
    let bootstrap = await ok(host, 'app_bootstrap');
    assert.deepEqual(Object.keys(bootstrap), [
      'appVersion',
      'platform',
      'environment',
      'capabilityMatrix',
      'settings',
      'sandboxed',
      'modeNotice',
      'storage',
    ]);
    assert.equal(bootstrap.appVersion, '1.0.1');
    assert.equal(bootstrap.platform, 'windows');
    assert.equal(bootstrap.environment.platform, 'windows');
    assert.equal(bootstrap.capabilityMatrix.length, 12);
    assert.equal(bootstrap.sandboxed, true);
    assert.equal(bootstrap.modeNotice, SAFE_NOTICE);

    await ok(host, 'settings_save', { settings: { ...DEFAULTS, allowSystemChanges: true, sandboxMode: false } });
    bootstrap = await ok(host, 'app_bootstrap');
    assert.equal(bootstrap.sandboxed, false);
    assert.equal(bootstrap.modeNotice, ENABLED_NOTICE);

    await ok(host, 'settings_save', { settings: { ...DEFAULTS, allowSystemChanges: true, sandboxMode: true } });
    bootstrap = await ok(host, 'app_bootstrap');
    assert.equal(bootstrap.sandboxed, true);
    assert.equal(bootstrap.modeNotice, SAFE_NOTICE);
  });
});

test('logs_recent honours limit', async () => {
  await withHost(async (host) => {
    // Start-up wrote three entries: the start, the seeding summary and the mode notice.
    const all = await ok(host, 'logs_recent');
    assert.deepEqual(
      all.map((entry) => entry.message),
      ['Tamber starting.', SEEDED, SAFE_NOTICE],
    );
    assert.deepEqual(Object.keys(all[0]), ['at', 'level', 'scope', 'message']);
    assert.match(all[0].at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    assert.deepEqual(await ok(host, 'logs_recent', { limit: 0 }), []);
    assert.deepEqual(
      (await ok(host, 'logs_recent', { limit: 1 })).map((entry) => entry.message),
      [SAFE_NOTICE],
    );
    await ok(host, 'cache_clear');
    assert.equal((await ok(host, 'logs_recent', { limit: 1000 })).length, 4);
    assert.equal((await invoke(host, 'logs_recent', { limit: -1 })).status, 400);
  });
});

test('logs_export writes the joined daily files where the dialog script says', async () => {
  await withDataDir(async (scratch) => {
    const script = path.join(scratch, 'dialogs.jsonl');
    const target = path.join(scratch, 'out', 'lumekits-logs.jsonl');
    await mkdir(path.dirname(target));
    await writeFile(script, `${JSON.stringify({ answer: 'path', path: target })}\n${JSON.stringify({ answer: 'cancel' })}\n`);
    await withHost(
      async (host) => {
        assert.equal(await ok(host, 'logs_export'), 'lumekits-logs.jsonl');
        const lines = (await readFile(target, 'utf8')).trimEnd().split('\n');
        assert.deepEqual(
          lines.map((line) => JSON.parse(line).message),
          ['Tamber starting.', SEEDED, SAFE_NOTICE],
        );
        assert.equal(await ok(host, 'logs_export'), null);
      },
      { env: { TAMBER_DIALOG_SCRIPT: script } },
    );
  });
});

test('open_app_directory refuses an unknown key and opens a known one', async () => {
  await withHost(async (host) => {
    const unknown = await invoke(host, 'open_app_directory', { key: 'bundled' });
    assert.equal(unknown.status, 400);
    assert.deepEqual(unknown.json, { code: 'internal', hint: null, message: "Unknown directory 'bundled'." });
    const cased = await invoke(host, 'open_app_directory', { key: 'Logs' });
    assert.equal(cased.json.message, "Unknown directory 'Logs'.");
    assert.equal(await ok(host, 'open_app_directory', { key: 'downloads' }), null);
    const directories = await ok(host, 'directories');
    assert.deepEqual(
      directories.map((d) => d.key),
      ['root', 'packs', 'created', 'snapshots', 'library', 'downloads', 'logs'],
    );
  });
});

test('storage_get and cache_clear measure the data folders', async () => {
  await withHost(async (host) => {
    await writeFile(path.join(host.dataDir, 'thumbnails', 'a.png'), Buffer.alloc(2000));
    await writeFile(path.join(host.dataDir, 'cache', 'b.bin'), Buffer.alloc(48));
    const before = await ok(host, 'storage_get');
    assert.equal(before.cacheBytes, 2048);
    assert.equal(before.cacheDisplay, '2.0 KB');
    const after = await ok(host, 'cache_clear');
    assert.equal(after.cacheBytes, 0);
    assert.equal(after.cacheDisplay, '0 B');
  });
});

test('a text file standing in for the database stops the start', async () => {
  await withDataDir(async (dataDir) => {
    await mkdir(path.join(dataDir, 'db'));
    await writeFile(path.join(dataDir, 'db', 'lumekits.sqlite3'), 'these are my notes\n');
    const run = spawnSync(path.join(buildDir, 'tamber'), ['--headless', '--port', '0'], {
      env: { ...process.env, TAMBER_DATA_DIR: dataDir },
      encoding: 'utf8',
      timeout: 20000,
    });
    assert.notEqual(run.status, 0);
    assert.equal(run.status === null, false, 'the program did not end by itself');
    assert.match(run.stderr, /The local application database could not be updated\./);
    assert.doesNotMatch(run.stdout, /Tamber headless at/);
  });
});

