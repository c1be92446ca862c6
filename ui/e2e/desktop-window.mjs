// The desktop program under Xvfb with the desktop host's test facility
// (TAMBER_TEST_PAGE_SCRIPT): it runs a script in the page once it has loaded,
// prints its result and closes the program; TAMBER_TEST_SCREENSHOT saves the
// window as the screen shows it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';

import { buildDir } from './lib.mjs';

// WebKit's first start on a loaded two-core machine can take a while; the
// program ends by itself as soon as the page script has run.
const RUN_TIMEOUT_MS = 180_000;
export const SCREEN = '1600x1000x24';

/**
 * Runs `program` under Xvfb until it closes after running `pageScript` (the
 * body of an async function) in its main page. Answers { result, screenshot,
 * stdout, stderr }; `result` is the script's value, and a script error fails.
 * Without `dataDir` the program gets a fresh data folder of its own.
 */
export async function runDesktop({
  program = 'tamber',
  pageScript,
  dataDir,
  screenshot,
  env = {},
  screen = SCREEN,
  timeoutMs = RUN_TIMEOUT_MS,
}) {
  const work = await mkdtemp(path.join(os.tmpdir(), 'tamber-desktop-e2e-'));
  try {
    const scriptFile = path.join(work, 'page-script.js');
    await writeFile(scriptFile, pageScript);
    const child = spawn(
      'xvfb-run',
      ['-a', '-s', `-screen 0 ${screen}`, path.join(buildDir, program)],
      {
        env: {
          ...process.env,
          ...env,
          TAMBER_DATA_DIR: dataDir ?? path.join(work, 'data'),
          TAMBER_TEST_PAGE_SCRIPT: scriptFile,
          TAMBER_TEST_SCREENSHOT: screenshot ?? '',
        },
        stdio: ['ignore', 'pipe', 'pipe'],
        detached: true, // its own process group, so a hung run can be ended whole
      },
    );
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    const ended = await new Promise((resolve) => {
      const timer = setTimeout(() => {
        process.kill(-child.pid, 'SIGKILL');
        resolve({ timedOut: true });
      }, timeoutMs);
      child.once('exit', (code, signal) => {
        clearTimeout(timer);
        resolve({ code, signal });
      });
    });
    const report = `\n--- stdout\n${stdout}\n--- stderr\n${stderr}`;
    assert.ok(!ended.timedOut, `${program} did not close within ${timeoutMs} ms${report}`);
    assert.equal(ended.code, 0, `${program} ended with ${ended.code ?? ended.signal}${report}`);
    const error = stdout.match(/^tamber-test-error (.*)$/m);
    assert.equal(error, null, `the page script failed: ${error?.[1]}${report}`);
    const result = stdout.match(/^tamber-test-result (.*)$/m);
    assert.ok(result, `no result line${report}`);
    const shot = stdout.match(/^tamber-test-screenshot (\S+) (\d+)x(\d+)$/m);
    return {
      result: JSON.parse(result[1]),
      screenshot: shot ? { file: shot[1], width: Number(shot[2]), height: Number(shot[3]) } : null,
      stdout,
      stderr,
    };
  } finally {
    await rm(work, { recursive: true, force: true });
  }
}
