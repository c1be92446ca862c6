// Typing in the real desktop window (GTK and WebKitGTK under Xvfb at
// 1600 × 1000, through the test program's page-script facility), with real
// keys made by the X server, each figure beside the same keys typed into the
// header's search on the same page, the anchor, measured in the same run.
//
//   node bench/creator_typing.mjs [pace|click|waits]   (after scripts/build; uses build/tamber_e2e_host)
//
// pace: 30 keys at an even pace (one every 30 ms) into a creator project's
// Name, Description and Tags fields. Each figure is the time from sending the
// first key to the frame that shows the last one's text, the median of ROUNDS
// runs that alternate the fields; the lag is the median of each key's time
// from its keydown to the frame that shows it. BUSY=6 runs it beside 6
// threads that keep the cores busy.
//
// click: beside two busy processes per processor, 40 keys into Name and then,
// at once, a click on Tags: three runs at 60 ms a key and three at 30 ms,
// beside the header's search at 30 ms (then a click on Tags too). The window
// holds the click until the page has taken every key before it; a key that
// still went to Tags would be one the page took after the click. Targets: at
// 60 ms every key stays in Name in every run; at 30 ms Name loses no more keys
// than the search. The program fails when a target is missed.
//
// waits: each way keys and a click meet in ui/e2e/desktop-input-scenarios.mjs
// (keys with no field focused, fast mixed-case typing, dead keys and compose
// sequences, keys while the window loads, a click then keys on a busy machine,
// Space on a button), three runs each: how long the click waited beyond the
// last key the page took before it (for keys after a click, how long the first
// key waited beyond the click), median and max, beside a plain click's time to
// reach the page in the same runs. The window asks the page twice at the least
// before it lets a click go after keys; it lets held input go by itself only
// after 2 s without an answer, which no figure here may come near.
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';

const here = path.dirname(fileURLToPath(import.meta.url));
const { besideBusyProcesses, inCreatorEditor, runDesktopScript } = await import(
  path.join(here, '..', 'ui', 'e2e', 'desktop-typing.mjs')
);

const { scenarios } = await import(path.join(here, '..', 'ui', 'e2e', 'desktop-input-scenarios.mjs'));

const parts = process.argv[2] ? [process.argv[2]] : ['pace', 'click', 'waits'];
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function pace() {
  const ROUNDS = 7;
  const TEXT = 'the quick brown fox jumps over';
  const INTERVAL_MS = 30;
  const FIELDS = ['Search packs', 'Name', 'Description', 'Tags'];
  const busyThreads = Number(process.env.BUSY ?? 0);

  // Threads that spin until told to stop, so the machine is busy as with builds beside.
  const busy = Array.from(
    { length: busyThreads },
    () =>
      new Worker(
        `const { parentPort } = require('node:worker_threads');
         let on = true; parentPort.on('message', () => (on = false));
         const spin = () => { const until = Date.now() + 50; while (Date.now() < until); if (on) setImmediate(spin); };
         spin();`,
        { eval: true },
      ),
  );

  try {
    const script = inCreatorEditor(
      'Typing bench',
      `
      const fields = ${JSON.stringify(FIELDS)};
      const times = Object.fromEntries(fields.map((label) => [label, { ms: [], lags: [] }]));
      for (let round = 0; round < ${ROUNDS}; round += 1) {
        for (const label of round % 2 ? [...fields].reverse() : fields) {
          const typed = await typeReal(field(label), ${JSON.stringify(TEXT)}, ${INTERVAL_MS});
          times[label].ms.push(typed.ms);
          times[label].lags.push(...typed.lags);
          // Each round starts from an empty field, emptied as the page's own input event would.
          const element = field(label);
          Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), 'value').set.call(element, '');
          element.dispatchEvent(new Event('input', { bubbles: true }));
          element.blur();
          await afterFrame();
        }
      }
      return times;
    `,
    );
    const times = await runDesktopScript(script);
    const anchor = median(times['Search packs'].ms);
    const anchorLag = median(times['Search packs'].lags);
    console.log(
      `30 keys every ${INTERVAL_MS} ms in the desktop window (Xvfb 1600x1000), median of ${ROUNDS} rounds` +
        (busyThreads ? `, beside ${busyThreads} busy threads on ${os.availableParallelism()} cores` : ''),
    );
    for (const label of FIELDS.slice(1)) {
      const ms = median(times[label].ms);
      const lag = median(times[label].lags);
      console.log(
        `${label.padEnd(12)} ${ms.toFixed(0).padStart(6)} ms (key lag ${lag.toFixed(0).padStart(3)} ms)   ` +
          `anchor search ${anchor.toFixed(0).padStart(6)} ms (key lag ${anchorLag.toFixed(0).padStart(3)} ms)   ` +
          `ratio ${(ms / anchor).toFixed(2)}`,
      );
    }
  } finally {
    for (const worker of busy) worker.postMessage('stop');
    await Promise.all(busy.map((worker) => worker.terminate()));
  }
}

