// The page's `load` in Debian's Chromium and its gzip weight, beside a minimal
// Vite + React 19 app (bench/page-anchor) built with the front end's own Vite
// and served statically from loopback, measured in the same run.
//
//   node bench/page_load.mjs        (after scripts/build; uses build/tamber-headless
//                                    and, under xvfb-run, build/tamber-desktop)
//
// Each page is loaded with the browser's cache switched off RUNS times,
// alternating; the figure is the median of navigation start to the end of
// the load event. The weight is every file the load carried, each gzip -9'd
// (what the page fetches ahead in its idle time afterwards is not counted).
//
// Then the opening of every other page and of the two dialogs that pages open:
// the first opening in a freshly loaded page (which fetches that page's code)
// beside a second opening of the same page, its anchor, over the headless host
// in Chromium and in the desktop window's WebKit.
//
// Each figure is printed beside its target; the run fails when one is missed.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer, request as httpRequest } from 'node:http';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const ui = path.join(here, '..', 'ui');
const lib = await import(path.join(ui, 'e2e', 'lib.mjs'));
const requireFromUi = createRequire(path.join(ui, 'package.json'));
const RUNS = 15;
const OPENING_RUNS = 7;
const DESKTOP_RUNS = 3;
// The targets: the first page against the anchor app, as ratios; each first
// opening against a second one, as milliseconds added.
const TARGETS = { loadRatio: 1.6, weightRatio: 2.2, openingAddedMs: 50 };

