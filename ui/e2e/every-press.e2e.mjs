// One press, one action, for every control that starts a command, found by
// pressing it rather than from a list. On each page, section and dialog state
// every visible, enabled control is pressed once while the page's command
// calls are recorded; the actions among them are held and never reach the
// program, so its data stays as set up. A control that sent an action is
// pressed again in that state opened afresh: a double click, then Enter while
// the calls are held. It fails when that sends more calls than one press did,
// or when it does not show it is busy (aria-busy, or disabled) while held. A
// control that goes away with its press (its dialog closed, its page left)
// cannot be pressed again and needs no busy look.

import assert from 'node:assert/strict';

import { dialogSettled, settled } from './a11y-support.mjs';
import { invoke, launchBrowser, test } from './lib.mjs';
import { withScriptedShell } from './shell-support.mjs';

const size = { width: 1280, height: 800 };
const packId = 'orbital-night';

// Commands that only read. Pages send them whenever they are shown or change
// what they list (a tab, a section, a sort, a search as one types, the reload
// after an action), so a control that reads again has done nothing twice.
// Every other command is an action and is checked.
const reads = new Set([
  'app_bootstrap',
  'settings_get',
  'catalog_discover',
  'catalog_search',
  'catalog_pack',
  'catalog_categories',
  'preview_build',
  'installed_state',
  'install_plan',
  'install_compatibility',
  'snapshots_list',
  'snapshot_get',
  'snapshot_plan',
  'validation_get',
  'creator_list',
  'creator_get',
  'creator_assets',
  'creator_asset_categories',
  'desktop_layer_status',
  'desktop_layer_contents',
  'logs_recent',
  'storage_get',
  'directories',
]);

async function ok(host, command, args) {
  const answer = await invoke(host, command, args);
  assert.equal(answer.status, 200, `${command}: ${answer.body}`);
  return answer.json;
}

const commandOf = (request) => {
  const match = /^\/ipc\/(.+)$/.exec(new URL(request.url()).pathname);
  return match ? decodeURIComponent(match[1]) : undefined;
};

/** Records the page's command calls and how many are still unanswered. */
function watchCalls(page) {
  const calls = [];
  const open = new Set();
  let last = Date.now();
  page.on('request', (request) => {
    const command = commandOf(request);
    if (!command) return;
    calls.push(command);
    open.add(request);
    last = Date.now();
  });
  const ended = (request) => {
    if (open.delete(request)) last = Date.now();
  };
  page.on('requestfinished', ended);
  page.on('requestfailed', ended);
  return {
    actions: () => calls.filter((command) => !reads.has(command)),
    open: () => open.size,
    last: () => last,
    /** Counts from now, as if a call had just ended. */
    touch: () => {
      last = Date.now();
    },
    clear: () => calls.splice(0),
  };
}

/**
 * Waits until the page has no unanswered call but the `kept` ones and has
 * started none for a moment, so what a press sets off has been sent.
 */
async function quiet(page, watch, kept = () => 0) {
  for (let round = 0; round < 200; round += 1) {
    if (watch.open() <= kept() && Date.now() - watch.last() >= 250) return;
    await page.waitForTimeout(50);
  }
}

// How a held call is answered in the end: refused, as the program refuses a
// call, so the page takes its usual road for a failure.
const refusal = JSON.stringify({ code: 'e2e', message: 'The test held this call and refused it.', hint: null });

/**
 * Holds every action the page sends while `on`, so none reaches the program;
 * reads pass. refuse() answers the held ones with a refusal.
 */
async function keepActions(page) {
  const kept = [];
  const keeper = { on: false, kept: () => kept.length };
  await page.route('**/ipc/**', async (route) => {
    if (keeper.on && !reads.has(commandOf(route.request()))) kept.push(route);
    else await route.fallback();
  });
  keeper.refuse = async () => {
    for (const route of kept.splice(0)) {
      await route.fulfill({ status: 400, contentType: 'application/json', body: refusal }).catch(() => {});
    }
  };
  return keeper;
}

const countOf = (calls) => calls.reduce((counts, command) => ({ ...counts, [command]: (counts[command] ?? 0) + 1 }), {});

// A press may leave the document (a step back in the history, say): then there is nothing to wait for.
const afterTwoFrames = (page) =>
  page
    .evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))))
    .catch(() => {});

/**
 * The controls a person could press now, in document order: inside the open
 * dialog when there is one (the rest of the page is inert then), else on the
 * whole page. Links that go to an address are navigation, not actions.
 */
