// Search, Library and Discover with a large catalogue, in Chromium over the
// headless host and in the desktop window (GTK + WebKitGTK under Xvfb), each
// step beside the same step with the 13 built-in packs in the same run.
//
//   node bench/catalogue_pages.mjs            (after scripts/build)
//   SIZES=1000 node bench/catalogue_pages.mjs (only some of the larger catalogues)
//   BUSY=8 node bench/catalogue_pages.mjs     (beside 8 busy processes, as on a
//                                              machine that builds meanwhile)
//
// The catalogues: the built-in packs alone, and with 1,000 and 10,000 more
// imported packs (copies of the built-in ones with their own names, listings
// and artwork seeds, added by the test program's e2e_add_packs in a data
// folder made before the measured program starts).
//
// Steps, each from the action to the frame that shows its outcome:
//   Discover's heading after a start (from the page's navigation start),
//   the first catalogue answer after a start (headless host, a plain POST),
//   Search's first cards, a heart, a narrowing query, the query cleared,
//   Library's first cards, Library jumped to its end;
// the time per frame while scrolling Search and Discover by 40 px a frame;
// and keys typed into Search's field 60 ms apart, each from the moment it was
// made to the frame that shows it in the field (every key starts a search),
// median and slowest over every start's keys. The keys are real: Chromium's
// through its input protocol, timed from the key event's own time stamp, and
// the desktop window's through the X server (the test program's e2e_x_type),
// timed from when each was due. Their target: the median within 1.5 × the
// 13-pack median (or 30 ms more, whichever is larger), the slowest within
// 100 ms of the 13-pack slowest.
// The command's whole answer for that catalogue (catalog_search of every pack,
// fetched and parsed in the page, each after a pause) is measured beside the
// steps, and inside each step the time the page spent on the answers the step
// itself asked for (from each request to the end of its parse). A step's
// target is 1.5 × its 13-pack anchor (or 80 ms more, whichever is larger) plus
// what its own answers cost over the anchor's; it is shown beside the same
// with the whole answer's cost over the anchor's instead. Scrolling Search
// with 10,000 more packs is to cost no more per frame than scrolling Discover.
import { spawnSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const ui = path.join(here, '..', 'ui');
const lib = await import(path.join(ui, 'e2e', 'lib.mjs'));
const { runDesktop } = await import(path.join(ui, 'e2e', 'desktop-window.mjs'));
const { besideBusyProcesses } = await import(path.join(ui, 'e2e', 'desktop-typing.mjs'));

const SIZES = (process.env.SIZES ?? '1000,10000').split(',').map(Number);
const RUNS = Number(process.env.RUNS ?? 3);
const BUSY = Number(process.env.BUSY ?? 0);
const VIEW = { width: 1440, height: 900 };

/** A data folder whose catalogue holds `added` imported packs beside the built-in ones. */
async function catalogueFolder(added) {
  const folder = await mkdtemp(path.join(os.tmpdir(), `tamber-bench-catalogue-${added}-`));
  const host = await lib.startHost({ program: 'tamber_e2e_host', dataDir: folder, timeoutMs: 60_000 });
  try {
    if (added > 0) await lib.invokeOk(host, 'e2e_add_packs', { count: added });
  } finally {
    await host.stop();
  }
  return folder;
}

// Runs in the page (Chromium's or the desktop window's) right after it has
// loaded, and answers every figure of one start, in milliseconds.
const pageSteps = `
  const bridge = window.__TAMBER_BRIDGE__;
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => resolve()));
  // When the frame after the current one has been drawn.
  const drawn = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0)));
  const waitFor = async (what, check, ms = 120000) => {
    const by = performance.now() + ms;
    for (;;) {
      const value = check();
      if (value) return value;
      if (performance.now() > by) throw new Error('gave up waiting for ' + what);
      await frame();
    }
  };
  const main = () => document.querySelector('main');
  const cards = () => document.querySelectorAll('main [role="listitem"]');
  const onPage = (heading) => [...document.querySelectorAll('main h1')].some((h1) => h1.textContent === heading);
  const countLine = () => [...document.querySelectorAll('main p')].find((p) => /^\\d+ packs?$/.test(p.textContent));
  // Each command's answer as the page meets it, from its request to the end
  // of its parse: both hosts' transports fetch, and the bridge parses the body
  // it read. The desktop window's event poll is no answer.
  const answers = [];
  const bodies = [];
  const realFetch = window.fetch;
  const realParse = JSON.parse;
  window.fetch = async (...args) => {
    const start = performance.now();
    const response = await realFetch(...args);
    if (!new RegExp('ipc(://localhost)?/(?!-/)').test(String(args[0]))) return response;
    const read = response.text.bind(response);
    response.text = async () => {
      const body = await read();
      bodies.push({ body, start });
      return body;
    };
    return response;
  };
  JSON.parse = (text, ...rest) => {
    const at = bodies.findIndex((pending) => pending.body === text);
    const value = realParse(text, ...rest);
    if (at >= 0) answers.push([bodies.splice(at, 1)[0].start, performance.now()]);
    return value;
  };
  /** How long, between from and to, the page was waiting on one answer or more. */
  const answering = (from, to) => {
    let total = 0;
    let reached = from;
    for (const [start, end] of [...answers].sort((a, b) => a[0] - b[0])) {
      const [a, b] = [Math.max(start, reached), Math.min(end, to)];
      if (b > a) total += b - a;
      reached = Math.max(reached, end);
    }
    return total;
  };

  const figures = {};
  /**
   * Runs act() and keeps, as figures[key], the time to the frame where done()
   * first holds; as figures[key + 'Answer'], how much of it went to answers.
   */
  const step = async (key, what, act, done) => {
    await drawn();
    const start = performance.now();
    act();
    await waitFor(what, done);
    const end = await drawn();
    figures[key] = end - start;
    figures[key + 'Answer'] = answering(start, end);
  };
  const typeInto = (input, text) => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, text);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  };
  const scrollCost = async (frames) => {
    main().scrollTop = 0;
    await drawn();
    const start = performance.now();
    for (let index = 0; index < frames; index += 1) {
      main().scrollTop += 40;
      await frame();
    }
    return (performance.now() - start) / frames;
  };

  figures.discoverHeading = await waitFor('Discover\\'s heading', () => document.querySelector('main h1') && performance.now());
  await pause(500);

  // Each answer is fetched after a pause, as a step meets it: fetched back to
  // back, the engine's heap is still warm from the one before and the second
  // and third answers parse two to three times faster than any step's does.
  const wholeAnswers = [];
  for (let run = 0; run < 3; run += 1) {
    await pause(1000);
    const start = performance.now();
    await bridge.invoke('catalog_search', { query: { search: '', sort: 'trending' } });
    wholeAnswers.push(performance.now() - start);
  }
  figures.wholeAnswer = wholeAnswers.sort((a, b) => a - b)[1];
  figures.scrollDiscover = await scrollCost(60);

  await step('searchFirstCards', 'Search\\'s cards', () => (location.hash = '#/search'), () => onPage('Search') && cards().length > 0 && countLine());
  // The first cards' artwork, shown beside the step: the same step draws about
  // as many shapes at every size, or it is not the same step.
  const artwork = () => document.querySelectorAll('main [role="listitem"] svg *').length;
  figures.searchArtwork = artwork();
  const total = countLine().textContent;
  const heart = () => document.querySelector('main [role="listitem"] button[aria-label$="favourites"]');
  const label = heart().getAttribute('aria-label');
  await step('heart', 'the heart', () => heart().click(), () => heart().getAttribute('aria-label') !== label);
  const input = document.querySelector('main input[aria-label="Search"]');
  await step('narrowing', 'a narrowing query', () => typeInto(input, 'ocean'), () => countLine() && countLine().textContent !== total && cards().length > 0);
  await step('cleared', 'the query cleared', () => typeInto(input, ''), () => countLine() && countLine().textContent === total && cards().length > 0);
  figures.scrollSearch = await scrollCost(60);

  // Real keys, an even 60 ms apart, into the field of a Search showing every pack.
  main().scrollTop = 0;
  input.focus();
  await pause(500);
  await drawn();
  const typedText = 'orbital night';
  const keyDowns = [];
  const keysShown = [];
  const onKeyDown = (event) => {
    if (event.target === input) keyDowns.push(event.timeStamp);
  };
  const onKeyInput = () => {
    const count = input.value.length;
    void drawn().then((at) => {
      for (let key = 0; key < count; key += 1) keysShown[key] ??= at;
    });
  };
  document.addEventListener('keydown', onKeyDown, true);
  input.addEventListener('input', onKeyInput);
  let keysDue = null;
  if (window.benchTypeKeys) {
    await window.benchTypeKeys(typedText, 60);
  } else {
    const start = performance.now();
    await bridge.invoke('e2e_x_type', { text: typedText, intervalMs: 60 });
    keysDue = Array.from(typedText, (_, key) => start + key * 60);
  }
  try {
    await waitFor('the typed text', () => input.value === typedText && keysShown[typedText.length - 1] !== undefined, 30000);
  } finally {
    document.removeEventListener('keydown', onKeyDown, true);
    input.removeEventListener('input', onKeyInput);
  }
  figures.typing = (keysDue ?? keyDowns).map((made, key) => keysShown[key] - made);
  await waitFor('the typed search', () => countLine() && countLine().textContent !== total && cards().length > 0);

  await step('libraryFirstCards', 'Library\\'s cards', () => (location.hash = '#/library'), () => onPage('Your library') && cards().length > 0);
  figures.libraryArtwork = artwork();
  await step(
    'libraryEnd',
    'the end of the Library',
    () => (main().scrollTop = main().scrollHeight),
    () => [...cards()].some((item) => item.getAttribute('aria-posinset') === item.getAttribute('aria-setsize') && item.getBoundingClientRect().top < innerHeight),
  );
  figures.total = total;
  return figures;
`;

/** The first catalogue answer after a start of the headless host, timed by a plain POST. */
async function firstAnswerAfterStart(folder) {
  const host = await lib.startHost({ dataDir: folder, timeoutMs: 60_000 });
  try {
    const start = performance.now();
    await lib.invokeOk(host, 'catalog_discover');
    const first = performance.now() - start;
    const again = performance.now();
    await lib.invokeOk(host, 'catalog_discover');
    return { first, next: performance.now() - again };
  } finally {
    await host.stop();
  }
}

/** Presses the keys of `text` in Chromium, one every `intervalMs` from the start, whatever the page is busy with. */
async function typeKeys(page, text, intervalMs) {
  const start = performance.now();
  const pressed = [];
  for (let key = 0; key < text.length; key += 1) {
    const due = start + key * intervalMs;
    if (due > performance.now()) await new Promise((resolve) => setTimeout(resolve, due - performance.now()));
    pressed.push(page.keyboard.press(text[key]));
  }
  await Promise.all(pressed);
}

async function chromiumRun(folder, browser) {
  const host = await lib.startHost({ dataDir: folder, timeoutMs: 60_000 });
  try {
    return await lib.withBrowser(
      async (page) => {
        await page.setViewportSize(VIEW);
        await page.exposeFunction('benchTypeKeys', (text, intervalMs) => typeKeys(page, text, intervalMs));
        await page.goto(host.url);
        return page.evaluate(`(async () => { ${pageSteps} })()`);
      },
      {},
      browser,
    );
  } finally {
    await host.stop();
  }
}

async function desktopRun(folder) {
  // The test program, whose e2e_x_type types through the X server.
  const { result } = await runDesktop({
    program: 'tamber_e2e_host',
    pageScript: pageSteps,
    dataDir: folder,
    timeoutMs: 600_000,
    screen: '1600x1000x24',
  });
  return result;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const medians = (runs) =>
  Object.fromEntries(Object.keys(runs[0]).map((key) => [key, typeof runs[0][key] === 'number' ? median(runs.map((run) => run[key])) : runs[0][key]]));

const steps = [
  ['discoverHeading', "Discover's heading after a start"],
  ['searchFirstCards', "Search's first cards"],
  ['heart', 'a heart'],
  ['narrowing', 'a narrowing query'],
  ['cleared', 'the query cleared'],
  ['libraryFirstCards', "Library's first cards"],
  ['libraryEnd', 'Library jumped to its end'],
];

function report(engine, anchor, figures, added, missed) {
  console.log(`\n${engine}, ${added} more packs (${figures.total}); the whole answer ${figures.wholeAnswer.toFixed(0)} ms against ${anchor.wholeAnswer.toFixed(0)} ms with the built-in packs`);
  for (const [key, name] of steps) {
    // Each step is allowed what its own answers took beyond the anchor's (none
    // for the heading, whose answer comes before the page can watch it), and,
    // shown beside, what the whole answer takes beyond the anchor's.
    const answer = figures[key + 'Answer'] ?? 0;
    const anchorAnswer = anchor[key + 'Answer'] ?? 0;
    const within = Math.max(anchor[key] * 1.5, anchor[key] + 80);
    const targets = [
      ['its answers', within + Math.max(0, answer - anchorAnswer)],
      ['the whole answer', within + Math.max(0, figures.wholeAnswer - anchor.wholeAnswer)],
    ];
    const verdicts = targets.map(([allowance, target]) => {
      const ok = figures[key] <= target;
      if (!ok) missed.push(`${engine} ${added}: ${name} (beyond ${allowance})`);
      return `≤ ${target.toFixed(0)} ms ${ok ? 'met' : 'MISSED'}`;
    });
    console.log(
      `  ${name.padEnd(34)} ${figures[key].toFixed(0).padStart(6)} ms   anchor ${anchor[key].toFixed(0).padStart(5)} ms   ` +
        `ratio ${(figures[key] / anchor[key]).toFixed(2).padStart(5)}   its answers ${answer.toFixed(0).padStart(4)} ms (anchor ${anchorAnswer.toFixed(0)})   ` +
        `target beyond its answers ${verdicts[0]}, beyond the whole answer ${verdicts[1]}`,
    );
  }
  console.log(
    `  ${'artwork of the first cards drawn'.padEnd(34)} Search ${figures.searchArtwork} shapes (anchor ${anchor.searchArtwork}), ` +
      `Library ${figures.libraryArtwork} (anchor ${anchor.libraryArtwork})`,
  );
  const [lags, anchorLags] = [figures.typing, anchor.typing];
  const typing = { median: median(lags), slowest: Math.max(...lags) };
  const typingAnchor = { median: median(anchorLags), slowest: Math.max(...anchorLags) };
  const typingTargets = {
    median: Math.max(typingAnchor.median * 1.5, typingAnchor.median + 30),
    slowest: typingAnchor.slowest + 100,
  };
  for (const [key, name] of [['median', 'median'], ['slowest', 'slowest']]) {
    const ok = typing[key] <= typingTargets[key];
    if (!ok) missed.push(`${engine} ${added}: typing, the ${name} key`);
    console.log(
      `  ${`a key typed, to the field (${name})`.padEnd(34)} ${typing[key].toFixed(0).padStart(6)} ms   anchor ${typingAnchor[key].toFixed(0).padStart(5)} ms   ` +
        `ratio ${(typing[key] / typingAnchor[key]).toFixed(2).padStart(5)}   of ${lags.length} keys (anchor ${anchorLags.length})   ` +
        `target ≤ ${typingTargets[key].toFixed(0)} ms ${ok ? 'met' : 'MISSED'}`,
    );
  }
  const scrollOk = added < 10000 || figures.scrollSearch <= figures.scrollDiscover * 1.05;
  if (!scrollOk) missed.push(`${engine} ${added}: scrolling Search`);
  console.log(
    `  ${'scrolling Search, per frame'.padEnd(34)} ${figures.scrollSearch.toFixed(1).padStart(6)} ms   Discover ${figures.scrollDiscover.toFixed(1).padStart(5)} ms   ` +
      `ratio ${(figures.scrollSearch / figures.scrollDiscover).toFixed(2).padStart(5)}` +
      (added >= 10000 ? `   target ≤ Discover's ${scrollOk ? 'met' : 'MISSED'}` : ''),
  );
}

const hasDesktop = spawnSync('sh', ['-c', 'command -v xvfb-run']).status === 0;
const folders = { 0: await catalogueFolder(0) };
for (const added of SIZES) folders[added] = await catalogueFolder(added);
const missed = [];
const browser = await lib.launchBrowser();
const measureAll = async () => {
  console.log(
    `Catalogue pages at ${VIEW.width}x${VIEW.height} (desktop: Xvfb 1600x1000), median of ${RUNS} starts each` +
      (BUSY ? `, beside ${BUSY} busy processes on ${os.availableParallelism()} cores` : ''),
  );
  // The starts of the catalogues alternate, so a busy moment weighs on all alike.
  const alternating = async (measure) => {
    const runs = Object.fromEntries([0, ...SIZES].map((added) => [added, []]));
    for (let run = 0; run < RUNS; run += 1) {
      for (const added of [0, ...SIZES]) runs[added].push(await measure(folders[added]));
    }
    return runs;
  };
  const firstAnswers = {};
  for (const [added, runs] of Object.entries(await alternating(firstAnswerAfterStart))) {
    firstAnswers[added] = { first: median(runs.map((r) => r.first)), next: median(runs.map((r) => r.next)) };
  }
  console.log('\nThe first catalogue answer after a start (catalog_discover over the headless host)');
  for (const added of SIZES) {
    const [figure, anchor] = [firstAnswers[added].first, firstAnswers[0].first];
    const target = Math.max(anchor * 1.5, anchor + 80);
    console.log(
      `  ${String(added).padStart(5)} more packs ${figure.toFixed(0).padStart(6)} ms (the next ${firstAnswers[added].next.toFixed(0)} ms)   anchor ${anchor.toFixed(0)} ms   ` +
        `ratio ${(figure / anchor).toFixed(2)}   target ≤ ${target.toFixed(0)} ms ${figure <= target ? 'met' : 'MISSED'}`,
    );
    if (figure > target) missed.push(`first answer ${added}`);
  }

  const engines = [['Chromium', (folder) => chromiumRun(folder, browser)]];
  if (hasDesktop) engines.push(['Desktop window', desktopRun]);
  for (const [engine, run] of engines) {
    const figures = {};
    // The keys of every start together.
    for (const [added, runs] of Object.entries(await alternating(run))) {
      figures[added] = { ...medians(runs), typing: runs.flatMap((one) => one.typing) };
    }
    for (const added of SIZES) report(engine, figures[0], figures[added], added, missed);
  }
};
try {
  await (BUSY ? besideBusyProcesses(measureAll, BUSY) : measureAll());
} finally {
  await browser.close();
  for (const folder of Object.values(folders)) await rm(folder, { recursive: true, force: true });
}
console.log(missed.length ? `\nMissed: ${missed.join('; ')}` : '\nEvery target met.');
process.exitCode = missed.length ? 1 : 0;
