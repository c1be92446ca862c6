// The desktop host under Xvfb: the real window with its WebKit view, the page
// served from tamber://localhost, the bridge over ipc://localhost, files over
// asset://localhost. Each test starts the program with a fresh data folder and
// the desktop host's test facility (TAMBER_TEST_PAGE_SCRIPT), which runs a
// script in the page once it has loaded, prints its result and closes the
// program; TAMBER_TEST_SCREENSHOT saves the window as the screen shows it.
import assert from 'node:assert/strict';
import { mkdir, mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { inflateSync } from 'node:zlib';

import { applyLayerPack } from './layer-pack.mjs';
import { runDesktop } from './desktop-window.mjs';
import { checkLiveInstall, test } from './lib.mjs';

async function withDataDir(body) {
  const dataDir = await mkdtemp(path.join(os.tmpdir(), 'tamber-desktop-data-'));
  try {
    return await body(dataDir);
  } finally {
    await rm(dataDir, { recursive: true, force: true });
  }
}

/** Decodes an 8-bit, non-interlaced RGB or RGBA PNG into { width, height, channels, pixels }. */
function decodePng(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'not a PNG');
  let offset = 8;
  let header;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  assert.ok(header && header.depth === 8 && header.interlace === 0 && [2, 6].includes(header.colour));
  const channels = header.colour === 6 ? 4 : 3;
  const raw = inflateSync(Buffer.concat(data));
  const stride = header.width * channels;
  const pixels = Buffer.alloc(stride * header.height);
  for (let y = 0; y < header.height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  return { width: header.width, height: header.height, channels, pixels };
}

// A PNG of 2 × 1 pixels.
const TWO_BY_ONE_PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8AAQv8BD/kD/YURmXYAAAAASUVORK5CYII=',
  'base64',
);

/**
 * A page script that runs `body` once the front end has mounted into #root
 * (waiting with a generous limit), with the bridge global as `bridge`.
 */
function inPage(body) {
  return `
    const mountedBy = Date.now() + 60000;
    while (!(document.getElementById('root')?.childElementCount > 0)) {
      if (Date.now() > mountedBy) throw new Error('the page did not mount');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const bridge = window.__TAMBER_BRIDGE__;
    ${body}
  `;
}