function pressable({ index } = {}) {
  const kinds = [
    'button',
    '[role="button"]',
    '[role="switch"]',
    '[role="checkbox"]',
    '[role="radio"]',
    '[role="tab"]',
    '[role="menuitem"]',
    '[role="menuitemcheckbox"]',
    '[role="menuitemradio"]',
    'input[type="checkbox"]',
    'input[type="radio"]',
    '[role="link"]:not([href])',
  ].join(',');
  const dialogs = document.querySelectorAll('[role="dialog"]');
  const scope = dialogs.length > 0 ? dialogs[dialogs.length - 1] : document;
  const nameOf = (element) => {
    const labelledBy = element.getAttribute('aria-labelledby');
    const named =
      element.getAttribute('aria-label') ??
      (labelledBy && document.getElementById(labelledBy)?.textContent) ??
      element.textContent ??
      '';
    return named.trim().replace(/\s+/g, ' ') || element.getAttribute('title') || '(unnamed)';
  };
  const controls = [...scope.querySelectorAll(kinds)].filter((element) => {
    const box = element.getBoundingClientRect();
    return (
      box.width > 0 &&
      box.height > 0 &&
      element.checkVisibility({ visibilityProperty: true }) &&
      !element.disabled &&
      element.getAttribute('aria-disabled') !== 'true' &&
      !element.closest('[inert]')
    );
  });
  if (index !== undefined) return controls[index] ?? null;
  return controls.map((element) => ({
    role: element.getAttribute('role') ?? (element.tagName === 'INPUT' ? element.type : 'button'),
    name: nameOf(element),
    shell: !element.closest('main') && !element.closest('[role="dialog"]'),
    dialog: element.closest('[role="dialog"]')?.getAttribute('aria-label') ?? undefined,
  }));
}

const listPressable = (page) => page.evaluate(pressable, {});

/** The `index`th pressable control, which must still carry `name`. */
async function findControl(page, { index, name }) {
  const now = (await listPressable(page))[index]?.name;
  assert.equal(now, name, `control ${index} of the state`);
  return (await page.evaluateHandle(pressable, { index })).asElement();
}

/**
 * Presses with the mouse where the control is drawn; answers false when
 * something else is drawn there, also once what is coming in (a dialog's
 * step, a toast) has settled.
 */
async function clickDrawn(page, element, clickCount = 1) {
  for (const last of [false, true]) {
    const point = await pointOf(element);
    if (point) {
      await page.mouse.click(point.x, point.y, { clickCount });
      return true;
    }
    if (!last) await settled(page).catch(() => {});
  }
  return false;
}

async function pointOf(element) {
  await element.evaluate((node) => node.scrollIntoView({ block: 'center', inline: 'center' }));
  return element.evaluate((node) => {
    const box = node.getBoundingClientRect();
    const x = box.left + box.width / 2;
    const y = box.top + box.height / 2;
    const hit = document.elementFromPoint(x, y);
    return hit && (hit === node || node.contains(hit)) ? { x, y } : null;
  });
}

/**
 * Busy or out of reach: busy-looking, or gone, hidden or behind a dialog. A
 * control that picks what is shown (a tab, a section entry) is neither: what
 * the part it shows loads on display is that part's work, not the control's.
 */
const busyOrGone = (element) =>
  element.evaluate((node) => ({
    busy: node.getAttribute('aria-busy') === 'true' || node.disabled === true,
    gone: !node.isConnected || !node.checkVisibility() || node.closest('[inert]') !== null,
    picks: node.getAttribute('role') === 'tab' || node.hasAttribute('aria-current'),
  }));

const byName = (name) => (page) => page.locator('main').getByRole('button', { name, exact: true }).click();
const libraryTab = (name) => (page) => page.locator('main').getByRole('tab', { name, exact: true }).click();
const createProject = (host) => ok(host, 'creator_create', { name: 'Quiet Harbour' });

// The data each group of states starts from, in a fresh program.
const setups = {
  plain: async () => '#/',
  withProject: async (host) => {
    await createProject(host);
    return '#/';
  },
  withFavourite: async (host) => {
    await ok(host, 'catalog_toggle_favorite', { packId });
    return '#/';
  },
  // An applied pack: the Installed page's actions, the Pack page's, and a snapshot to list.
  applied: async (host) => {
    await ok(host, 'install_apply', { packId });
    return '#/';
  },
  // Its own program: its steps install the pack, so the pack offers "Reapply" from the second time on.
  installing: async () => `#/pack/${packId}`,
  createdPack: async (host) => `#/pack/${encodeURIComponent((await createProject(host)).manifest.id)}`,
  editor: async (host) => `#/create/${(await createProject(host)).id}`,
};

const go = (hash) => (page) => page.evaluate((to) => (location.hash = to), hash);

