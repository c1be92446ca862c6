import { useEffect, useLayoutEffect, useState, type RefObject } from 'react';

// A dialog keeps its header in view and, under it, one scrolling region that
// holds the body and the footer. Normally only the body scrolls and the footer
// stays pinned below it. In a short or zoomed window with toasts up, the header
// and footer alone can take all the height there is, and a pinned footer would
// leave the body no room (or be cut off itself): then body and footer scroll
// together in that region, so each control can be scrolled to.

/** Heights in CSS pixels. */
export interface DialogRoom {
  /** The scrolling region's height: at most what the window leaves below the header. */
  region: number;
  footer: number;
  /** The body's content, without its padding. */
  content: number;
  /** The body's padding, top and bottom together. */
  padding: number;
  /** The least a scrolling body should show of its content. */
  minimum: number;
}

/**
 * Whether the body and footer should scroll together: a pinned footer would
 * leave the body less than `minimum` of its content, or less than all of it
 * when it is shorter. The figures read the same whichever way the region is
 * laid out (it takes the room left, or its content when that fits), so the
 * answer does not flip once it is followed.
 */
export function flowsTogether({ region, footer, content, padding, minimum }: DialogRoom): boolean {
  return region - footer - padding < Math.min(minimum, content);
}

/**
 * Follows `flowsTogether` for the dialog whose parts are in the refs, while it
 * is open with a footer; `content` is the body's only child.
 */
export function useFlowsTogether(
  open: boolean,
  hasFooter: boolean,
  region: RefObject<HTMLElement | null>,
  content: RefObject<HTMLElement | null>,
  footer: RefObject<HTMLElement | null>,
): boolean {
  const [together, setTogether] = useState(false);
  useLayoutEffect(() => {
    const regionBox = region.current;
    const contentBox = content.current;
    const footerBox = footer.current;
    // A dialog on its way out keeps its layout to the end.
    if (!open) return;
    // Test DOMs lay nothing out and have no ResizeObserver.
    if (!regionBox || !contentBox?.parentElement || !footerBox || typeof ResizeObserver === 'undefined') {
      setTogether(false);
      return;
    }
    const body = getComputedStyle(contentBox.parentElement);
    const measure = () =>
      setTogether(
        flowsTogether({
          region: regionBox.clientHeight,
          footer: footerBox.offsetHeight,
          content: contentBox.offsetHeight,
          padding: parseFloat(body.paddingTop) + parseFloat(body.paddingBottom),
          minimum: 6 * parseFloat(getComputedStyle(document.documentElement).fontSize),
        }),
      );
    measure();
    const observer = new ResizeObserver(measure);
    for (const part of [regionBox, contentBox, footerBox]) observer.observe(part);
    return () => observer.disconnect();
  }, [open, hasFooter, region, content, footer]);
  return together;
}

/**
 * Keeps a control of the scrolling region that keeps focus after its own
 * press (a toggle such as "View changes", whose press opens a log above it) in
 * view while the dialog's layout changes under it: the region scrolls to it.
 * Until focus leaves it, or the reader scrolls the region by the wheel.
 */
export function usePressedInView(
  open: boolean,
  hasFooter: boolean,
  region: RefObject<HTMLElement | null>,
  content: RefObject<HTMLElement | null>,
) {
  useEffect(() => {
    const regionBox = region.current;
    // Test DOMs lay nothing out and have no ResizeObserver.
    if (!open || !regionBox || typeof ResizeObserver === 'undefined') return;
    let pressed: HTMLElement | undefined;
    const keep = () => {
      if (pressed && document.activeElement === pressed) pressed.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      else pressed = undefined;
    };
    const onClick = (event: MouseEvent) => {
      const control = event.target instanceof Element ? event.target.closest('button') : null;
      pressed = control ?? undefined;
      requestAnimationFrame(keep);
    };
    const onWheel = () => {
      pressed = undefined;
    };
    const observer = new ResizeObserver(keep);
    // The region, the body and footer it holds, and the body's content.
    for (const part of [regionBox, ...regionBox.children, content.current]) if (part) observer.observe(part);
    regionBox.addEventListener('click', onClick);
    regionBox.addEventListener('wheel', onWheel, { passive: true });
    return () => {
      observer.disconnect();
      regionBox.removeEventListener('click', onClick);
      regionBox.removeEventListener('wheel', onWheel);
    };
  }, [open, hasFooter, region, content]);
}