test('the window shows the page with the bridge, answers commands and refuses what it must', async () => {
  await withDataDir(async (dataDir) => {
    const inside = path.join(dataDir, 'cache', 'probe.png');
    await mkdir(path.dirname(inside), { recursive: true });
    await writeFile(inside, TWO_BY_ONE_PNG);
    const outside = path.join(path.dirname(dataDir), `tamber-desktop-outside-${process.pid}.png`);
    await writeFile(outside, TWO_BY_ONE_PNG);
    const screenshot = path.join(dataDir, 'window.png');
    try {
      const { result, screenshot: shot } = await runDesktop({
        dataDir,
        screenshot,
        pageScript: inPage(`
          const out = {
            location: location.href,
            bridge: typeof bridge,
            transportVisible: typeof window.__TAMBER_HOST__,
            size: [window.innerWidth, window.innerHeight],
          };
          out.categories = (await bridge.invoke('creator_asset_categories')).map((c) => c.id);
          try {
            await bridge.invoke('no_such_command', {});
          } catch (refusal) {
            out.unknownRefusal = refusal;
          }
          const refusal = (command, args) => bridge.invoke(command, args).then(() => 'admitted', (e) => e);
          out.windowCommand = await refusal('plugin:window|set_title', { title: 'Other' });
          out.openUrl = await refusal('plugin:opener|open_url', { url: 'https://example.org/' });
          out.hugeArguments = await refusal('creator_asset_categories', { filler: 'x'.repeat(17 * 1024 * 1024) });
          const call = (headers) =>
            fetch('ipc://localhost/creator_asset_categories', { method: 'POST', headers, body: '{}' })
              .then((r) => r.status, (e) => 'network error: ' + e);
          out.wrongKey = await call({ 'Content-Type': 'application/json', 'X-Tamber-Token': 'not-the-key-000000000' });
          out.noKey = await call({ 'Content-Type': 'application/json' });
          // The policy admits asset: URLs for images and media only, as the page uses them.
          const file = (p) => new Promise((resolve) => {
            const image = new Image();
            image.onload = () => resolve(['shown', image.naturalWidth, image.naturalHeight]);
            image.onerror = () => resolve(['refused']);
            image.src = bridge.convertFileSrc(p);
          });
          out.insideFile = await file(${JSON.stringify(inside)});
          out.outsideFile = await file(${JSON.stringify(outside)});
          out.dotDotFile = await file(${JSON.stringify(path.join(dataDir, '..', path.basename(outside)))});
          const page = await fetch('tamber://localhost/library');
          out.pagePolicy = page.headers.get('content-security-policy');
          const broken = await fetch('tamber://localhost/%zz');
          out.brokenEscape = [broken.status, (await broken.text()).includes('<div id="root">')];
          out.opened = window.open('https://example.org/') === null ? 'nothing' : 'a window';
          // A navigation elsewhere is refused and the page stays; were it let
          // through, this script would end with its page and the run would fail.
          location.href = 'https://example.org/';
          await new Promise((resolve) => setTimeout(resolve, 1000));
          out.afterNavigation = location.href;
          // Two frames, so what the script changed has been painted.
          await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
          return out;
        `),
      });

      assert.equal(result.location, 'tamber://localhost/index.html');
      assert.equal(result.bridge, 'object', 'the page would run in browser demo mode');
      assert.equal(result.transportVisible, 'undefined');
      assert.deepEqual(result.size, [1440, 900]);
      assert.deepEqual(result.categories, ['wallpapers', 'icons', 'sounds', 'fonts', 'cursors']);
      assert.equal(result.unknownRefusal, 'Command no_such_command not found');
      assert.equal(result.windowCommand, 'window.set_title not allowed on window "main"');
      assert.equal(result.openUrl, 'Not allowed to open url https://example.org/');
      assert.equal(result.hugeArguments, 'The Tamber host refused the call (HTTP 413).');
      assert.equal(result.wrongKey, 401);
      assert.equal(result.noKey, 401);
      assert.deepEqual(result.insideFile, ['shown', 2, 1]);
      assert.deepEqual(result.outsideFile, ['refused']);
      assert.deepEqual(result.dotDotFile, ['refused']);
      assert.match(result.pagePolicy, /^default-src 'self'; .*script-src 'self' 'sha256-[A-Za-z0-9+/=]+'/);
      assert.deepEqual(result.brokenEscape, [200, true], 'a broken escape falls back to the page');
      assert.equal(result.opened, 'nothing');
      assert.equal(result.afterNavigation, 'tamber://localhost/index.html');

      assert.deepEqual([shot?.width, shot?.height], [1440, 900]);
      // The dark window with the page drawn on it: mostly dark, with light text.
      const image = decodePng(await readFile(shot.file));
      let dark = 0;
      let light = 0;
      for (let at = 0; at < image.pixels.length; at += image.channels) {
        const [r, g, b] = image.pixels.subarray(at, at + 3);
        if (r + g + b < 90) dark += 1;
        else if (r + g + b > 450) light += 1;
      }
      const total = image.width * image.height;
      assert.ok(dark > total / 2, `the window is not dark (${dark} of ${total} pixels)`);
      assert.ok(light > 200, `the page drew no text on the window (${light} light pixels)`);
    } finally {
      await rm(outside, { force: true });
    }
  });
});

test('web storage is kept between runs, inside the data folder', async () => {
  await withDataDir(async (dataDir) => {
    const first = await runDesktop({ dataDir, pageScript: inPage(`localStorage.setItem('kept', 'yes'); return 'set';`) });
    const second = await runDesktop({ dataDir, pageScript: inPage(`return localStorage.getItem('kept');`) });
    assert.equal(first.result, 'set');
    assert.equal(second.result, 'yes');
    assert.ok((await stat(path.join(dataDir, 'webview'))).isDirectory());
  });
});

test("a command's events reach the listening page, before the command's answer", async () => {
  const { result } = await withDataDir((dataDir) =>
    runDesktop({
      program: 'tamber_e2e_host',
      dataDir,
      pageScript: inPage(`
        const seen = [];
        const unlisten = await bridge.listen('install://progress', (e) => seen.push(e));
        const answers = [];
        const late = [];
        for (let i = 1; i <= 30; i += 1) {
          const payload = JSON.stringify({ current: i });
          answers.push(await bridge.invoke('e2e_emit', { event: 'install://progress', payload }));
          if (seen.length !== i) late.push(i);
        }
        unlisten();
        await bridge.invoke('e2e_emit', { event: 'install://progress', payload: '{"current":31}' });
        return { answers: [...new Set(answers)], late, first: seen[0], count: seen.length };
      `),
    }),
  );
  assert.deepEqual(result.answers, [null]);
  assert.deepEqual(result.late, []);
  assert.deepEqual(result.first, { event: 'install://progress', payload: { current: 1 } });
  assert.equal(result.count, 30, 'an event reached a listener that had unlistened');
});

