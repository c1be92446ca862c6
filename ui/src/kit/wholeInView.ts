import type { FocusEvent } from 'react';
import { scrollParentOf } from './scrollParent';

// A control reached by the keyboard is scrolled into view by the browser, but
// only the control itself: a card whose name is its link is left cut off at
// the window's edge, and with it the focus ring drawn around the whole card.
// An item that takes focus this way is scrolled, as little as it takes, until
// the whole of it is in its scrolling box, when it fits there; one taller than
// the box is left as the browser placed its control. Focus a pointer brings
// moves nothing: the item is where the reader pressed it.

/** Scrolls `element`'s scrolling box the least it takes to show the whole element, when it fits. */
export function scrollWhollyIntoView(element: HTMLElement) {
  const box = scrollParentOf(element);
  // The document's own scrolling shows the window, wherever its box stands.
  const top = box === document.scrollingElement ? 0 : box.getBoundingClientRect().top + box.clientTop;
  const bottom = top + box.clientHeight;
  const item = element.getBoundingClientRect();
  if (item.height > bottom - top) return;
  if (item.top < top) box.scrollTop -= top - item.top;
  else if (item.bottom > bottom) box.scrollTop += item.bottom - bottom;
}

const byKeyboard = (element: Element) => {
  try {
    return element.matches(':focus-visible');
  } catch {
    // Test DOMs may not know the selector.
    return false;
  }
};

/** An item's focus handler: keeps the whole item in view when the keyboard moves focus into it. */
export function keepWholeInView(event: FocusEvent<HTMLElement>) {
  if (!byKeyboard(event.target)) return;
  const item = event.currentTarget;
  // After the browser's own scrolling to the control.
  requestAnimationFrame(() => {
    if (item.contains(document.activeElement)) scrollWhollyIntoView(item);
  });
}
