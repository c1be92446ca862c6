// The page's `load` in Debian's Chromium and its gzip weight, beside a minimal
// Vite + React 19 app (bench/page-anchor) built with the front end's own Vite
// and served statically from loopback, measured in the same run.
//
//   node bench/page_load.mjs [--beside <build folder>]
//                                   (after scripts/build; uses build/tamber-headless
//                                    and, under xvfb-run, build/tamber-desktop)
//
// Each page is loaded with the browser's cache switched off RUNS times,
// alternating; the figure is the median of navigation start to the end of
// the load event. The weight is every file the load carried, each gzip -9'd.
//
// Then when Discover's heading is first drawn visible (laid out and at least
// half opaque, as its entrance fades it in), from the navigation's start: over
// the headless host in Chromium and in the desktop window's WebKit. With
// --beside, the same is measured of another build's programs (the build the
// front end had before a change), alternating with this one's, and this
// build's heading must come no later.
//
// Then the opening of every other page and of the two dialogs that pages open:
// the first opening in a freshly loaded page beside a second opening of the
// same page, in Chromium and in the desktop window. They have no target: a
// first opening pays the engine's first drawing of that view.
//
// Each figure with a target is printed beside it; the run fails when one is missed.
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
const HEADING_RUNS = 15;
const DESKTOP_HEADING_RUNS = 7;
const OPENING_RUNS = 7;
const DESKTOP_RUNS = 3;
// The targets: the first page against the anchor app, as ratios; Discover's
// heading against the build beside, as a ratio of times.
const TARGETS = { loadRatio: 2.2, weightRatio: 3.3, headingRatio: 1.0 };

const besideAt = process.argv.indexOf('--beside');
const besideDir = besideAt > 0 ? path.resolve(process.argv[besideAt + 1] ?? '') : undefined;
if (besideDir && !existsSync(path.join(besideDir, 'tamber-headless'))) {
  console.error(`--beside ${besideDir}: no tamber-headless there`);
  process.exit(2);
}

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
  return { ms, urls: [...loaded].filter((url) => ofTheLoad.includes(url)) };
}

async function gzipWeight(urls) {
  let total = 0;
  for (const url of urls) total += gzipSync(await plainBytes(url), { level: 9 }).length;
  return total;
}

/**
 * Runs in the page (Chromium's from its start, the desktop window's once it
 * has loaded): answers, in ms from the navigation's start, the frame in which
 * Discover's heading was first laid out (`drawn`) and the first in which it was
 * at least half opaque (`visible`), when the watching began and whether the
 * heading was there already.
 */
