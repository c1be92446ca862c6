import { useEffect, useRef, type RefObject } from 'react';
import { useLocation } from 'react-router';

// Where keyboard focus goes when the page under it changes, so a screen-reader
// user never finds themselves back at the top of the document:
// - after a move to another page, to that page's main heading once it is drawn
//   (a page that focuses a field of its own keeps it; the first load moves
//   nothing, the document's start is where a reader begins);
// - when the focused control of a page is removed, disabled or hidden (a
//   button that becomes "Saved", a card replaced by the empty state), to the
//   heading of the nearest region that survives it, without scrolling: the
//   reader stays at the place of the change. A control that is only busy
//   for a moment (aria-disabled) keeps focus and is not covered here.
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
  const from = document.activeElement;
  const tryFocus = () => {
    if (document.activeElement !== from && !focusIsLost()) return true;
    const heading = region.querySelector<HTMLElement>(headingSelector);
    if (!heading) return false;
    heading.focus(options);
    return true;
  };
  if (tryFocus()) return () => {};
  const observer = new MutationObserver(() => {
    if (tryFocus()) observer.disconnect();
  });
  observer.observe(region, { childList: true, subtree: true });
  return () => observer.disconnect();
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
      // Taken now: a removed control's regions may be removed with it.
      const regions: HTMLElement[] = [];
      for (let region = lost.parentElement; region && region !== main; region = region.parentElement) regions.push(region);
      regions.push(main);
      // A removal reports the loss in the middle of the change that caused it:
      // the look waits until that change is drawn.
      setTimeout(() => {
        if (!focusIsLost() || !wentAway(lost)) return;
        const region = regions.find((candidate) => candidate.isConnected && candidate.querySelector(headingSelector));
        waitForHeading(region ?? main, { preventScroll: true });
      });
    };
    document.addEventListener('focusout', onFocusOut);
    return () => {
      document.removeEventListener('focusout', onFocusOut);
      stopWaiting.current();
    };
  }, [mainRef]);
}
