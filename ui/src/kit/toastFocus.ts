import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';
import { focusWhereSeen, shownAndEnabled } from './dialogFocus';
import { nearestTo, placeIn, takesThePlace, type Place } from './focusPlace';
import type { Toast } from '../frame/store';

// The toasts lie outside the page's main region, where the page looks after
// focus, so the stack looks after its own: when a toast goes while focus is
// in it (its Dismiss pressed, or its timer ran out while a reader was on it),
// focus goes to the Dismiss of the toast that takes its place, or of the one
// before it, and once none is left, back to the control that had focus before
// the reader moved into the toasts (the nearest drawn control to it, if that
// one has gone). Never to the document's body, where the next Tab would start
// again at the top of the page.

interface FocusBefore {
  element: HTMLElement;
  /** Where it stood in the page's content area, when it was there. */
  place?: Place;
}

const contentArea = () => document.querySelector<HTMLElement>('main');

const canTakeFocus = (element: HTMLElement) => shownAndEnabled(element) && !element.closest('[inert]');

function dismissOf(stack: HTMLElement, id: string) {
  const toast = [...stack.querySelectorAll<HTMLElement>('[data-toast-id]')].find((entry) => entry.dataset.toastId === id);
  return toast?.querySelector<HTMLElement>('button[aria-label="Dismiss"]') ?? undefined;
}

/** Where focus goes back to once no toast is left to take it; the page's heading when nothing had it. */
function returnTarget(before: FocusBefore | undefined): HTMLElement | undefined {
  if (before && canTakeFocus(before.element)) return before.element;
  // While a dialog is open the page behind it takes no focus: the dialog does.
  const dialog = document.querySelector<HTMLElement>('[role="dialog"][aria-modal="true"]');
  if (dialog) return dialog;
  const main = contentArea();
  if (!main) return undefined;
  const nearest = before?.place ? nearestTo(main, before.place) : undefined;
  return nearest ?? main.querySelector<HTMLElement>('h1[tabindex="-1"]') ?? undefined;
}

/** Keeps focus out of the document's body when toasts of `stackRef` (each marked `data-toast-id`) go. */
export function useFocusAfterToasts(stackRef: RefObject<HTMLElement | null>, toasts: readonly Toast[]) {
  const before = useRef<FocusBefore>(undefined);
  const shown = useRef<string[]>(toasts.map((toast) => toast.id));

  useEffect(() => {
    const onFocusIn = (event: FocusEvent) => {
      const stack = stackRef.current;
      if (!stack || !(event.target instanceof Node) || !stack.contains(event.target)) return;
      const from = event.relatedTarget;
      if (from instanceof Node && stack.contains(from)) return;
      const main = contentArea();
      before.current =
        from instanceof HTMLElement
          ? { element: from, place: main?.contains(from) ? placeIn(main, from) : undefined }
          : undefined;
    };
    document.addEventListener('focusin', onFocusIn);
    return () => document.removeEventListener('focusin', onFocusIn);
  }, [stackRef]);

  // Before the browser paints: the toast that went is still drawn, leaving,
  // and its Dismiss still holds focus.
  useLayoutEffect(() => {
    const previous = shown.current;
    const ids = toasts.map((toast) => toast.id);
    shown.current = ids;
    const stack = stackRef.current;
    const active = document.activeElement;
    if (!stack || !(active instanceof HTMLElement) || !stack.contains(active)) return;
    const gone = active.closest<HTMLElement>('[data-toast-id]')?.dataset.toastId;
    if (gone === undefined || ids.includes(gone)) return;
    const next = takesThePlace(previous, gone, (id) => ids.includes(id));
    const target = next !== undefined ? dismissOf(stack, next) : returnTarget(before.current);
    if (target) focusWhereSeen(target);
  }, [toasts, stackRef]);
}
