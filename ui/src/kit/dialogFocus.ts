import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

// What a modal dialog does with the keyboard: focus goes in when it opens, Tab
// and Shift+Tab cycle inside it, the app behind it is inert, and focus goes
// back to whatever opened it when it closes (or to what replaced it). Small
// enough not to need a library.

const fieldSelector = ':is(input,select,textarea):not([disabled],[type=hidden])';
const tabbableSelector = `a[href],[tabindex]:not([tabindex="-1"]),button:not([disabled]),${fieldSelector}`;

/** The elements of `panel` that Tab reaches, in document order. */
export function tabbables(panel: HTMLElement): HTMLElement[] {
  // Where the browser cannot tell (test DOMs), an element counts as shown.
  return [...panel.querySelectorAll<HTMLElement>(tabbableSelector)].filter(
    (element) => element.checkVisibility?.() ?? true,
  );
}

// Dialogs can overlap for a moment (one leaving while the next enters), so the
// app stays inert until the last of them has closed.
let openDialogs = 0;

function appRoot(): HTMLElement | null {
  return document.getElementById('root');
}

/** Whether `element` is still in the page, enabled and drawn. */
export function shownAndEnabled(element: HTMLElement): boolean {
  if (!element.isConnected || element.matches(':disabled')) return false;
  // Where the browser cannot tell (test DOMs), an element counts as shown.
  return element.checkVisibility?.() ?? true;
}

/**
 * Whether focus can go back to `element`: shown and enabled, and not in a
 * dialog (with the last one closing, any dialog still drawn is on its way
 * out, as the preview is after opening the install).
 */
function canTakeFocus(element: HTMLElement | null | undefined): element is HTMLElement {
  return element != null && shownAndEnabled(element) && !element.closest('[role="dialog"]');
}

/**
 * Where focus goes when the dialog closes: its opener; when what the dialog
 * did removed or disabled the opener, `returnFocus` (its replacement), else
 * the page's main heading, so focus never falls to the document's body.
 */
function returnTarget(opener: HTMLElement | null, returnFocus?: RefObject<HTMLElement | null>): HTMLElement | null {
  if (canTakeFocus(opener)) return opener;
  const replacement = returnFocus?.current;
  if (canTakeFocus(replacement)) return replacement;
  return document.querySelector<HTMLElement>('main h1[tabindex="-1"]');
}

/**
 * Focuses `target` without moving the page, unless the page must move to show
 * it: a replacement (the "Preview & apply" a restore brings back) can lie
 * where the page had not been scrolled, and focus out of sight is lost to a
 * keyboard or zoomed-in reader. `ring` says whether it shows its focus ring,
 * where the engine would otherwise decide (WebKit draws none when focus comes
 * back from the page's body, whatever the reader used).
 */
export function focusWhereSeen(target: HTMLElement, ring?: boolean) {
  // `focusVisible` is newer than TypeScript's DOM types.
  const options: FocusOptions & { focusVisible?: boolean } = { preventScroll: true };
  if (ring !== undefined) options.focusVisible = ring;
  target.focus(options);
  // Does nothing to a target already in view in every scrolling box around it.
  target.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
}

/**
 * Where focus goes when a dialog opens: its first field, or the dialog itself
 * (announced by its title), for one whose fields are not its own to offer
 * first, such as those of a simulated desktop it shows.
 */
export type InitialFocus = 'firstField' | 'dialog';

/**
 * Holds the keyboard inside `panelRef` while `open`, and calls `onEscape` (when
 * given) on Escape. The panel itself needs tabIndex -1 so it can take focus
 * when it has no field.
 */
export function useDialogFocus(
  panelRef: RefObject<HTMLElement | null>,
  open: boolean,
  onEscape?: () => void,
  returnFocus?: RefObject<HTMLElement | null>,
  initialFocus: InitialFocus = 'firstField',
) {
  const escape = useRef(onEscape);
  escape.current = onEscape;
  const fallback = useRef(returnFocus);
  fallback.current = returnFocus;
  // Taken while rendering: a field with autoFocus moves focus before any effect runs.
  const openerRef = useRef<HTMLElement | null>(null);
  const wasOpen = useRef(false);
  if (open !== wasOpen.current) {
    wasOpen.current = open;
    if (open) openerRef.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  }

  useEffect(() => {
    if (!open) return;
    const panel = panelRef.current;
    const opener = openerRef.current;

    openDialogs += 1;
    appRoot()?.setAttribute('inert', '');
    if (panel && (!panel.contains(document.activeElement) || document.activeElement === panel)) {
      const field = initialFocus === 'firstField' ? panel.querySelector<HTMLElement>(fieldSelector) : null;
      (field ?? panel).focus({ preventScroll: true });
    }

    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') escape.current?.();
      if (event.key !== 'Tab' || !panel) return;
      const inside = tabbables(panel);
      const first = inside[0];
      const last = inside[inside.length - 1];
      const active = document.activeElement;
      const outside = !panel.contains(active);
      if (!first) {
        event.preventDefault();
        panel.focus();
      } else if (event.shiftKey && (outside || active === first || active === panel)) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && (outside || active === last)) {
        event.preventDefault();
        first.focus();
      }
    };
    window.addEventListener('keydown', onKeyDown);

    return () => {
      window.removeEventListener('keydown', onKeyDown);
      openDialogs -= 1;
      if (openDialogs === 0) appRoot()?.removeAttribute('inert');
      // Another dialog taking over keeps the focus it has just been given.
      if (openDialogs === 0) {
        const target = returnTarget(opener, fallback.current);
        if (target) focusWhereSeen(target);
      }
    };
  }, [open, panelRef]);

  // A step that replaces the focused button drops focus to the page's body;
  // it goes back to the panel so the keyboard stays in the dialog.
  useLayoutEffect(() => {
    const panel = panelRef.current;
    if (open && panel && (document.activeElement === document.body || document.activeElement === null)) {
      panel.focus({ preventScroll: true });
    }
  });
}
