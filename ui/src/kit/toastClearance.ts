import { useEffect, type RefObject } from 'react';

// Toasts sit over the bottom right of the window, and a danger toast stays
// until dismissed: in a zoomed or small window that corner holds a good part
// of the page. A control that has focus must never vanish under them, so
// whenever focus moves or the stack changes size, a focused control that the
// stack overlaps is scrolled up clear of it. The content area keeps room at
// its end as tall as the stack (`--toast-room`, read by the shell), so even
// its last control can be scrolled clear. Focus that a press of the pointer
// brings is left where it is: the control is where the reader pressed it, and
// a page moving under a held button would take the press's release elsewhere.

/** Space kept between a focused control and the top of the stack. */
const clearancePx = 8;

/** The stack's offset from the window's bottom edge (`bottom-4`). */
const stackOffsetPx = 16;

const overlaps = (a: DOMRect, b: DOMRect) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

function scrollsVertically(element: Element) {
  const { overflowY } = getComputedStyle(element);
  return (overflowY === 'auto' || overflowY === 'scroll') && element.scrollHeight > element.clientHeight;
}

/** Scrolls the focused control's scrolling ancestors until it is above `stack`, keeping its top in view. */
export function keepFocusClearOf(stack: HTMLElement) {
  const focused = document.activeElement;
  if (!focused || focused === document.body || stack.contains(focused)) return;
  const cover = stack.getBoundingClientRect();
  if (cover.height === 0 || !overlaps(focused.getBoundingClientRect(), cover)) return;
  for (let scroller = focused.parentElement; scroller; scroller = scroller.parentElement) {
    if (!scrollsVertically(scroller)) continue;
    const box = focused.getBoundingClientRect();
    const needed = box.bottom - (cover.top - clearancePx);
    if (needed <= 0) return;
    const roomAbove = box.top - Math.max(0, scroller.getBoundingClientRect().top);
    const left = scroller.scrollHeight - scroller.clientHeight - scroller.scrollTop;
    const step = Math.min(needed, roomAbove, left);
    if (step > 0) scroller.scrollTop += step;
  }
}

/** Keeps the focused control clear of the toasts in `stackRef` (the stack's container). */
export function useFocusClearOfToasts(stackRef: RefObject<HTMLElement | null>) {
  useEffect(() => {
    const stack = stackRef.current;
    if (!stack) return;
    const root = document.documentElement;
    // After the browser's own scrolling to the newly focused control.
    let frame = 0;
    const check = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => keepFocusClearOf(stack));
    };
    // Whether a pointer is held down, and whether the stack changed size meanwhile.
    let held = false;
    let resizedWhileHeld = false;
    const onPointerDown = () => {
      held = true;
      cancelAnimationFrame(frame);
    };
    const onPointerUp = () => {
      held = false;
      if (resizedWhileHeld) check();
      resizedWhileHeld = false;
    };
    const onFocusIn = () => {
      if (!held) check();
    };
    // A release the page never saw (outside the window) ends the hold at the next key.
    const onKeyDown = () => {
      if (held) onPointerUp();
    };
    // Test DOMs have no ResizeObserver; there nothing is laid out anyway.
    const resized =
      typeof ResizeObserver === 'undefined'
        ? undefined
        : new ResizeObserver(() => {
            const height = stack.offsetHeight;
            root.style.setProperty('--toast-room', height > 0 ? `${height + stackOffsetPx + clearancePx}px` : '0px');
            if (held) resizedWhileHeld = true;
            else check();
          });
    resized?.observe(stack);
    document.addEventListener('pointerdown', onPointerDown, true);
    document.addEventListener('pointerup', onPointerUp, true);
    document.addEventListener('pointercancel', onPointerUp, true);
    document.addEventListener('keydown', onKeyDown, true);
    document.addEventListener('focusin', onFocusIn);
    return () => {
      cancelAnimationFrame(frame);
      resized?.disconnect();
      document.removeEventListener('pointerdown', onPointerDown, true);
      document.removeEventListener('pointerup', onPointerUp, true);
      document.removeEventListener('pointercancel', onPointerUp, true);
      document.removeEventListener('keydown', onKeyDown, true);
      document.removeEventListener('focusin', onFocusIn);
      root.style.removeProperty('--toast-room');
    };
  }, [stackRef]);
}
