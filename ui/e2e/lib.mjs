// Shared pieces of the end-to-end tests: the test registry, the program under
// test (`tamber --headless` with a fresh data folder), plain HTTP requests
// that may set any header, and Debian's Chromium driven by playwright-core.
//
//   import { test, startHost, withBrowser } from './lib.mjs';
//   test('the page loads', async () => {
//     const host = await startHost();
//     try { await withBrowser(async (page) => { await page.goto(host.url); }); }
//     finally { await host.stop(); }
//   });
import { spawn, execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const buildDir = process.env.TAMBER_BUILD_DIR ?? path.join(repoRoot, 'build');

// --- the registry -----------------------------------------------------------

const registered = [];

/** Registers a test; run.mjs runs them file by file, in the order written. */
export function test(name, run) {
  registered.push({ name, run });
}

/** The tests registered since the last call (run.mjs takes them per file). */
export function takeRegisteredTests() {
  return registered.splice(0, registered.length);
}

// --- the program under test ---------------------------------------------------

const READY = /^Tamber headless at (http:\/\/127\.0\.0\.1:(\d+)\/\?token=(\S*))$/;

/**
 * Starts the headless host and waits for its ready line.
 * Options: program ('tamber' or 'tamber_e2e_host', or a path), env (added to the
 * environment), dataDir (default: a fresh temporary folder, removed by stop()).
 * Answers { url, origin, port, token, dataDir, stop(), output() }.
 */
export async function startHost({ program = 'tamber', env = {}, dataDir, timeoutMs = 20000 } = {}) {
  const ownDataDir = !dataDir;
  const folder = dataDir ?? (await mkdtemp(path.join(os.tmpdir(), 'tamber-e2e-data-')));
  const child = spawn(path.resolve(buildDir, program), ['--headless', '--port', '0'], {
    env: { ...process.env, TAMBER_TOKEN: '', ...env, TAMBER_DATA_DIR: folder },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  child.stderr.on('data', (chunk) => {
    stderr += chunk;
  });
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));

  const ready = await new Promise((resolve, reject) => {
    const lines = readline.createInterface({ input: child.stdout });
    const timer = setTimeout(() => reject(new Error(`no ready line within ${timeoutMs} ms\n${stderr}`)), timeoutMs);
    lines.on('line', (line) => {
      const match = READY.exec(line);
      if (!match) return;
      clearTimeout(timer);
      resolve(match);
    });
    exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`${program} ended before it was ready (${code ?? signal})\n${stderr}`));
    });
  }).catch(async (error) => {
    child.kill('SIGKILL');
    if (ownDataDir) await rm(folder, { recursive: true, force: true });
    throw error;
  });

  const url = ready[1];
  const address = new URL(url);
  return {
    url,
    origin: address.origin,
    port: Number(ready[2]),
    token: address.searchParams.get('token'),
    dataDir: folder,
    output: () => stderr,
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
        await exited;
        clearTimeout(timer);
      }
      if (ownDataDir) await rm(folder, { recursive: true, force: true });
    },
  };
}

/** Runs `body(host)` against a fresh host and stops it afterwards. */
export async function withHost(body, options) {
  const host = await startHost(options);
  try {
    return await body(host);
  } finally {
    await host.stop();
  }
}

// --- plain HTTP -----------------------------------------------------------------

/**
 * One HTTP request to the host (node:http, so Host and every other header can
 * be set). A body is sent with its Content-Length unless `chunked` is set.
 * Answers { status, headers, body } with the body as text.
 */
export function request(host, { method = 'GET', path: target = '/', headers = {}, body, chunked = false } = {}) {
  return new Promise((resolve, reject) => {
    const outgoing = http.request(
      { host: '127.0.0.1', port: host.port, method, path: target, headers, agent: false },
      (response) => {
        let text = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => {
          text += chunk;
        });
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: text }));
      },
    );
    outgoing.on('error', reject);
    // Like a browser's fetch, a body goes with its length, never chunked.
    if (body !== undefined && outgoing.getHeader('Content-Length') === undefined && !chunked) {
      outgoing.setHeader('Content-Length', Buffer.byteLength(body));
    }
    if (body !== undefined) outgoing.write(body);
    outgoing.end();
  });
}

/** POST /ipc/<command> with the token and a JSON body; answers { status, json }. */
export async function invoke(host, command, args = {}, { token = host.token, headers = {} } = {}) {
  const response = await request(host, {
    method: 'POST',
    path: `/ipc/${encodeURIComponent(command)}`,
    headers: { 'Content-Type': 'application/json', 'X-Tamber-Token': token, ...headers },
    body: JSON.stringify(args),
  });
  let json;
  try {
    json = JSON.parse(response.body);
  } catch {
    json = undefined;
  }
  return { ...response, json };
}