// Each of the built-in pack's two steps is followed by a pause: reports that
// only came with the answer would all arrive within a few milliseconds of it.
test("an install's progress reaches the page while the install runs", async () => {
  const { result } = await withDataDir((dataDir) =>
    runDesktop({
      program: 'tamber_e2e_host',
      dataDir,
      pageScript: inPage(`
        const seen = [];
        const unlisten = await bridge.listen('install://progress', ({ payload }) =>
          seen.push({ report: payload.phase + ' ' + payload.current + '/' + payload.total, at: performance.now() }));
        const outcome = await bridge.invoke('e2e_install_slowly', { packId: 'tamber-pack1', pauseMs: 500 });
        const answeredAt = performance.now();
        unlisten();
        const firstStep = seen.find((s) => s.report.startsWith('applying'));
        return { reports: seen.map((s) => s.report), lead: answeredAt - firstStep.at, phase: outcome.phase };
      `),
    }),
  );
  checkLiveInstall(assert, result);
});

test('the window host opens, finds and closes a desktop-layer window', async () => {
  const { result } = await withDataDir((dataDir) =>
    runDesktop({
      program: 'tamber_e2e_host',
      dataDir,
      pageScript: inPage(`
        const windows = (action) =>
          bridge.invoke('e2e_window', { action, label: 'desktop-layer' }).catch((e) => e.message ?? e);
        return {
          before: await windows('exists'),
          created: await windows('create'),
          again: await windows('create'),
          closed: await windows('close'),
          closedAgain: await windows('close'),
        };
      `),
    }),
  );
  assert.deepEqual(result, {
    before: false,
    created: true,
    again: 'a window labelled "desktop-layer" already exists',
    closed: false,
    closedAgain: false,
  });
});

