// The page's `load` in Debian's Chromium and its gzip weight, beside a minimal
// Vite + React 19 app (bench/page-anchor) built with the front end's own Vite
// and served statically from loopback, measured in the same run.
//
//   node bench/page_load.mjs        (after scripts/build; uses build/tamber-headless)
//
// Each page is loaded with the browser's cache switched off RUNS times,
// alternating; the figure is the median of navigation start to the end of
// the load event. The weight is every file the page loaded, each gzip -9'd.
import { createServer, request as httpRequest } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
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
  const ms = await page.evaluate(() => {
    const [navigation] = performance.getEntriesByType('navigation');
    return navigation.loadEventEnd - navigation.startTime;
  });
  await page.close();
  return { ms, urls: [...loaded] };
}

async function gzipWeight(urls) {
  let total = 0;
  for (const url of urls) total += gzipSync(await plainBytes(url), { level: 9 }).length;
  return total;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const anchorDir = await buildAnchor();
const anchorServer = await serveStatically(anchorDir);
const anchorUrl = `http://127.0.0.1:${anchorServer.address().port}/`;
const host = await lib.startHost({ program: 'tamber-headless' });
try {
  const ours = [];
  const theirs = [];
  let ourUrls = [];
  let theirUrls = [];
  await lib.withBrowser(async (_page, context) => {
    for (let run = 0; run < RUNS; ++run) {
      const a = await measure(context, host.url);
      const b = await measure(context, anchorUrl);
      ours.push(a.ms);
      theirs.push(b.ms);
      ourUrls = a.urls;
      theirUrls = b.urls;
    }
  });
  const ourWeight = await gzipWeight(ourUrls.filter((url) => !url.includes('/ipc/')));
  const theirWeight = await gzipWeight(theirUrls);
  const row = (name, value, anchor, unit) =>
    console.log(`${name.padEnd(22)} ${value.toFixed(1).padStart(9)} ${unit}   anchor ${anchor.toFixed(1).padStart(9)} ${unit}   ratio ${(value / anchor).toFixed(2)}`);
  console.log(`page load in Chromium, median of ${RUNS} fresh loads each`);
  row('load event', median(ours), median(theirs), 'ms');
  row('gzip weight', ourWeight / 1024, theirWeight / 1024, 'KiB');
} finally {
  await host.stop();
  anchorServer.close();
  await rm(anchorDir, { recursive: true, force: true });
}
