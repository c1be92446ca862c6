// The headless host over plain HTTP: its address line, the command bridge,
// events, data-folder files, and what it refuses.
import assert from 'node:assert/strict';
import { mkdir, symlink, writeFile } from 'node:fs/promises';
import path from 'node:path';

import { invoke, openEventStream, request, test, withHost } from './lib.mjs';

const Z85 = /^[0-9a-zA-Z.\-:+=^!/*?&<>()[\]{}@%$#]{20}$/;

function assetPath(host, file, token = host.token) {
  return `/asset/${encodeURIComponent(file)}?token=${encodeURIComponent(token)}`;
}

test('prints its address with a fresh Z85 token each start', async () => {
  const tokens = [];
  for (let i = 0; i < 2; i += 1) {
    await withHost(async (host) => {
      assert.match(host.url, /^http:\/\/127\.0\.0\.1:\d+\/\?token=/);
      assert.match(host.token, Z85);
      tokens.push(host.token);
    });
  }
  assert.notEqual(tokens[0], tokens[1]);
});

test('takes TAMBER_TOKEN as the token, whatever characters it holds', async () => {
  // Z85 tokens hold "%", "+" and "&", which must survive the header and the address.
  const token = 'a%D5b+c&d%u0041e=f';
  await withHost(
    async (host) => {
      assert.equal(host.token, token);
      assert.equal((await invoke(host, 'creator_asset_categories')).status, 200);
      assert.equal((await invoke(host, 'creator_asset_categories', {}, { token: encodeURIComponent(token) })).status, 200);
      assert.equal((await invoke(host, 'creator_asset_categories', {}, { token: 'a%D5b+c&d%u0041e=g' })).status, 401);
      const stream = await openEventStream(host);
      stream.close();
    },
    { env: { TAMBER_TOKEN: token } },
  );
});

test('answers a command with its JSON result', async () => {
  await withHost(async (host) => {
    const answer = await invoke(host, 'creator_asset_categories');
    assert.equal(answer.status, 200);
    assert.equal(answer.headers['content-type'], 'application/json');
    assert.deepEqual(
      answer.json.map((c) => c.id),
      ['wallpapers', 'icons', 'sounds', 'fonts', 'cursors'],
    );
    assert.deepEqual(answer.json[4], {
      id: 'cursors',
      folder: 'windows/cursors',
      acceptedExtensions: ['cur', 'ani'],
      maxSizeDisplay: '1.0 MB',
    });
    // An empty body counts as {}.
    const empty = await request(host, {
      method: 'POST',
      path: '/ipc/creator_asset_categories',
      headers: { 'X-Tamber-Token': host.token, 'Content-Length': '0' },
    });
    assert.equal(empty.status, 200);
  });
});

test('refuses unknown names exactly as sent, with 400', async () => {
  await withHost(async (host) => {
    for (const name of ['Creator_asset_categories', 'creator_asset_categories ', 'settings', 'plugin:']) {
      const answer = await invoke(host, name);
      assert.equal(answer.status, 400, name);
      assert.equal(answer.json, `Command ${name} not found`);
    }
  });
});

test('refuses inputs with the bridge texts', async () => {
  await withHost(
    async (host) => {
      let answer = await invoke(host, 'e2e_emit', { payload: '1' });
      assert.equal(answer.status, 400);
      assert.equal(answer.json, 'invalid args `event` for command `e2e_emit`: command e2e_emit missing required key event');
      answer = await invoke(host, 'e2e_emit', { event: 7, payload: '1' });
      assert.equal(answer.json, 'invalid args `event` for command `e2e_emit`: invalid type: integer `7`, expected a string');
      answer = await invoke(host, 'e2e_emit', ['a', 'b']);
      assert.equal(answer.json, 'invalid args `event` for command `e2e_emit`: command e2e_emit missing required key event');
      const bytes = await request(host, {
        method: 'POST',
        path: '/ipc/e2e_emit',
        headers: { 'X-Tamber-Token': host.token, 'Content-Type': 'application/octet-stream' },
        body: '{"event":"a","payload":"1"}',
      });
      assert.equal(bytes.status, 400);
      assert.equal(
        JSON.parse(bytes.body),
        'invalid args `event` for command `e2e_emit`: command e2e_emit expected a value for key event but the IPC call used a bytes payload',
      );
    },
    { program: 'tamber_e2e_host' },
  );
});

test('refuses a body too large for any argument object, and chunked bodies', async () => {
  await withHost(async (host) => {
    const big = await request(host, {
      method: 'POST',
      path: '/ipc/creator_asset_categories',
      headers: { 'X-Tamber-Token': host.token, 'Content-Type': 'application/json' },
      body: `{"padding":"${'x'.repeat(17 * 1024 * 1024)}"}`,
    }).catch((error) => ({ status: `closed: ${error.message}` }));
    assert.notEqual(big.status, 200);
    const chunked = await request(host, {
      method: 'POST',
      path: '/ipc/creator_asset_categories',
      headers: { 'X-Tamber-Token': host.token, 'Content-Type': 'application/json' },
      body: '{}',
      chunked: true,
    });
    assert.equal(chunked.status, 411);
    assert.equal((await invoke(host, 'creator_asset_categories')).status, 200);
  });
});

test('the opener refuses every URL and unlisted framework commands are refused', async () => {
  await withHost(async (host) => {
    const open = await invoke(host, 'plugin:opener|open_url', { url: 'https://example.com/' });
    assert.equal(open.status, 400);
    assert.equal(open.json, 'Not allowed to open url https://example.com/');
    const title = await invoke(host, 'plugin:window|set_title', { value: 'x' });
    assert.equal(title.status, 400);
    assert.equal(title.json, 'window.set_title not allowed on window "main"');
  });
});

test('requires the token on every command, event and file route', async () => {
  await withHost(async (host) => {
    await writeFile(path.join(host.dataDir, 'cache', 'a.txt'), 'inside');
    const file = path.join(host.dataDir, 'cache', 'a.txt');
    for (const token of ['', 'wrong', host.token.slice(1), `${host.token}x`]) {
      assert.equal((await invoke(host, 'creator_asset_categories', {}, { token })).status, 401, token);
      assert.equal((await request(host, { path: `/events?token=${encodeURIComponent(token)}` })).status, 401);
      assert.equal((await request(host, { path: assetPath(host, file, token) })).status, 401);
    }
    const noHeader = await request(host, {
      method: 'POST',
      path: '/ipc/creator_asset_categories',
      headers: { 'Content-Type': 'application/json' },
      body: '{}',
    });
    assert.equal(noHeader.status, 401);
    assert.equal((await request(host, { path: '/events' })).status, 401);
  });
});

test('refuses a foreign Host header on every route', async () => {
  await withHost(async (host) => {
    for (const hostHeader of ['evil.example', `localhost:${host.port}`, `127.0.0.1:${host.port + 1}`, '127.0.0.1']) {
      for (const target of ['/', '/index.html', `/events?token=${encodeURIComponent(host.token)}`, '/__tamber/bridge.js']) {
        const answer = await request(host, { path: target, headers: { Host: hostHeader } });
        assert.equal(answer.status, 403, `${hostHeader} ${target}`);
      }
      const call = await invoke(host, 'creator_asset_categories', {}, { headers: { Host: hostHeader } });
      assert.equal(call.status, 403, hostHeader);
    }
  });
});

test('serves data-folder files and nothing outside the data folder', async () => {
  await withHost(async (host) => {
    const root = host.dataDir;
    const outside = path.join(path.dirname(root), `${path.basename(root)}-outside.txt`);
    await writeFile(outside, 'secret');
    await mkdir(path.join(root, 'packs', 'imported', 'p'), { recursive: true });
    await writeFile(path.join(root, 'packs', 'imported', 'p', 'cover.png'), 'not really a png');
    await symlink(outside, path.join(root, 'cache', 'link.txt'));
    await symlink(path.dirname(root), path.join(root, 'cache', 'up'));

    const inside = await request(host, { path: assetPath(host, path.join(root, 'packs/imported/p/cover.png')) });
    assert.equal(inside.status, 200);
    assert.equal(inside.body, 'not really a png');
    assert.equal(inside.headers['content-type'], 'image/png');

    const refused = [
      `${root}/cache/../../${path.basename(outside)}`,
      `${root}/../${path.basename(outside)}`,
      path.join(root, 'cache', 'link.txt'),
      path.join(root, 'cache', 'up', path.basename(outside)),
      outside,
      '/etc/passwd',
      root,
      path.join(root, 'cache'),
      'cache/link.txt',
    ];
    for (const file of refused) {
      const answer = await request(host, { path: assetPath(host, file) });
      assert.equal(answer.status, 404, file);
      assert.doesNotMatch(answer.body, /secret|root:/);
    }
    // Raw dot segments in the address itself.
    const raw = await request(host, { path: `/asset/${root}/../${path.basename(outside)}?token=${encodeURIComponent(host.token)}` });
    assert.notEqual(raw.status, 200);
    assert.doesNotMatch(raw.body, /secret/);
  });
});

test('serves the page with its policy and the bridge script', async () => {
  await withHost(async (host) => {
    const page = await request(host, { path: '/' });
    assert.equal(page.status, 200);
    assert.match(page.headers['content-security-policy'], /script-src 'self'/);
    const scripts = [...page.body.matchAll(/<script\b[^>]*>/g)].map((m) => m[0]);
    assert.equal(scripts.length, 2, scripts.join('\n'));
    assert.equal(scripts.filter((s) => /type="module"[^>]*src="\/assets\/[^"]+\.js"/.test(s)).length, 1);
    assert.ok(scripts.includes('<script src="/__tamber/bridge.js">'));
    assert.equal([...page.body.matchAll(/<link rel="stylesheet"[^>]*href="\/assets\/[^"]+\.css"/g)].length, 1);
    const bridge = await request(host, { path: '/__tamber/bridge.js' });
    assert.equal(bridge.status, 200);
    assert.match(bridge.headers['content-type'], /javascript/);
    assert.match(bridge.body, /__TAMBER_BRIDGE__/);
    // Hash routes and unknown paths get the page too.
    assert.equal((await request(host, { path: '/library' })).status, 200);
  });
});

test('delivers an emitted event to an open stream', async () => {
  await withHost(
    async (host) => {
      const stream = await openEventStream(host);
      try {
        const answer = await invoke(host, 'e2e_emit', { event: 'install://progress', payload: '{"packId":"p","current":1}' });
        assert.equal(answer.status, 200);
        assert.equal(answer.json, null);
        const event = await stream.waitFor('install://progress');
        assert.deepEqual(JSON.parse(event.data), { packId: 'p', current: 1 });
      } finally {
        stream.close();
      }
    },
    { program: 'tamber_e2e_host' },
  );
});

test('the shipped program has no test command', async () => {
  await withHost(async (host) => {
    const answer = await invoke(host, 'e2e_emit', { event: 'x', payload: '1' });
    assert.equal(answer.status, 400);
    assert.equal(answer.json, 'Command e2e_emit not found');
  });
});

test('a start that cannot create its data folder stops with the fatal message', async () => {
  const { spawnSync } = await import('node:child_process');
  const { buildDir } = await import('./lib.mjs');
  const { mkdtemp, rm } = await import('node:fs/promises');
  const os = await import('node:os');
  const folder = await mkdtemp(path.join(os.tmpdir(), 'tamber-e2e-blocked-'));
  try {
    const blocker = path.join(folder, 'file');
    await writeFile(blocker, 'in the way');
    const run = spawnSync(path.join(buildDir, 'tamber'), ['--headless', '--port', '0'], {
      env: { ...process.env, TAMBER_DATA_DIR: path.join(blocker, 'data') },
      encoding: 'utf8',
      timeout: 20000,
    });
    assert.notEqual(run.status, 0);
    assert.equal(run.stdout, '');
    assert.match(run.stderr, /^error while running Tamber: /m);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});