test('desktop_layer_set_visible opens the real layer window over the screen and closes it', async () => {
  const title = 'Tamber Desktop Layer';
  const { result } = await withDataDir((dataDir) =>
    runDesktop({
      program: 'tamber_e2e_host',
      dataDir,
      // A laptop's screen, not the simulated platform's 1920 × 1080: the layer
      // takes the size of the screen it opens on.
      screen: '1366x768x24',
      pageScript: inPage(`
        const call = (command, args = {}) => bridge.invoke(command, args);
        const xWindow = () => call('e2e_x_window', { title: ${JSON.stringify(title)} });
        const out = {};
        out.refused = await call('desktop_layer_set_visible', { visible: true }).then(() => 'shown', (e) => e);
        out.xRefused = await xWindow();
        const applyLayerPack = ${applyLayerPack.toString()};
        const applied = await applyLayerPack(call);
        out.counts = [applied.widgets.length, applied.overlays.length];
        out.ready = await call('desktop_layer_status');
        out.shown = await call('desktop_layer_set_visible', { visible: true });
        out.status = await call('desktop_layer_status');
        // The layer's own page asks for what it draws once it has loaded.
        const loadedBy = Date.now() + 60000;
        while ((await call('e2e_contents_calls')) === 0 && Date.now() < loadedBy) {
          await new Promise((resolve) => setTimeout(resolve, 100));
        }
        out.contentsCalls = await call('e2e_contents_calls');
        out.x = await xWindow();
        out.again = await call('desktop_layer_set_visible', { visible: true });
        out.hidden = await call('desktop_layer_set_visible', { visible: false });
        out.xHidden = await xWindow();
        out.log = (await call('logs_recent', { limit: 50 }))
          .filter((entry) => entry.scope === 'desktopLayer')
          .map((entry) => entry.message);
        return out;
      `),
    }),
  );
  const notice = {
    ready: 'Widgets are ready. Show the desktop layer to place them on your desktop.',
    showing: 'The desktop layer is showing on your desktop. Close it any time.',
  };
  const status = (visible, text) => ({
    visible,
    widgetCount: result.counts[0],
    overlayCount: result.counts[1],
    unsupportedWidgets: [],
    available: true,
    notice: text,
  });
  assert.equal(result.refused?.code, 'conflict', JSON.stringify(result.refused));
  assert.equal(result.refused.message, 'There is nothing to show yet — apply a pack with widgets or overlays first.');
  assert.match(result.xRefused, /No window with name "Tamber Desktop Layer" exists/);
  assert.ok(result.counts[0] > 0 && result.counts[1] > 0, `widgets and overlays applied: ${result.counts}`);
  assert.deepEqual(result.ready, status(false, notice.ready));
  assert.deepEqual(result.shown, status(true, notice.showing));
  assert.deepEqual(result.status, status(true, notice.showing));
  assert.deepEqual(result.again, status(true, notice.showing));
  assert.deepEqual(result.hidden, status(false, notice.ready));
  assert.equal(result.contentsCalls, 1, 'the layer page loaded index.html#/desktop-layer and read its contents once');

  // What the X server holds of the real window: at 0, 0 over the whole
  // screen, with an alpha channel, mapped, undecorated, kept below, out of
  // the taskbar and pager, not focused when it appeared, of a fixed size.
  const x = result.x;
  const field = (name) => x.match(new RegExp(`${name}:\\s+(\\S+)`))?.[1];
  assert.deepEqual(
    ['Absolute upper-left X', 'Absolute upper-left Y', 'Width', 'Height', 'Depth', 'Map State'].map(field),
    ['0', '0', '1366', '768', '32', 'IsViewable'],
    x,
  );
  assert.match(x, /^WM_NAME\(\w+\) = "Tamber Desktop Layer"$/m);
  const state = x.match(/^_NET_WM_STATE\(ATOM\) = (.*)$/m)?.[1].split(', ') ?? [];
  for (const atom of ['_NET_WM_STATE_BELOW', '_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_SKIP_PAGER']) {
    assert.ok(state.includes(atom), `${atom} in ${state}`);
  }
  assert.ok(!state.includes('_NET_WM_STATE_ABOVE'), `${state}`);
  // Motif hints: the decorations flag set, and no decorations.
  assert.match(x, /^_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0,/m);
  assert.match(x, /^_NET_WM_USER_TIME\(CARDINAL\) = 0$/m);
  // Not resizable: the smallest and largest sizes are the screen's.
  assert.match(x, /minimum size: 1366 by 768\n\s+program specified maximum size: 1366 by 768/);
  assert.match(result.xHidden, /No window with name "Tamber Desktop Layer" exists/);
  assert.deepEqual(result.log, [
    `Desktop layer shown with ${result.counts[0]} widget(s) and ${result.counts[1]} overlay(s).`,
    'Desktop layer hidden.',
  ]);
});

// One real Tab, made by the X server as a keyboard makes it, after the page
// has mounted: it reaches the page's first control, as the first Tab does in a
// browser, rather than only moving GTK's focus into the web view.
test("the window's first Tab reaches the page's first control", async () => {
  const { result } = await withDataDir((dataDir) =>
    runDesktop({
      program: 'tamber_e2e_host',
      dataDir,
      pageScript: inPage(`
        const describe = (element) => ({
          tag: element?.tagName.toLowerCase() ?? null,
          text: element?.textContent.trim().slice(0, 40) ?? null,
          label: element?.getAttribute('aria-label') ?? null,
        });
        // The shell's navigation is drawn once the start-up call has answered.
        const drawnBy = Date.now() + 60000;
        while (![...document.querySelectorAll('a')].some((a) => a.textContent.trim() === 'Discover')) {
          if (Date.now() > drawnBy) throw new Error('the navigation was not drawn');
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
        const before = { ...describe(document.activeElement), pageFocused: document.hasFocus() };
        const xFocus = await bridge.invoke('e2e_x_key', { key: 'Tab' });
        const movedBy = Date.now() + 10000;
        while (document.activeElement === document.body && Date.now() < movedBy) {
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
        return { before, xFocus, after: describe(document.activeElement), pageFocused: document.hasFocus() };
      `),
    }),
  );
  assert.equal(result.before.tag, 'body', JSON.stringify(result));
  assert.notEqual(result.after.tag, 'body', `the first Tab left the page without focus: ${JSON.stringify(result)}`);
  assert.equal(result.before.pageFocused, true, 'the page had no keyboard focus when it opened');
  assert.ok(
    [result.after.text, result.after.label].includes('Discover'),
    `the first Tab reached ${JSON.stringify(result.after)}, not Discover`,
  );
  assert.equal(result.pageFocused, true);
});
