import { useEffect, useRef, type RefObject } from 'react';
import { useLocation } from 'react-router';
import { focusWhereSeen, shownAndEnabled } from '../kit/dialogFocus';
import { focusableHeadingSelector as headingSelector, nearestTo, placeIn, type Place } from '../kit/focusPlace';
import { listFocusTarget, listPlaceOf, quietOnItem, type ListPlace } from './listFocus';

// Where keyboard focus goes when the page under it changes, so a screen-reader
// user never finds themselves back at the top of the document:
// - after a move to another page (another pack's page, or back, included),
//   which starts at its top, to that page's main heading once it is drawn
//   (a page that focuses a field of its own keeps it; the first load moves
//   nothing, the document's start is where a reader begins);
// - when the focused control of a page is removed, disabled or hidden (a
//   button that becomes "Saved", a card replaced by the empty state), to the
//   control or heading that is drawn nearest to where it was once the page
//   has settled (the next row, the button that replaced it, the list's
//   heading), scrolled into view only when it is out of sight; a control of
//   a list's item that went with its item hands focus on along the list (see
//   listFocus). A heading drawn for screen readers alone is no place to land:
//   the next Tab would start again at the top. A control that is only busy
//   for a moment (aria-disabled) keeps focus and is not covered here.
// A press of the pointer ends any wait: the reader has taken over.
// Headings that may take focus this way carry tabIndex -1.

const focusIsLost = () => document.activeElement === null || document.activeElement === document.body;

/** Whether the control that just lost focus went away, rather than being left by a click elsewhere. */
const wentAway = (element: HTMLElement) => !shownAndEnabled(element);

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
    // A target that cannot take focus (inert, say) is waited past.
    return found !== undefined && found !== null && document.activeElement === found;
  };
  if (tryFocus()) return () => {};
  // Looked at once the change is drawn, so the page's own effects (a list
  // giving focus back to the button it redrew) have had their turn.
  let [frame, timer, stopped] = [0, 0, false];
  const stop = () => {
    stopped = true;
    observer.disconnect();
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    document.removeEventListener('pointerdown', stop, true);
  };
  const observer = new MutationObserver(() => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => !stopped && tryFocus() && stop());
    });
  });
  observer.observe(region, { childList: true, subtree: true, attributes: true, attributeFilter: ['disabled', 'aria-busy'] });
  document.addEventListener('pointerdown', stop, true);
  return stop;
}

/** Keeps keyboard focus on the page shown in `mainRef` (the frame's main area). */
export function usePageFocus(mainRef: RefObject<HTMLElement | null>) {
  const { pathname } = useLocation();
  const stopWaiting = useRef<() => void>(() => {});
  const shownPath = useRef<string>(undefined);

  useEffect(() => {
    const main = mainRef.current;
    const previous = shownPath.current;
    shownPath.current = pathname;
    if (previous === undefined || previous === pathname || !main) return;
    const active = document.activeElement;
    // A new page starts at its top.
    main.scrollTop = 0;
    // A page that focused something of its own (the search field) keeps it.
    if (active && active !== document.body && main.contains(active)) return;
    // Focus goes to its heading, which is scrolled into view when the top
    // of the page (a zoomed one) leaves it below the window's edge.
    stopWaiting.current();
    stopWaiting.current = whenDrawn(main, () => main.querySelector<HTMLElement>(headingSelector), focusWhereSeen);
  }, [pathname, mainRef]);

  useEffect(() => {
    // The focused control and where it stood, taken as focus arrives and
    // before each key press: a control that goes with its item is no longer
    // laid out, or even there, when its loss is seen, and the items around it
    // may already have moved.
    let recent: { element: HTMLElement; place: Place; list?: ListPlace; path?: string; page: Element | null } | undefined;
    // The control whose loss is being looked after, so it is looked after once.
    let handled: HTMLElement | undefined;
    // Whether the reader's last press was a key's: focus handed on after it
    // shows its ring, as the control it replaces did.
    let byKeyboard = false;
    const remember = () => {
      const main = mainRef.current;
      const active = document.activeElement;
      if (!main || !(active instanceof HTMLElement) || active === main || !main.contains(active)) return;
      recent = {
        element: active,
        place: placeIn(main, active),
        list: listPlaceOf(active),
        path: shownPath.current,
        page: main.firstElementChild,
      };
      handled = undefined;
    };

    const onLoss = (lost: HTMLElement) => {
      const main = mainRef.current;
      if (!main) return;
      const known = recent?.element === lost ? recent : undefined;
      if ((!known && !main.contains(lost)) || handled === lost) return;
      handled = lost;
      const place = known?.place ?? placeIn(main, lost);
      const list = known ? known.list : listPlaceOf(lost);
      // The page it was on: one left since is no place to look for it.
      const [shown, page] = known ? [known.path, known.page] : [shownPath.current, main.firstElementChild];
      // A removal reports the loss in the middle of the change that caused it:
      // the look waits until that change is drawn. A move to another page
      // takes focus to its heading instead.
      requestAnimationFrame(() => setTimeout(() => {
        if (!wentAway(lost)) {
          // Not gone after all (a click on the page's background): its loss
          // is looked after if it goes later.
          if (handled === lost) handled = undefined;
          return;
        }
        if (shownPath.current !== shown || main.firstElementChild !== page || !focusIsLost()) return;
        const find = () => {
          if (list) {
            const next = listFocusTarget(main, list);
            // Unless the list itself gave way to something else.
            if (next !== null) return next;
          }
          return nearestTo(main, place);
        };
        stopWaiting.current();
        const ring = byKeyboard;
        stopWaiting.current = whenDrawn(main, find, (target) => focusWhereSeen(target, ring));
      }));
    };
    const onKey = () => {
      byKeyboard = true;
    };
    const onPointer = () => {
      byKeyboard = false;
    };
    const onFocusOut = (event: FocusEvent) => {
      // Leaving the window takes focus from the control without taking the control.
      if (!document.hasFocus()) return;
      if (!event.relatedTarget && event.target instanceof HTMLElement) onLoss(event.target);
    };
    // Not every engine reports the loss of focus when the focused control is
    // taken out of the document (focus just falls back to the body), so a
    // removal is looked for here too.
    const removals = new MutationObserver(() => {
      const element = recent?.element;
      if (element && !element.isConnected && focusIsLost()) onLoss(element);
    });
    removals.observe(document.body, { childList: true, subtree: true });
    document.addEventListener('focusin', remember);
    document.addEventListener('keydown', onKey, true);
    document.addEventListener('pointerdown', onPointer, true);
    document.addEventListener('keydown', remember, true);
    document.addEventListener('keydown', quietOnItem);
    // A press on the control that has focus already, after its list changed.
    document.addEventListener('pointerdown', remember, true);
    document.addEventListener('focusout', onFocusOut);
    return () => {
      document.removeEventListener('focusin', remember);
      document.removeEventListener('keydown', onKey, true);
      document.removeEventListener('pointerdown', onPointer, true);
      document.removeEventListener('keydown', remember, true);
      document.removeEventListener('keydown', quietOnItem);
      document.removeEventListener('pointerdown', remember, true);
      document.removeEventListener('focusout', onFocusOut);
      removals.disconnect();
      stopWaiting.current();
    };
  }, [mainRef]);
}