const creatorSections = [
  'Overview',
  'Assets',
  'Desktop Layout',
  'Components',
  'Interactive Add-ons',
  'Preview',
  'Compatibility',
  'Export',
];
const settingsSections = [
  'General',
  'Appearance',
  'Installation Safety',
  'Snapshots',
  'Storage',
  'Downloads',
  'Marketplace',
  'Developer',
  'About',
];

/**
 * The states walked: `group` names the page, whose controls of one role and
 * name are pressed once however many of its states show them; `setup(host)`
 * prepares the program's data and answers the address it opens; `steps` lead
 * from there to the state. Dialogs that a press opens are found and walked too.
 */
const states = [
  { group: 'Discover', name: 'Discover', setup: setups.plain },
  { group: 'Search', name: 'Search', setup: setups.plain, steps: [go('#/search?q=night')] },
  { group: 'Library', name: 'Library', setup: setups.plain, steps: [go('#/library')] },
  { group: 'Library', name: 'Library, Imported', setup: setups.plain, steps: [go('#/library'), libraryTab('Imported')] },
  {
    group: 'Library',
    name: 'Library, Favourites',
    setup: setups.withFavourite,
    steps: [go('#/library'), libraryTab('Favourites')],
  },
  { group: 'Library', name: 'Library, Created', setup: setups.withProject, steps: [go('#/library'), libraryTab('Created')] },
  { group: 'Pack', name: 'Pack page', setup: setups.plain, steps: [go(`#/pack/${packId}`)] },
  {
    group: 'Pack',
    name: 'Pack page, the install dialog once applied',
    setup: setups.installing,
    steps: [
      (page) => page.locator('main').getByRole('button', { name: /^(Preview & apply|Reapply)$/ }).click(),
      (page) => dialogSettled(page),
      (page) => page.getByRole('dialog').getByRole('button', { name: 'Simulate apply' }).click(),
      (page) => dialogSettled(page, 'Applied successfully'),
    ],
  },
  { group: 'Pack', name: 'Pack page, applied', setup: setups.applied, steps: [go(`#/pack/${packId}`)] },
  { group: 'Pack', name: 'Pack page, a created pack', setup: setups.createdPack },
  { group: 'Installed', name: 'Installed', setup: setups.applied, steps: [go('#/installed')] },
  { group: 'Create', name: 'Create', setup: setups.withProject, steps: [go('#/create')] },
  {
    group: 'Create',
    name: 'Create, the New pack dialog with a name',
    setup: setups.withProject,
    steps: [
      go('#/create'),
      byName('New pack'),
      (page) => dialogSettled(page),
      (page) => page.getByRole('textbox', { name: 'Pack name' }).fill('Quiet Harbour'),
    ],
  },
  ...creatorSections.map((section) => ({
    group: 'Creator editor',
    name: `Creator editor, ${section}`,
    setup: setups.editor,
    steps: [byName(section)],
  })),
  {
    group: 'Creator editor',
    name: 'Creator editor, with a change',
    setup: setups.editor,
    steps: [(page) => page.getByRole('textbox', { name: 'Name', exact: true }).fill('Quiet Harbour Two')],
  },
  ...settingsSections.map((section) => ({
    group: 'Settings',
    name: `Settings, ${section}`,
    setup: setups.applied,
    steps: [go('#/settings'), byName(section)],
  })),
];

/** Opens `state` again in the program's page: the page loaded afresh, then its steps. */
async function enter(page, home, state, watch) {
  await page.goto(home);
  await page.reload();
  await page.getByRole('navigation').waitFor();
  await settle(page, state, watch);
}

async function settle(page, state, watch) {
  await calm(page, watch);
  for (const step of state.steps ?? []) {
    await step(page);
    await calm(page, watch);
  }
  await settled(page);
}

/** Waits until what the page loads has come: no call unanswered, no placeholder, no spinner. */
async function calm(page, watch) {
  watch.touch();
  await afterTwoFrames(page);
  await quiet(page, watch);
  await page
    .waitForFunction(() => !document.querySelector('.lmk-skeleton, [role="status"][aria-label="Loading"]'), null, {
      timeout: 5000,
    })
    .catch(() => {});
  await quiet(page, watch);
}

const label = (state, control) => `${state.name}: "${control.name}" (${control.role})`;

test('every control that starts a command makes one call for a double press, and shows it is busy', async () => {
  // One Chromium for the walk, a fresh profile of it for each program.
  const browser = await launchBrowser();
  try {
    await walk(browser);
  } finally {
    await browser.close();
  }
});

/** What the page shows that a press could change: its address and its controls. */
const lookOf = async (page) => JSON.stringify([page.url(), await listPressable(page)]);