async function click() {
  const RUNS = 3;
  const TEXT = 'pack of quiet neon lights for late hours'; // 40 keys
  const cases = [
    { typed: 'Name', intervalMs: 60 },
    { typed: 'Name', intervalMs: 30 },
    { typed: 'Search packs', intervalMs: 30 },
  ];
  const { outcomes, processes } = await besideBusyProcesses(async (processes) => ({
    processes,
    outcomes: await runDesktopScript(
      inCreatorEditor(
        'Typing bench',
        `
        const out = [];
        for (let run = 0; run < ${RUNS}; run += 1) {
          const cases = ${JSON.stringify(cases)};
          for (const { typed, intervalMs } of run % 2 ? cases.reverse() : cases) {
            const outcome = await typeThenClick(typed, 'Tags', ${JSON.stringify(TEXT)}, intervalMs);
            out.push({ typed, intervalMs, kept: outcome.typedAdded.length, lost: outcome.clickedAfter.length - outcome.clickedBefore.length });
          }
        }
        return out;
      `,
      ),
    ),
  }));
  const lost = (typed, intervalMs) =>
    outcomes.filter((o) => o.typed === typed && o.intervalMs === intervalMs).map((o) => o.lost);
  const list = (values) => values.join(', ');
  const sum = (values) => values.reduce((a, b) => a + b, 0);
  console.log(
    `${TEXT.length} keys, then at once a click on Tags, in the desktop window (Xvfb 1600x1000) beside ` +
      `${processes} busy processes on ${os.availableParallelism()} cores; keys that ended in Tags, ${RUNS} runs`,
  );
  const name60 = lost('Name', 60);
  const name30 = lost('Name', 30);
  const search30 = lost('Search packs', 30);
  const met60 = name60.every((n) => n === 0);
  const met30 = sum(name30) <= sum(search30);
  console.log(
    `Name   60 ms a key   lost ${list(name60).padEnd(12)} target none in any run               ${met60 ? 'met' : 'MISSED'}`,
  );
  console.log(
    `Name   30 ms a key   lost ${list(name30).padEnd(12)} anchor search 30 ms a key lost ${list(search30).padEnd(10)}` +
      ` ${sum(name30)} vs ${sum(search30)}, target no more   ${met30 ? 'met' : 'MISSED'}`,
  );
  if (!met60 || !met30) process.exitCode = 1;
}

async function waits() {
  const RUNS = 3;
  const SAFETY_NET_MS = 2000;
  console.log(`How long a click waits for the input before it (and keys for a click before them), ${RUNS} runs each`);
  let missed = false;
  for (const scenario of scenarios) {
    const waited = [];
    const plain = [];
    for (let run = 0; run < RUNS; run += 1) {
      const result = await scenario.run();
      waited.push(result.clickWaitedMs ?? result.keyWaitedMs);
      plain.push(result.plainClickMs);
    }
    const most = Math.max(...waited);
    const anchor = median(plain);
    missed ||= most >= SAFETY_NET_MS / 2;
    console.log(
      `${scenario.name.padEnd(48)} waited median ${String(median(waited)).padStart(4)} ms, max ${String(most).padStart(4)} ms` +
        `   anchor plain click ${String(anchor).padStart(4)} ms   ratio ${(median(waited) / Math.max(anchor, 1)).toFixed(2)}` +
        `   ${most < SAFETY_NET_MS / 2 ? 'met' : 'MISSED'} (target: max well under the ${SAFETY_NET_MS} ms safety net)`,
    );
  }
  if (missed) process.exitCode = 1;
}

for (const part of parts) {
  if (part === 'pace') await pace();
  else if (part === 'click') await click();
  else if (part === 'waits') await waits();
  else throw new Error(`unknown part ${part}: pace, click or waits`);
}
