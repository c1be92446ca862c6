import { shownAndEnabled } from '../kit/dialogFocus';
import { focusableHeadingSelector, takesThePlace } from '../kit/focusPlace';

// Where focus goes when an action takes the focused control's item out of a
// list (a favourite removed, a snapshot deleted): to the same control of the
// item that takes its place, to the item before it when it was the last, and
// to the list's own heading or empty-state text when none is left. Geometry
// cannot tell this: by the time the loss is seen the items around the one
// that went have moved, or been swapped for placeholders.
//
// A list marks itself with `data-focus-list="<name>"` on an element drawn
// while the list is shown, whether with items, placeholders or its empty
// state, and each item with `data-focus-item="<key>"` on its root. The first
// focusable heading inside the list's element (tabindex -1, as the empty
// state's title) is where focus goes when the list is empty.

/** What a focused control of a list's item is: which list, which item, which of its controls. */
export interface ListPlace {
  list: string;
  item: string;
  /** The list's item keys in order when this was taken. */
  order: string[];
  /** The control's position among its item's controls, disabled ones included. */
  control: number;
}

/** An item that takes focus itself, in a list whose items leave for good. */
const focusableItemSelector = '[data-focus-item][tabindex="-1"]';

const controlSelector = 'a[href],button,input,select,textarea,[tabindex]:not([tabindex="-1"])';

/** The items of `list` itself (not those of a list inside one of them). */
function itemsOf(list: HTMLElement): HTMLElement[] {
  return [...list.querySelectorAll<HTMLElement>('[data-focus-item]')].filter(
    (item) => item.parentElement?.closest('[data-focus-list]') === list,
  );
}

function controlsOf(item: HTMLElement): HTMLElement[] {
  return [...item.querySelectorAll<HTMLElement>(controlSelector)];
}

/** Where `element` stands in a marked list; nothing when it is not a control of a list's item. */
export function listPlaceOf(element: Element): ListPlace | undefined {
  const item = element.closest<HTMLElement>('[data-focus-item]');
  const list = item?.parentElement?.closest<HTMLElement>('[data-focus-list]');
  if (!item || !list) return undefined;
  const control = controlsOf(item).indexOf(element as HTMLElement);
  if (control < 0) return undefined;
  return {
    list: list.dataset.focusList ?? '',
    item: item.dataset.focusItem ?? '',
    order: itemsOf(list).map((entry) => entry.dataset.focusItem ?? ''),
    control,
  };
}

/**
 * The control that takes over from the one at `place` once `root` shows the
 * list again: `undefined` while that control is not usable yet (the list is
 * still loading, or its buttons wait on other work), `null` when the list is
 * not shown at all, so the caller looks elsewhere.
 */
export function listFocusTarget(root: HTMLElement, place: ListPlace): HTMLElement | null | undefined {
  const list = [...root.querySelectorAll<HTMLElement>('[data-focus-list]')].find(
    (element) => element.dataset.focusList === place.list,
  );
  if (!list) return null;
  const items = new Map(itemsOf(list).map((item) => [item.dataset.focusItem ?? '', item]));
  // The item itself when it stayed; else, as the reader sees it, the one that
  // moved up into its place, and the one above it when it was the last.
  const key = items.has(place.item) ? place.item : takesThePlace(place.order, place.item, (other) => items.has(other));
  const shown = [...items.values()];
  const at = place.order.indexOf(place.item);
  const item = key !== undefined ? items.get(key) : shown[Math.min(Math.max(0, at), shown.length - 1)];
  if (!item) {
    if (list.querySelector('.lmk-skeleton')) return undefined;
    return list.querySelector<HTMLElement>(focusableHeadingSelector) ?? null;
  }
  if (key !== place.item && item.matches(focusableItemSelector)) return shownAndEnabled(item) ? item : undefined;
  const controls = controlsOf(item);
  if (controls.length === 0) return null;
  const control = controls[Math.min(place.control, controls.length - 1)];
  return control && shownAndEnabled(control) ? control : undefined;
}

/**
 * Enter and Space on an item that took focus itself do nothing, as on a
 * heading: it is no control (and Space would scroll the page away from it).
 */
export function quietOnItem(event: KeyboardEvent) {
  if ((event.key === 'Enter' || event.key === ' ') && event.target instanceof Element && event.target.matches(focusableItemSelector)) {
    event.preventDefault();
  }
}
