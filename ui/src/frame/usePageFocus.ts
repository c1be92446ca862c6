import { useEffect, useRef, type RefObject } from 'react';
import { useLocation } from 'react-router';
import { tabbables } from '../kit/dialogFocus';

// Where keyboard focus goes when the page under it changes, so a screen-reader
// user never finds themselves back at the top of the document:
// - after a move to another page, to that page's main heading once it is drawn
//   (a page that focuses a field of its own keeps it; the first load moves
//   nothing, the document's start is where a reader begins);
// - when the focused control of a page is removed, disabled or hidden (a
//   button that becomes "Saved", a card replaced by the empty state), to the
//   control or heading that is drawn nearest to where it was once the page
//   has settled (the next row, the button that replaced it, the list's
//   heading), scrolled into view only when it is out of sight. A heading
//   drawn for screen readers alone is no place to land: the next Tab would
//   start again at the top. A control that is only busy for a moment
//   (aria-disabled) keeps focus and is not covered here.
// Headings that may take focus this way carry tabIndex -1.

const headingSelector = ':is(h1,h2,h3,h4,h5,h6)[tabindex="-1"]';

const focusIsLost = () => document.activeElement === null || document.activeElement === document.body;

/** Whether the control that just lost focus went away, rather than being left by a click elsewhere. */
function wentAway(element: HTMLElement) {
  if (!element.isConnected) return true;
  if (element.matches(':disabled')) return true;
  return element.checkVisibility ? !element.checkVisibility() : false;
}

/**
 * Focuses the first focusable heading in `region` as soon as it is drawn,
 * provided focus is still where it was (or on the body) by then. Answers a
 * function that stops waiting.
 */
function focusHeadingWhenDrawn(region: HTMLElement, options: FocusOptions): () => void {
  return whenDrawn(region, () => region.querySelector<HTMLElement>(headingSelector), (heading) => heading.focus(options));
}

/**
 * Runs `use` on what `find` answers in `region` as soon as it answers
 * something, provided focus is still where it was (or on the body) by then.
 * Answers a function that stops waiting.
 */
function whenDrawn(region: HTMLElement, find: () => HTMLElement | null | undefined, use: (found: HTMLElement) => void) {
  const from = document.activeElement;
  const tryFocus = () => {
    if (document.activeElement !== from && !focusIsLost()) return true;
    const found = find();
    if (found) use(found);
    return Boolean(found);
  };
  if (tryFocus()) return () => {};
  // Looked at once the change is drawn, so the page's own effects (a list
  // giving focus back to the button it redrew) have had their turn.
  let timer = 0;
  const observer = new MutationObserver(() => {
    clearTimeout(timer);
    requestAnimationFrame(() => {
      timer = window.setTimeout(() => tryFocus() && observer.disconnect());
    });
  });
  observer.observe(region, { childList: true, subtree: true, attributes: true, attributeFilter: ['disabled', 'aria-busy'] });
  return () => {
    observer.disconnect();
    clearTimeout(timer);
  };
}

/** A place in `main`'s content, which stays put while `main` scrolls. */
function placeIn(main: HTMLElement, element: Element) {
  const box = element.getBoundingClientRect();
  const frame = main.getBoundingClientRect();
  const top = box.top - frame.top + main.scrollTop;
  const left = box.left - frame.left;
  return { top, left, bottom: top + box.height, right: left + box.width };
}

type Place = ReturnType<typeof placeIn>;

// Placeholders and busy controls: the page is still on its way to its new look.
const comingIn = '.lmk-skeleton,[aria-busy="true"]';

/**
 * What to focus in `main` instead of the control that was at `lost`: the
 * drawn control or focusable heading closest to that place. Nothing while the
 * page is still coming in.
 */
function nearestTo(main: HTMLElement, lost: Place): HTMLElement | undefined {
  if (main.querySelector(comingIn)) return undefined;
  const x = (lost.left + lost.right) / 2;
  const y = (lost.top + lost.bottom) / 2;
  let best: HTMLElement | undefined;
  let bestDistance = Infinity;
  for (const candidate of [...main.querySelectorAll<HTMLElement>(headingSelector), ...tabbables(main)]) {
    const box = placeIn(main, candidate);
    if (box.right - box.left <= 1 || box.bottom - box.top <= 1 || !(candidate.checkVisibility?.() ?? true)) continue;
    const distance = Math.hypot(Math.max(box.left - x, 0, x - box.right), Math.max(box.top - y, 0, y - box.bottom));
    if (distance < bestDistance) [best, bestDistance] = [candidate, distance];
  }
  return best;
}

/** Focuses `target`, scrolling only when it is out of sight. */
function focusInSight(target: HTMLElement) {
  target.focus({ preventScroll: true });
  target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

/** Keeps keyboard focus on the page shown in `mainRef` (the frame's main area). */
export function usePageFocus(mainRef: RefObject<HTMLElement | null>) {
  const { pathname } = useLocation();
  const stopWaiting = useRef<() => void>(() => {});
  const shownPath = useRef<string>(undefined);

  const waitForHeading = (region: HTMLElement, options: FocusOptions) => {
    stopWaiting.current();
    stopWaiting.current = focusHeadingWhenDrawn(region, options);
  };

  useEffect(() => {
    const main = mainRef.current;
    const previous = shownPath.current;
    shownPath.current = pathname;
    if (previous === undefined || previous === pathname || !main) return;
    const active = document.activeElement;
    // A page that focused something of its own (the search field) keeps it.
    if (active && active !== document.body && main.contains(active)) return;
    // A new page starts at its heading, scrolled into view.
    waitForHeading(main, {});
  }, [pathname, mainRef]);

  useEffect(() => {
    const onFocusOut = (event: FocusEvent) => {
      const main = mainRef.current;
      const lost = event.target;
      if (event.relatedTarget || !main || !(lost instanceof HTMLElement) || !main.contains(lost)) return;
      // Taken now, while the control is still laid out.
      const place = placeIn(main, lost);
      const [shown, page] = [shownPath.current, main.firstElementChild];
      // A removal reports the loss in the middle of the change that caused it:
      // the look waits until that change is drawn. A move to another page
      // takes focus to its heading instead.
      requestAnimationFrame(() => setTimeout(() => {
        if (shownPath.current !== shown || main.firstElementChild !== page || !focusIsLost() || !wentAway(lost)) return;
        stopWaiting.current();
        stopWaiting.current = whenDrawn(main, () => nearestTo(main, place), focusInSight);
      }));
    };
    document.addEventListener('focusout', onFocusOut);
    return () => {
      document.removeEventListener('focusout', onFocusOut);
      stopWaiting.current();
    };
  }, [mainRef]);
}
