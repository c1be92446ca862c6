import { tabbables } from './dialogFocus';

// Finding a place for keyboard focus in the page's content area when the
// control that had it is gone: the drawn control or focusable heading nearest
// to where that control was.

/** Headings that may take focus this way carry tabIndex -1. */
export const focusableHeadingSelector = ':is(h1,h2,h3,h4,h5,h6)[tabindex="-1"]';

/** A place in `main`'s content, which stays put while `main` scrolls. */
export function placeIn(main: HTMLElement, element: Element) {
  const box = element.getBoundingClientRect();
  const frame = main.getBoundingClientRect();
  const top = box.top - frame.top + main.scrollTop;
  const left = box.left - frame.left;
  return { top, left, bottom: top + box.height, right: left + box.width };
}

export type Place = ReturnType<typeof placeIn>;

/**
 * Of the keys of a list as it was (`order`), the one that takes the place of
 * `gone` now that only those `left` are there: the first after it, else the
 * nearest before it (it was the last).
 */
export function takesThePlace(order: readonly string[], gone: string, left: (key: string) => boolean): string | undefined {
  const at = order.indexOf(gone);
  if (at < 0) return undefined;
  return [...order.slice(at + 1), ...order.slice(0, at).reverse()].find(left);
}

// Placeholders and busy controls: the page is still on its way to its new look.
const comingIn = '.lmk-skeleton,[aria-busy="true"]';

/**
 * What to focus in `main` instead of the control that was at `lost`: the
 * drawn control or focusable heading closest to that place. Nothing while the
 * page is still coming in.
 */
export function nearestTo(main: HTMLElement, lost: Place): HTMLElement | undefined {
  if (main.querySelector(comingIn)) return undefined;
  const x = (lost.left + lost.right) / 2;
  const y = (lost.top + lost.bottom) / 2;
  let best: HTMLElement | undefined;
  let bestDistance = Infinity;
  for (const candidate of [...main.querySelectorAll<HTMLElement>(focusableHeadingSelector), ...tabbables(main)]) {
    const box = placeIn(main, candidate);
    if (box.right - box.left <= 1 || box.bottom - box.top <= 1 || !(candidate.checkVisibility?.() ?? true)) continue;
    const distance = Math.hypot(Math.max(box.left - x, 0, x - box.right), Math.max(box.top - y, 0, y - box.bottom));
    if (distance < bestDistance) [best, bestDistance] = [candidate, distance];
  }
  return best;
}