async function buildAnchor() {
  const { build } = await import(requireFromUi.resolve('vite'));
  const outDir = await mkdtemp(path.join(os.tmpdir(), 'tamber-page-anchor-'));
  await build({
    root: path.join(here, 'page-anchor'),
    logLevel: 'error',
    build: { outDir, emptyOutDir: true },
    resolve: {
      alias: {
        react: path.dirname(requireFromUi.resolve('react/package.json')),
        'react-dom': path.dirname(requireFromUi.resolve('react-dom/package.json')),
      },
    },
  });
  return outDir;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

function serveStatically(folder) {
  const server = createServer(async (req, res) => {
    const name = new URL(req.url, 'http://x').pathname;
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Plain bytes of a URL (no compression asked for).
function plainBytes(url) {
  return new Promise((resolve, reject) => {
    const req = httpRequest(url, { headers: { 'Accept-Encoding': 'identity' } }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => resolve(Buffer.concat(chunks)));
    });
    req.on('error', reject);
    req.end();
  });
}

async function measure(context, url) {
  const page = await context.newPage();
  // Every load fetches every file, as a first visit does.
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  const loaded = new Set();
  page.on('response', (response) => {
    if (response.request().resourceType() !== 'eventsource' && response.status() === 200) loaded.add(response.url());
  });
  await page.goto(url, { waitUntil: 'load' });
  const { ms, ofTheLoad } = await page.evaluate(() => {
    const [navigation] = performance.getEntriesByType('navigation');
    const asked = performance.getEntriesByType('resource').filter((entry) => entry.startTime < navigation.loadEventEnd);
    return { ms: navigation.loadEventEnd - navigation.startTime, ofTheLoad: [navigation.name, ...asked.map((entry) => entry.name)] };
  });
  await page.close();
  // The first page's weight is what its load carried: code fetched ahead in
  // the idle time after it is not counted.
  return { ms, urls: [...loaded].filter((url) => ofTheLoad.includes(url)) };
}

async function gzipWeight(urls) {
  let total = 0;
  for (const url of urls) total += gzipSync(await plainBytes(url), { level: 9 }).length;
  return total;
}

/**
 * Runs in the page (Chromium's or the desktop window's): opens each page and
 * dialog twice, the first time fetching its code, and answers the milliseconds
 * from the user's step to the page's heading (or the dialog) being drawn.
 */
async function measureOpenings() {
  const main = () => document.querySelector('main');
  const until = (test, what) =>
    new Promise((resolve, reject) => {
      const started = performance.now();
      const check = () => {
        if (test()) resolve(performance.now());
        else if (performance.now() - started > 30000) reject(new Error(`${what} not drawn within 30 s`));
        else setTimeout(check, 1);
      };
      check();
    });
  const newHeading = () => main()?.querySelector('h1:not([data-seen])');
  const markHeadings = () => main()?.querySelectorAll('h1').forEach((h) => h.setAttribute('data-seen', ''));
  // Each opening starts from a quiet page: the work the last one left behind
  // (images, animations) is not counted against the next.
  const settle = (ms = 300) => new Promise((resolve) => setTimeout(resolve, ms));
  const go = async (hash) => {
    if ((location.hash || '#/') === hash) return 0;
    await settle();
    markHeadings();
    const started = performance.now();
    location.hash = hash;
    return (await until(newHeading, hash)) - started;
  };
  const dialog = () => document.querySelector('[role="dialog"]');
  const button = (name) => [...document.querySelectorAll('button')].find((b) => b.textContent.trim() === name);
  const openDialog = async (name) => {
    await until(() => !dialog() && button(name), `the button ${name}`);
    await settle();
    const started = performance.now();
    button(name).click();
    const ms = (await until(dialog, `the dialog of ${name}`)) - started;
    await new Promise((resolve) => setTimeout(resolve, 400));
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
    await until(() => !dialog(), `the closing of ${name}`);
    return ms;
  };

  await until(newHeading, 'the first page');
  await settle(1500);
  const project = await window.__TAMBER_BRIDGE__.invoke('creator_create', { name: 'Opening bench' });
  const pages = {
    Search: '#/search',
    'Pack page': '#/pack/tamber-pack1',
    Library: '#/library',
    Installed: '#/installed',
    Create: '#/create',
    'Creator editor': `#/create/${encodeURIComponent(project.id)}`,
    Settings: '#/settings',
  };
  const openings = {};
  for (const [name, hash] of Object.entries(pages)) {
    await go('#/');
    const first = await go(hash);
    await go('#/');
    openings[name] = { first, second: await go(hash) };
  }
  await go(pages['Pack page']);
  for (const [name, label] of [['Preview dialog', 'Interactive preview'], ['Install dialog', 'Preview & apply']]) {
    const first = await openDialog(label);
    openings[name] = { first, second: await openDialog(label) };
  }
  return openings;
}

async function chromiumOpenings(context, url) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.setViewportSize({ width: 1440, height: 900 });
  await page.goto(url, { waitUntil: 'load' });
  const openings = await page.evaluate(measureOpenings);
  await page.close();
  return openings;
}

/** One start of the desktop program under Xvfb, measuring in its window; nothing when it cannot run here. */
async function desktopOpenings() {
  const program = path.join(lib.buildDir, 'tamber-desktop');
  if (!existsSync(program) || spawnSync('sh', ['-c', 'command -v xvfb-run']).status !== 0) return undefined;
  const work = await mkdtemp(path.join(os.tmpdir(), 'tamber-opening-bench-'));
  try {
    const script = path.join(work, 'page-script.js');
    await writeFile(script, `return await (${measureOpenings.toString()})();`);
    const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1600x1000x24', program], {
      env: { ...process.env, TAMBER_DATA_DIR: path.join(work, 'data'), TAMBER_TEST_PAGE_SCRIPT: script },
      stdio: ['ignore', 'pipe', 'ignore'],
      detached: true,
    });
    let stdout = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    const ended = await new Promise((resolve) => {
      const timer = setTimeout(() => {
        process.kill(-child.pid, 'SIGKILL');
        resolve(false);
      }, 180_000);
      child.once('exit', () => {
        clearTimeout(timer);
        resolve(true);
      });
    });
    const result = stdout.match(/^tamber-test-result (.*)$/m);
    if (!ended || !result) throw new Error(`the desktop window gave no figures:\n${stdout}`);
    return JSON.parse(result[1]);
  } finally {
    await rm(work, { recursive: true, force: true });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const anchorDir = await buildAnchor();
const anchorServer = await serveStatically(anchorDir);
const anchorUrl = `http://127.0.0.1:${anchorServer.address().port}/`;
const host = await lib.startHost({ program: 'tamber-headless' });
let missed = 0;
const check = (value, limit) => {
  const within = value <= limit;
  if (!within) missed += 1;
  return within ? 'within' : 'OVER';
};
try {
  const ours = [];
  const theirs = [];
  let ourUrls = [];
  let theirUrls = [];
  const chromium = [];
  await lib.withBrowser(async (_page, context) => {
    for (let run = 0; run < RUNS; ++run) {
      const a = await measure(context, host.url);
      const b = await measure(context, anchorUrl);
      ours.push(a.ms);
      theirs.push(b.ms);
      ourUrls = a.urls;
      theirUrls = b.urls;
    }
    for (let run = 0; run < OPENING_RUNS; ++run) chromium.push(await chromiumOpenings(context, host.url));
  });
  const ourWeight = await gzipWeight(ourUrls.filter((url) => !url.includes('/ipc/')));
  const theirWeight = await gzipWeight(theirUrls);
  const row = (name, value, anchor, unit, limit) => {
    const ratio = value / anchor;
    console.log(
      `${name.padEnd(22)} ${value.toFixed(1).padStart(9)} ${unit}   anchor ${anchor.toFixed(1).padStart(9)} ${unit}   ratio ${ratio.toFixed(2)}   target <= ${limit.toFixed(1)}x ${check(ratio, limit)}`,
    );
  };
  console.log(`page load in Chromium, median of ${RUNS} fresh loads each`);
  row('load event', median(ours), median(theirs), 'ms', TARGETS.loadRatio);
  row('gzip weight', ourWeight / 1024, theirWeight / 1024, 'KiB', TARGETS.weightRatio);
  const scripts = ourUrls.filter((url) => url.includes('/assets/') && url.endsWith('.js'));
  console.log(`  scripts the first page loaded: ${scripts.map((url) => path.basename(url)).join(', ')}`);

  const openingRows = (title, runs) => {
    console.log(`${title}, median of ${runs.length} fresh page loads`);
    for (const name of Object.keys(runs[0])) {
      const first = median(runs.map((run) => run[name].first));
      const second = median(runs.map((run) => run[name].second));
      console.log(
        `${name.padEnd(22)} first ${first.toFixed(1).padStart(7)} ms   anchor (second opening) ${second.toFixed(1).padStart(7)} ms   added ${(first - second).toFixed(1).padStart(6)} ms   target <= ${TARGETS.openingAddedMs} ms ${check(first - second, TARGETS.openingAddedMs)}`,
      );
    }
  };
  openingRows('opening a page over the headless host in Chromium', chromium);
  const desktop = [];
  for (let run = 0; run < DESKTOP_RUNS; ++run) {
    const openings = await desktopOpenings();
    if (!openings) break;
    desktop.push(openings);
  }
  if (desktop.length > 0) openingRows('opening a page in the desktop window (WebKitGTK under Xvfb)', desktop);
  else console.log('opening a page in the desktop window: not measured (no build/tamber-desktop or no xvfb-run)');
  if (missed > 0) {
    console.log(`${missed} figure${missed === 1 ? '' : 's'} over target`);
    process.exitCode = 1;
  }
} finally {
  await host.stop();
  anchorServer.close();
  await rm(anchorDir, { recursive: true, force: true });
}
