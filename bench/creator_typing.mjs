// Typing in the real desktop window: 30 real keys at an even pace (one every
// 30 ms, made by the X server) into a creator project's Name, Description and
// Tags fields, beside the same keys typed into the header's search on the
// same page, the anchor, measured in the same run. GTK and WebKitGTK under
// Xvfb at 1600 × 1000, through the test program's page-script facility.
//
//   node bench/creator_typing.mjs         (after scripts/build; uses build/tamber_e2e_host)
//   BUSY=6 node bench/creator_typing.mjs  (the same beside 6 threads that keep the cores busy)
//
// Each figure is the time from sending the first key to the frame that shows
// the last one's text, the median of ROUNDS runs that alternate the fields;
// the lag is the median of each key's time from its keydown to the frame that
// shows it.
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Worker } from 'node:worker_threads';

const here = path.dirname(fileURLToPath(import.meta.url));
const { inCreatorEditor, runDesktopScript } = await import(path.join(here, '..', 'ui', 'e2e', 'desktop-typing.mjs'));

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
  const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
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