async function walk(browser) {
  const seen = new Set();
  const walkedDialogs = new Set();
  const checked = [];
  const failures = [];

  // The states of one setup share a program: nothing a press sends reaches it.
  for (const setup of new Set(states.map((state) => state.setup))) {
    const queue = states.filter((state) => state.setup === setup);
    await withScriptedShell(
      async (page) => {
        const home = page.url();
        const watch = watchCalls(page);
        const keeper = await keepActions(page);
        let first = true;
        while (queue.length > 0) {
          const state = queue.shift();
          const started = Date.now();
          if (first) await settle(page, state, watch);
          else await enter(page, home, state, watch);
          first = false;
          const candidates = (await listPressable(page))
            .map((control, index) => ({ ...control, index }))
            .filter((control) => {
              const key = control.shell
                ? `shell|${control.role}|${control.name}`
                : `${state.group}|${control.dialog ?? ''}|${control.role}|${control.name}`;
              if (seen.has(key)) return false;
              seen.add(key);
              return true;
            });
          let sent = 0;
          // The state is opened again after a press that changed what the page shows.
          let changed = false;
          const reset = async () => {
            if (!changed) return;
            keeper.on = false;
            await keeper.refuse();
            await enter(page, home, state, watch);
          };
          for (const control of candidates) {
            const what = label(state, control);
            await reset();
            const element = await findControl(page, control);
            const look = await lookOf(page);
            keeper.on = true;
            watch.clear();
            if (!(await clickDrawn(page, element))) {
              failures.push(`${what} is covered where it is drawn`);
              changed = true;
              continue;
            }
            await afterTwoFrames(page);
            await quiet(page, watch, keeper.kept);
            const actions = countOf(watch.actions());
            const command = watch.actions()[0];
            changed = command !== undefined || (await lookOf(page).catch(() => '')) !== look;
            if (command) {
              sent += 1;
              checked.push(`${what} → ${command}`);
              await reset();
              const failure = await pressTwice(page, keeper, watch, await findControl(page, control), command, actions);
              if (failure) {
                failures.push(`${what} ${failure}`);
                console.log(`     found: ${what} ${failure}`);
              }
              continue;
            }
            // A dialog opened by the press is a state of its own.
            const dialog = await page
              .locator('[role="dialog"]')
              .last()
              .getAttribute('aria-label', { timeout: 100 })
              .catch(() => null);
            if (dialog && dialog !== control.dialog && !walkedDialogs.has(`${state.group}|${dialog}`)) {
              walkedDialogs.add(`${state.group}|${dialog}`);
              queue.unshift({
                ...state,
                name: `${state.name}, the dialog "${dialog}"`,
                steps: [
                  ...(state.steps ?? []),
                  async (dialogPage) => {
                    assert.ok(await clickDrawn(dialogPage, await findControl(dialogPage, control)));
                  },
                  (dialogPage) => dialogSettled(dialogPage, dialog),
                ],
              });
            }
          }
          keeper.on = false;
          await keeper.refuse();
          console.log(`     ${state.name}: ${candidates.length} pressed, ${sent} sent a command (${Date.now() - started} ms)`);
        }
      },
      { setup, window: size, browser },
    );
  }

  console.log(`     checked:\n${checked.map((line) => `       ${line}`).join('\n')}`);
  assert.deepEqual(failures, [], 'controls that start a command');
}

/**
 * Double-clicks a control whose one press sent `actions` (first `command`),
 * then presses Enter on it while its calls are held; answers what is wrong,
 * if anything.
 */
async function pressTwice(page, keeper, watch, element, command, actions) {
  keeper.on = true;
  watch.clear();
  if (!(await clickDrawn(page, element, 2))) return 'is covered where it is drawn';
  for (let round = 0; round < 200 && !watch.actions().includes(command); round += 1) await page.waitForTimeout(50);
  if (!watch.actions().includes(command)) return `sent no ${command} for a double press`;
  await afterTwoFrames(page);
  const look = await busyOrGone(element);
  if (!look.gone && (await element.evaluate((node) => (node.focus(), document.activeElement === node)))) {
    await page.keyboard.press('Enter');
    await afterTwoFrames(page);
  }
  await quiet(page, watch, keeper.kept);
  const whileHeld = countOf(watch.actions());
  // Released with a refusal, so the program's data stays as it was; a press
  // the control kept for later would be sent now.
  await keeper.refuse();
  await quiet(page, watch, keeper.kept);
  const all = countOf(watch.actions());
  const more = Object.entries(whileHeld).some(([name, count]) => count > (actions[name] ?? 0));
  if (more || all[command] > actions[command]) {
    return `sent ${JSON.stringify(whileHeld)} for a double press and Enter while ${command} was held (${JSON.stringify(all)} in all), one press ${JSON.stringify(actions)}`;
  }
  if (!look.busy && !look.gone && !look.picks) return `does not show it is busy while ${command} runs`;
  return undefined;
}