function discoverHeadingTimes() {
  const opacity = (element) => {
    let value = 1;
    for (let at = element; at; at = at.parentElement) value *= Number(getComputedStyle(at).opacity);
    return value;
  };
  const times = {
    watchedFrom: performance.now(),
    presentAtStart: document.querySelector('main h1') !== null,
    drawn: undefined,
    visible: undefined,
  };
  return new Promise((resolve, reject) => {
    const frame = (now) => {
      const heading = document.querySelector('main h1');
      const box = heading?.getBoundingClientRect();
      if (box && box.width > 0 && box.height > 0) {
        times.drawn ??= now;
        if (opacity(heading) >= 0.5) {
          times.visible = now;
          resolve(times);
          return;
        }
      }
      if (now - times.watchedFrom > 30000) reject(new Error("Discover's heading not shown within 30 s"));
      else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

/**
 * Runs in the page (Chromium's or the desktop window's): opens each page and
 * dialog twice, and answers the milliseconds from the user's step to the
 * page's heading (or the dialog) being drawn.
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

/** A fresh page at the main window's size, with the browser's cache switched off. */
async function uncachedPage(context) {
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.setViewportSize({ width: 1440, height: 900 });
  return page;
}

async function chromiumHeading(context, url) {
  const page = await uncachedPage(context);
  await page.addInitScript(`window.__discoverHeading = (${discoverHeadingTimes.toString()})();`);
  await page.goto(url);
  const times = await page.evaluate(() => window.__discoverHeading);
  await page.close();
  return times;
}

async function chromiumOpenings(context, url) {
  const page = await uncachedPage(context);
  await page.goto(url, { waitUntil: 'load' });
  const openings = await page.evaluate(measureOpenings);
  await page.close();
  return openings;
}

const canRunDesktop = (folder) =>
  existsSync(path.join(folder, 'tamber-desktop')) && spawnSync('sh', ['-c', 'command -v xvfb-run']).status === 0;

/** One start of the desktop program of `folder` under Xvfb, answering what `measuring` answers in its window. */
async function inDesktopWindow(folder, measuring) {
  const program = path.join(folder, 'tamber-desktop');
  const work = await mkdtemp(path.join(os.tmpdir(), 'tamber-opening-bench-'));
  try {
    const script = path.join(work, 'page-script.js');
    await writeFile(script, `return await (${measuring.toString()})();`);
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
const besideHost = besideDir ? await lib.startHost({ program: path.join(besideDir, 'tamber-headless') }) : undefined;
let missed = 0;
const check = (value, limit) => {
  const within = value <= limit;
  if (!within) missed += 1;
  return within ? 'within' : 'OVER';
};
const row = (name, value, anchor, unit, limit, anchorName = 'anchor') => {
  const ratio = value / anchor;
  console.log(
    `${name.padEnd(26)} ${value.toFixed(1).padStart(9)} ${unit}   ${anchorName} ${anchor.toFixed(1).padStart(9)} ${unit}   ratio ${ratio.toFixed(2)}   target <= ${limit.toFixed(1)}x ${check(ratio, limit)}`,
  );
};
const spread = (values) => `${Math.min(...values).toFixed(0)}-${Math.max(...values).toFixed(0)} ms`;

/** Prints Discover's heading times of this build (and of the build beside, with the target). */
function headingRows(title, ours, theirs) {
  console.log(`${title}, median of ${ours.length} fresh starts${theirs ? ' each, alternating' : ''}`);
  for (const what of ['drawn', 'visible']) {
    const mine = ours.map((times) => times[what]);
    const name = `heading ${what}`;
    if (theirs) {
      const other = theirs.map((times) => times[what]);
      if (what === 'visible') row(name, median(mine), median(other), 'ms', TARGETS.headingRatio, 'beside');
      else console.log(`${name.padEnd(26)} ${median(mine).toFixed(1).padStart(9)} ms   beside ${median(other).toFixed(1).padStart(9)} ms`);
      console.log(`${''.padEnd(26)} range ${spread(mine)}, beside ${spread(other)}`);
    } else {
      console.log(`${name.padEnd(26)} ${median(mine).toFixed(1).padStart(9)} ms   range ${spread(mine)}`);
    }
  }
  // A script of the desktop window runs once the page has loaded: a heading
  // already there by then was drawn earlier than it can tell.
  const late = [...ours, ...(theirs ?? [])].filter((times) => times.presentAtStart).length;
  if (late > 0) console.log(`  ${late} start(s) had the heading drawn before the watching began`);
}

const openingRows = (title, runs) => {
  console.log(`${title}, median of ${runs.length} fresh page loads`);
  for (const name of Object.keys(runs[0])) {
    const first = median(runs.map((run) => run[name].first));
    const second = median(runs.map((run) => run[name].second));
    console.log(
      `${name.padEnd(26)} first ${first.toFixed(1).padStart(7)} ms   second ${second.toFixed(1).padStart(7)} ms   added ${(first - second).toFixed(1).padStart(6)} ms`,
    );
  }
};

try {
  const ours = [];
  const theirs = [];
  let ourUrls = [];
  let theirUrls = [];
  const headings = { ours: [], beside: [] };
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
    for (let run = 0; run < HEADING_RUNS; ++run) {
      headings.ours.push(await chromiumHeading(context, host.url));
      if (besideHost) headings.beside.push(await chromiumHeading(context, besideHost.url));
    }
    for (let run = 0; run < OPENING_RUNS; ++run) chromium.push(await chromiumOpenings(context, host.url));
  });
  const ourWeight = await gzipWeight(ourUrls.filter((url) => !url.includes('/ipc/')));
  const theirWeight = await gzipWeight(theirUrls);
  console.log(`page load in Chromium, median of ${RUNS} fresh loads each`);
  row('load event', median(ours), median(theirs), 'ms', TARGETS.loadRatio);
  row('gzip weight', ourWeight / 1024, theirWeight / 1024, 'KiB', TARGETS.weightRatio);
  const code = ourUrls.filter((url) => url.includes('/assets/')).map((url) => path.basename(new URL(url).pathname));
  console.log(`  code the page loaded: ${code.join(', ')}`);
  if (besideDir) console.log(`beside: the build in ${besideDir}`);
  headingRows("Discover's heading over the headless host in Chromium", headings.ours, besideHost && headings.beside);

  if (canRunDesktop(lib.buildDir)) {
    const desktopHeadings = { ours: [], beside: [] };
    const besideDesktop = besideDir && canRunDesktop(besideDir);
    for (let run = 0; run < DESKTOP_HEADING_RUNS; ++run) {
      desktopHeadings.ours.push(await inDesktopWindow(lib.buildDir, discoverHeadingTimes));
      if (besideDesktop) desktopHeadings.beside.push(await inDesktopWindow(besideDir, discoverHeadingTimes));
    }
    headingRows(
      "Discover's heading in the desktop window (WebKitGTK under Xvfb)",
      desktopHeadings.ours,
      besideDesktop && desktopHeadings.beside,
    );
  } else {
    console.log('the desktop window: not measured (no build/tamber-desktop or no xvfb-run)');
  }

  openingRows('opening a page over the headless host in Chromium', chromium);
  if (canRunDesktop(lib.buildDir)) {
    const desktop = [];
    for (let run = 0; run < DESKTOP_RUNS; ++run) desktop.push(await inDesktopWindow(lib.buildDir, measureOpenings));
    openingRows('opening a page in the desktop window (WebKitGTK under Xvfb)', desktop);
  }
  if (missed > 0) {
    console.log(`${missed} figure${missed === 1 ? '' : 's'} over target`);
    process.exitCode = 1;
  }
} finally {
  await host.stop();
  await besideHost?.stop();
  anchorServer.close();
  await rm(anchorDir, { recursive: true, force: true });
}