/** A command that must succeed; answers its result. */
export async function invokeOk(host, command, args) {
  const answer = await invoke(host, command, args);
  if (answer.status !== 200) throw new Error(`${command} answered ${answer.status}: ${answer.body}`);
  return answer.json;
}

/**
 * Opens /events and collects its frames. Answers { events, waitFor(name), close() }
 * once the stream's headers have arrived.
 */
export function openEventStream(host, { token = host.token } = {}) {
  return new Promise((resolve, reject) => {
    const events = [];
    const waiting = [];
    const outgoing = http.get(
      { host: '127.0.0.1', port: host.port, path: `/events?token=${encodeURIComponent(token)}`, agent: false },
      (response) => {
        if (response.statusCode !== 200) {
          response.resume();
          reject(new Error(`event stream answered ${response.statusCode}`));
          return;
        }
        let buffer = '';
        response.setEncoding('utf8');
        response.on('data', (chunk) => {
          buffer += chunk;
          let end;
          while ((end = buffer.indexOf('\n\n')) >= 0) {
            const frame = buffer.slice(0, end);
            buffer = buffer.slice(end + 2);
            const name = frame.match(/^event: (.*)$/m)?.[1];
            const data = [...frame.matchAll(/^data: (.*)$/gm)].map((m) => m[1]).join('\n');
            if (name === undefined) continue;
            events.push({ name, data });
            for (const waiter of [...waiting]) waiter();
          }
        });
        resolve({
          events,
          waitFor(name, timeoutMs = 5000) {
            return new Promise((found, missing) => {
              const check = () => {
                const event = events.find((e) => e.name === name);
                if (!event) return false;
                clearTimeout(timer);
                waiting.splice(waiting.indexOf(check), 1);
                found(event);
                return true;
              };
              const timer = setTimeout(() => {
                waiting.splice(waiting.indexOf(check), 1);
                missing(new Error(`no event ${name} within ${timeoutMs} ms`));
              }, timeoutMs);
              waiting.push(check);
              check();
            });
          },
          close() {
            outgoing.destroy();
          },
        });
      },
    );
    outgoing.on('error', reject);
  });
}

// --- the browser ------------------------------------------------------------------

/** Debian's Chromium; the tests never download a browser. */
export function chromiumPath() {
  const found = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  if (!found) throw new Error('chromium is not installed (scripts/setup installs it)');
  return found;
}

export const chromiumFlags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

/** Starts Debian's Chromium for several withBrowser calls (see there); close it after. */
export async function launchBrowser() {
  const { chromium } = await import('playwright-core');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: chromiumFlags });
}

/**
 * Runs `body(page, context)` in a fresh Chromium profile and closes it after.
 * The page records its console messages and page errors in `page.messages`.
 * `contextOptions` go to playwright's context (a `deviceScaleFactor`, say).
 * Given a `browser` of launchBrowser, the profile is a fresh context of it,
 * which saves starting Chromium each time.
 */
export async function withBrowser(body, contextOptions = {}, browser = undefined) {
  const { chromium } = await import('playwright-core');
  const profile = browser ? undefined : await mkdtemp(path.join(os.tmpdir(), 'tamber-e2e-profile-'));
  const context = browser
    ? await browser.newContext(contextOptions)
    : await chromium.launchPersistentContext(profile, {
        ...contextOptions,
        executablePath: chromiumPath(),
        headless: true,
        args: chromiumFlags,
      });
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    page.messages = [];
    page.on('console', (message) => page.messages.push(`${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => page.messages.push(`pageerror: ${error.message}`));
    return await body(page, context);
  } finally {
    await context.close();
    if (profile) await rm(profile, { recursive: true, force: true });
  }
}

/**
 * Checks what a page saw of `e2e_install_slowly` of the built-in pack
 * tamber-pack1 with a pause of 500 ms after each of its two steps: every
 * phase in order, and the first step's report well before the answer (the
 * install still runs for a second after it; reports sent only with the
 * answer would arrive within milliseconds of it). The bound leaves room for a
 * window's event loop held up on a busy machine.
 */
export function checkLiveInstall(assertions, result) {
  assertions.deepEqual(result.reports, [
    'validating 0/0',
    'checkingCompatibility 0/0',
    'preparingSnapshot 0/0',
    'applying 1/2',
    'applying 2/2',
    'completed 0/0',
  ]);
  assertions.equal(result.phase, 'completed');
  assertions.ok(result.lead >= 250, `the first step's report came only ${result.lead} ms before the answer`);
}
