// One press acts once. Two things make one press act again:
// - A key held down. The keyboard repeats its key-down, and the browser
//   presses the focused button or link at every repeated Enter; once the first
//   press has moved focus on (the next item's Delete after a delete), the
//   repeats press that too. A repeated Enter or Space is no new press, so it
//   is dropped before anything sees it, wherever focus is on a control. Keys
//   that type (in a text field), move (arrows in lists and sliders) or scroll
//   (Space on a link, which does not follow it) repeat as ever.
// - A double-click. Its second press lands on whatever is under the pointer
//   by then: another control that moved in as the list reloaded, or the
//   backdrop of the dialog the first press opened. A press that follows the
//   one before within the double-click time, at about the same place, is
//   dropped whole (press, release, click) when it lands on another control,
//   or a dialog's backdrop, than the first press of that series did, or on
//   the same control now showing another name ("Add to favourites" turned
//   "Remove from favourites"). Pressing the same control again, as on a
//   stepper, still counts.
// Both are stopped once for the whole page, at the window in the capture
// phase, before any control, React handler or other listener sees them. Only
// standard events are used: engines that do not flag a repeated key-down
// (`repeat`) are covered by noting which keys are down.

/** The longest time between the two presses of a double-click (the common desktop default). */
export const doubleClickMs = 500;
/** How far, in CSS pixels, the second press of a double-click may be from the first. */
export const doubleClickSlopPx = 8;

/** A dialog's backdrop (the kit's Modal) carries this attribute: a press on it closes the dialog. */
const backdropAttribute = 'data-backdrop';

/** What a press of the pointer or of Enter and Space acts on. */
const controlSelector = [
  'button',
  'a[href]',
  'input',
  'select',
  'textarea',
  'label',
  'summary',
  ...['button', 'link', 'switch', 'checkbox', 'radio', 'tab', 'menuitem', 'option'].map((role) => `[role="${role}"]`),
  `[${backdropAttribute}]`,
].join(',');

/** A link, which Enter follows and Space does not. */
const linkSelector = 'a[href]:not([role]), [role="link"]';

// Input types in which Space types (Enter still submits the form).
const textInputTypes = new Set(['text', 'search', 'email', 'url', 'tel', 'password', 'number', 'date', 'time', 'datetime-local', 'month', 'week']);

/**
 * Whether a key-down of `key` on `target` (the focused element) presses it,
 * rather than typing, moving or scrolling.
 */
export function keyPresses(target: EventTarget | null, key: string): boolean {
  if ((key !== 'Enter' && key !== ' ') || !(target instanceof Element)) return false;
  if (target instanceof HTMLTextAreaElement || target.closest('[contenteditable]:not([contenteditable="false"])')) return false;
  if (target instanceof HTMLInputElement) return key === 'Enter' || !textInputTypes.has(target.type);
  // A list box opens on either key; its own keys are left alone.
  if (target instanceof HTMLSelectElement) return false;
  // Space does not follow a link: it scrolls the page, and held down keeps scrolling.
  if (key === ' ' && target.matches(linkSelector)) return false;
  return target.matches(controlSelector);
}

/** The control a press at `target` acts on, if any. */
export function controlAt(target: EventTarget | null): Element | null {
  return target instanceof Element ? target.closest(controlSelector) : null;
}

/** What a control says it does: a changed name is another control to the reader. */
export const nameOf = (control: Element) => control.getAttribute('aria-label') ?? control.textContent?.trim() ?? '';

/** The press that started a series of presses, and where and when the last one was. */
export interface PressSeries {
  /** What the first press landed on: its control, else the element itself. */
  first: Element;
  name: string;
  at: number;
  x: number;
  y: number;
}

export interface PointerPress {
  target: EventTarget | null;
  at: number;
  x: number;
  y: number;
}

/**
 * Judges a press of the pointer: whether it is dropped, and the series it
 * belongs to after it.
 */
export function judgePress(series: PressSeries | undefined, press: PointerPress): { drop: boolean; series: PressSeries } {
  const control = controlAt(press.target);
  const landed = control ?? (press.target instanceof Element ? press.target : null);
  const follows =
    series !== undefined &&
    press.at - series.at <= doubleClickMs &&
    Math.hypot(press.x - series.x, press.y - series.y) <= doubleClickSlopPx;
  if (follows) {
    const moved = { ...series, at: press.at, x: press.x, y: press.y };
    const drop = control !== null && (control !== series.first || nameOf(control) !== series.name);
    return { drop, series: moved };
  }
  const first = landed ?? document.documentElement;
  return { drop: false, series: { first, name: nameOf(first), at: press.at, x: press.x, y: press.y } };
}

// What follows a dropped press of the pointer, dropped with it.
const afterPress = ['pointerup', 'mousedown', 'mouseup', 'click', 'dblclick'] as const;

/** Drops repeated key presses and the stray second press of a double-click on `view`. Answers a function that removes it. */
export function installPressGuard(view: Window): () => void {
  // Keys seen going down and not yet up: some engines never set `repeat`.
  const down = new Set<string>();
  let series: PressSeries | undefined;
  // The pointer press being dropped, until the next press of any kind.
  let dropping = false;

  const drop = (event: Event) => {
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    dropping = false;
    const key = event.code || event.key;
    const repeated = event.repeat || down.has(key);
    down.add(key);
    if (repeated && !event.isComposing && keyPresses(event.target, event.key)) drop(event);
  };
  const onKeyUp = (event: KeyboardEvent) => {
    down.delete(event.code || event.key);
  };
  // A key let go while another window had the keyboard is never seen going
  // up. (Listening in the capture phase, the window also hears every
  // element's blur: those are no loss of the keyboard.)
  const forget = (event: Event) => {
    if (!(event.target instanceof Node)) down.clear();
  };
  const onPointerDown = (event: PointerEvent) => {
    if (!event.isPrimary || event.button !== 0) return;
    const judged = judgePress(series, { target: event.target, at: event.timeStamp, x: event.clientX, y: event.clientY });
    series = judged.series;
    dropping = judged.drop;
    if (dropping) drop(event);
  };
  // A click made by a press (detail counts the presses), not by a key or a script.
  const onAfterPress = (event: Event) => {
    if (dropping && (event.type !== 'click' || (event as MouseEvent).detail > 0)) drop(event);
  };

  const listeners: [string, EventListener][] = [
    ['keydown', onKeyDown as EventListener],
    ['keyup', onKeyUp as EventListener],
    ['blur', forget],
    ['pointerdown', onPointerDown as EventListener],
    ...afterPress.map((type): [string, EventListener] => [type, onAfterPress]),
  ];
  for (const [type, listener] of listeners) view.addEventListener(type, listener, true);
  return () => {
    for (const [type, listener] of listeners) view.removeEventListener(type, listener, true);
  };
}
