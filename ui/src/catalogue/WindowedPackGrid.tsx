import { observeElementOffset, useVirtualizer, type Range } from '@tanstack/react-virtual';
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useReducer,
  useRef,
  useState,
  useSyncExternalStore,
  type FocusEvent,
  type MouseEvent,
} from 'react';
import type { PackSummary } from '../frame/types';
import { mergeClassNames } from '../kit';
import { scrollParentOf } from '../kit/scrollParent';
import { PackCard, packGridClass, packListClass, type PackCardLayout } from './PackCard';
import { returnOffset, type OpenedCard } from './returnToCard';
import {
  cardsOfRow,
  drawWholeUpTo,
  estimatedRowHeight,
  gridColumnQueries,
  gridColumns,
  overscanRows,
  rowCount,
  rowsToDraw,
} from './windowedRows';

// A long list of pack cards drawn a few rows at a time: only the rows near the
// window (and those windowedRows keeps for the keyboard) are in the page, each
// placed where it would stand in the whole list, so the list costs the same
// whatever the size of the catalogue. It scrolls with the page, in the nearest
// scrolling box around it (the shell's content area).

const matches = (query: string) => typeof window.matchMedia === 'function' && window.matchMedia(query).matches;

function subscribeToColumns(onChange: () => void) {
  if (typeof window.matchMedia !== 'function') return () => {};
  const lists = gridColumnQueries.map((entry) => window.matchMedia(entry.query));
  for (const list of lists) list.addEventListener('change', onChange);
  return () => {
    for (const list of lists) list.removeEventListener('change', onChange);
  };
}

/** The columns the card grid shows now, following the same breakpoints as its classes. */
function useGridColumns() {
  return useSyncExternalStore(subscribeToColumns, () => gridColumns(matches));
}

export interface WindowedPackGridProps {
  packs: PackSummary[];
  layout?: PackCardLayout;
  onToggleFavorite?: (packId: string) => Promise<unknown> | void;
  /** Told of each card opened from the list (see returnToCard). */
  onOpen?: (card: OpenedCard) => void;
  /** Asked once, when the list is first drawn, for a card to show again with focus on it. */
  takeReturn?: () => OpenedCard | undefined;
}

/** The card (its pack's item) whose link a click, or Enter on it, opens; and where it stands in `scroller`. */
function openedCard(event: MouseEvent, scroller: HTMLElement): OpenedCard | undefined {
  const card = (event.target as Element).closest('a[href]')?.closest<HTMLElement>('[data-focus-item]');
  if (!card?.dataset.focusItem) return undefined;
  return { packId: card.dataset.focusItem, offset: card.getBoundingClientRect().top - scroller.getBoundingClientRect().top };
}

const cardNamed = (list: HTMLElement, packId: string) =>
  [...list.querySelectorAll<HTMLElement>('[data-focus-item]')].find((card) => card.dataset.focusItem === packId);

/** Focuses the card's link where it stands: the list has put it in view. */
const focusCard = (card: HTMLElement) => card.querySelector<HTMLElement>('a[href]')?.focus({ preventScroll: true });

/** A list of pack cards as a grid or a stack, drawn whole when it is short and windowed when it is long. */
export function WindowedPackGrid(props: WindowedPackGridProps) {
  return props.packs.length <= drawWholeUpTo ? <WholeList {...props} /> : <WindowedList {...props} />;
}

function ListItem({ pack, at, of, layout, onToggleFavorite }: { pack: PackSummary; at: number; of: number } & Omit<WindowedPackGridProps, 'packs'>) {
  return (
    <div role="listitem" aria-setsize={of} aria-posinset={at} className="grid">
      <PackCard pack={pack} layout={layout} onToggleFavorite={onToggleFavorite} />
    </div>
  );
}

function WholeList({ packs, layout = 'grid', onToggleFavorite, onOpen, takeReturn }: WindowedPackGridProps) {
  const list = useRef<HTMLDivElement>(null);

  // A card to show again is scrolled to where it stood, before the list is first seen.
  useLayoutEffect(() => {
    const element = list.current;
    const returning = element ? takeReturn?.() : undefined;
    const card = returning && cardNamed(element!, returning.packId);
    if (!returning || !card) return;
    const scroller = scrollParentOf(card);
    const box = card.getBoundingClientRect();
    const offset = returnOffset(returning, box.height, scroller.clientHeight);
    scroller.scrollTop += box.top - scroller.getBoundingClientRect().top - offset;
    focusCard(card);
    // Only on the list's first drawing.
  }, []);

  const onClickCapture = (event: MouseEvent<HTMLDivElement>) => {
    const card = onOpen && openedCard(event, scrollParentOf(event.currentTarget));
    if (card) onOpen(card);
  };

  return (
    <div ref={list} role="list" onClickCapture={onClickCapture} className={layout === 'grid' ? packGridClass : packListClass}>
      {packs.map((pack, index) => (
        <ListItem key={pack.id} pack={pack} at={index + 1} of={packs.length} layout={layout} onToggleFavorite={onToggleFavorite} />
      ))}
    </div>
  );
}

// The height a row of cards was last drawn at, by the rows' shape (layout,
// columns, width). Every list of cards looks alike, so a list drawn again (a
// reload after a heart) places its rows where the last one did from its first
// drawing, rather than at a guess that would move the page once measured.
const drawnRowHeights = new Map<string, number>();

/**
 * Where the top of the scrolling area stands in the list: in the row of card
 * `card`, `within` row heights below that row's top (below zero above it),
 * with the rows as laid out in `layout`. While the rows change their shape
 * under it (the window resized across the grid's breakpoints, the other
 * layout chosen, cards measured), the list keeps the area there, so the cards
 * the reader was looking at stay in view; the reader's own scrolling moves it.
 */
interface Anchor {
  card: number;
  within: number;
  layout: string;
}

type OffsetCallback = (offset: number, isScrolling: boolean) => void;

function WindowedList({ packs, layout = 'grid', onToggleFavorite, onOpen, takeReturn }: WindowedPackGridProps) {
  const list = useRef<HTMLDivElement>(null);
  const [scroller, setScroller] = useState<HTMLElement | null>(null);
  // Where the list starts inside the scrolling box's content, and its width.
  const [frame, setFrame] = useState({ margin: 0, width: 0 });
  const [focusedRow, setFocusedRow] = useState<number>();
  // A window that lands on rows not yet shown (a list's first drawing, a jump
  // to its end, a fast scroll) draws the rows in sight alone, so their cards
  // show as soon as a short list's would; the rows beyond its edges follow
  // once those cards have been on screen for a frame, out of the way of their
  // showing. (WebKitGTK has no idle callback to wait for instead.) Other packs
  // make another list; the same packs with a heart changed do not.
  const packIds = useMemo(() => packs.map((pack) => pack.id).join('\n'), [packs]);
  const shown = useRef<{ packIds: string; rows: ReadonlySet<number> }>({ packIds: '', rows: new Set() });
  const narrowed = useRef(false);
  const [shownRows, rowsShown] = useReducer((count: number) => count + 1, 0);
  const gridColumnCount = useGridColumns();
  const columns = layout === 'grid' ? gridColumnCount : 1;
  const gap = layout === 'grid' ? 16 : 10;
  const rows = rowCount(packs.length, columns);
  const anchor = useRef<Anchor>(undefined);
  // The card to show again with focus on it, until it has been.
  const returning = useRef<OpenedCard>(undefined);

  useLayoutEffect(() => {
    const element = list.current;
    if (!element) return;
    const outer = scrollParentOf(element);
    setScroller(outer);
    const update = () => {
      const box = element.getBoundingClientRect();
      const margin = Math.round(box.top - outer.getBoundingClientRect().top + outer.scrollTop);
      setFrame((current) => (current.margin === margin && current.width === box.width ? current : { margin, width: box.width }));
    };
    update();
    const card = takeReturn?.();
    const index = card ? packs.findIndex((pack) => pack.id === card.packId) : -1;
    if (card && index >= 0) {
      returning.current = card;
      // Placed once the rows' height is known (see the anchor below).
      anchor.current = { card: index, within: 0, layout: '' };
    }
    // The list keeps the reader's place itself (see the anchor below); the
    // browser's scroll anchoring, holding on to whatever stands around the
    // list, would move the page a second time.
    const anchoring = outer.style.overflowAnchor;
    outer.style.overflowAnchor = 'none';
    // What stands above the list (filters that wrap, chips that arrive) moves it.
    // (Test DOMs lay nothing out and have no ResizeObserver.)
    const observer = typeof ResizeObserver === 'undefined' ? undefined : new ResizeObserver(update);
    observer?.observe(outer);
    if (outer.firstElementChild) observer?.observe(outer.firstElementChild);
    observer?.observe(element);
    return () => {
      observer?.disconnect();
      outer.style.overflowAnchor = anchoring;
    };
    // Only on the list's first drawing.
  }, []);

  const rangeExtractor = useCallback(
    (range: Range) => {
      const seen = shown.current;
      let landed = seen.packIds !== packIds;
      for (let row = range.startIndex; !landed && row <= range.endIndex; row += 1) landed = !seen.rows.has(row);
      narrowed.current = landed;
      return rowsToDraw(landed ? { ...range, overscan: 0 } : range, focusedRow);
    },
    // The rows shown are read anew each time more of them are.
    [focusedRow, packIds, shownRows],
  );
  // Rows are mostly alike: once one is drawn, its height is the guess for the rest,
  // so the list's length is right before the far rows are ever drawn.
  const shape = `${layout} ${columns} ${frame.width}`;
  const [, rowMeasured] = useReducer((count: number) => count + 1, 0);
  const drawnBefore = drawnRowHeights.get(shape);
  const rowHeight = drawnBefore ?? estimatedRowHeight(layout, frame.width, columns, gap);
  // The virtualizer's own reading of the scrolling box, so the list can tell
  // it at once where it has placed the box (see `placeAt`).
  const offsetSeen = useRef<OffsetCallback>(undefined);
  const virtualizer = useVirtualizer({
    count: rows,
    // Nothing is read of the scrolling box before the box is known: a place
    // read then (the top) is where the list would scroll it to once it is,
    // throwing away the page of a list drawn again far down.
    enabled: scroller !== null,
    getScrollElement: () => scroller,
    estimateSize: () => rowHeight,
    gap,
    overscan: overscanRows,
    scrollMargin: frame.margin,
    rangeExtractor,
    initialOffset: () => scroller?.scrollTop ?? 0,
    // Before the box is known, the window's height stands for it.
    initialRect: { width: window.innerWidth, height: window.innerHeight },
    observeElementOffset: (instance, seen: OffsetCallback) => {
      offsetSeen.current = seen;
      const stop = observeElementOffset(instance, seen);
      return () => {
        if (offsetSeen.current === seen) offsetSeen.current = undefined;
        stop?.();
      };
    },
  });

  // A row drawn for the first time at another height than guessed moves the
  // page under the reader only while they scroll over it (so what they look
  // at stays put); a list drawn afresh (a reload) stays where the page was.
  virtualizer.shouldAdjustScrollPositionOnItemSizeChange = (item, _delta, instance) =>
    instance.isScrolling && item.end <= (instance.scrollOffset ?? 0);

  // Cards move between rows when the columns change, and rows not yet drawn
  // take the newest guess: the rows are measured afresh, before the page is
  // drawn, so the list never shows shorter than it is.
  useLayoutEffect(() => {
    virtualizer.measure();
  }, [virtualizer, columns, layout, rowHeight]);

  // The box's places the list scrolled to itself, which are no move of the reader's.
  const placed = useRef<number>(undefined);
  const geometry = `${shape} ${frame.margin} ${rowHeight}`;
  const current = useRef({ columns, geometry });
  current.current = { columns, geometry };

  /** Scrolls the box to `offset`, and draws the rows there before the page is drawn. */
  const placeAt = (offset: number) => {
    if (!scroller) return;
    scroller.scrollTop = offset;
    placed.current = scroller.scrollTop;
    offsetSeen.current?.(scroller.scrollTop, false);
  };

  // The reader's scrolling sets the anchor; the list's own placing does not.
  useEffect(() => {
    if (!scroller) return;
    const onScroll = () => {
      const top = scroller.scrollTop;
      if (placed.current !== undefined && Math.abs(top - placed.current) < 1) return;
      placed.current = undefined;
      // The reader has moved on from the card that was to be shown again.
      returning.current = undefined;
      const { columns, geometry } = current.current;
      // With the list's start in view there is nothing above it to keep in place.
      const row = top > virtualizer.options.scrollMargin ? virtualizer.getVirtualItemForOffset(top) : undefined;
      anchor.current =
        row && row.size > 0 ? { card: row.index * columns, within: (top - row.start) / row.size, layout: geometry } : undefined;
    };
    // Where the list was first drawn, unless it placed itself.
    if (!anchor.current) onScroll();
    scroller.addEventListener('scroll', onScroll, { passive: true });
    return () => scroller.removeEventListener('scroll', onScroll);
  }, [scroller, virtualizer]);

  // Once the rows have changed shape under the anchor, the box goes back to it.
  useLayoutEffect(() => {
    const place = anchor.current;
    if (!scroller || frame.width === 0 || !place || place.layout === geometry) return;
    place.layout = geometry;
    const row = Math.floor(place.card / columns);
    // Brings the rows' places up to date with their new shape.
    virtualizer.getTotalSize();
    const item = virtualizer.measurementsCache[row];
    if (!item) return;
    const returnTo = returning.current;
    if (returnTo) {
      // A card shown again stands where it stood, wholly in view.
      place.within = -returnOffset(returnTo, item.size, scroller.clientHeight) / item.size;
    }
    placeAt(Math.max(0, Math.round(item.start + place.within * item.size)));
  });

  // The card shown again takes focus once it is placed and drawn.
  useLayoutEffect(() => {
    const returnTo = returning.current;
    if (!returnTo || anchor.current?.layout !== geometry) return;
    const card = list.current && cardNamed(list.current, returnTo.packId);
    if (!card) return;
    returning.current = undefined;
    focusCard(card);
  });

  const measureRow = useCallback(
    (row: HTMLDivElement | null) => {
      virtualizer.measureElement(row);
      if (!row || drawnBefore !== undefined) return;
      // Whole pixels, as the virtualizer measures rows: rows placed at the
      // guess then stand exactly where they stand once measured.
      const height = Math.round(row.getBoundingClientRect().height);
      if (height > 0) {
        drawnRowHeights.set(shape, height);
        rowMeasured();
      }
    },
    [virtualizer, shape, drawnBefore],
  );

  // The rows around the focused card stay drawn, so Tab goes on from it.
  const onFocus = (event: FocusEvent<HTMLDivElement>) => {
    const row = (event.target as Element).closest<HTMLElement>('[data-index]')?.dataset.index;
    if (row !== undefined) setFocusedRow(Number(row));
  };
  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    if (!(event.relatedTarget instanceof Node) || !event.currentTarget.contains(event.relatedTarget)) setFocusedRow(undefined);
  };
  const onClickCapture = (event: MouseEvent<HTMLDivElement>) => {
    const card = onOpen && scroller && openedCard(event, scroller);
    if (card) onOpen(card);
  };

  // Until the list has been laid out once, its width and so its rows' height
  // are unknown, and a window reckoned from a guess would draw rows only to
  // take them away again. Then, and in a scrolling box with no height yet (or
  // a DOM that lays nothing out), the rows at the top stand for the window, at
  // their estimated places.
  let drawn: { index: number; start: number }[] = scroller ? virtualizer.getVirtualItems() : [];
  if (drawn.length === 0 && rows > 0) {
    drawn = rowsToDraw({ startIndex: 0, endIndex: overscanRows, overscan: 0, count: rows }, focusedRow).map((index) => ({
      index,
      start: frame.margin + index * (rowHeight + gap),
    }));
  }

  // Rows count as shown once they have been on screen for a frame; a window
  // drawn narrow then widens.
  const drawnRows = drawn.map((row) => row.index);
  const drawnKey = drawnRows.join(' ');
  useEffect(() => {
    const rows = new Set(drawnRows);
    let frame = requestAnimationFrame(() => {
      frame = requestAnimationFrame(() => {
        shown.current = { packIds, rows };
        if (narrowed.current) rowsShown();
      });
    });
    return () => cancelAnimationFrame(frame);
    // Keyed on which rows are drawn, not on the array drawn anew each render.
  }, [packIds, drawnKey]);

  return (
    <div
      ref={list}
      role="list"
      onFocus={onFocus}
      onBlur={onBlur}
      onClickCapture={onClickCapture}
      className="relative"
      style={{ height: virtualizer.getTotalSize() }}
    >
      {drawn.map((row) => {
        const [first, end] = cardsOfRow(row.index, columns, packs.length);
        return (
          <div
            key={row.index}
            role="none"
            data-index={row.index}
            ref={measureRow}
            className={mergeClassNames('absolute inset-x-0 top-0', layout === 'grid' && packGridClass)}
            style={{ transform: `translateY(${row.start - frame.margin}px)` }}
          >
            {packs.slice(first, end).map((pack, offset) => (
              <ListItem
                key={pack.id}
                pack={pack}
                at={first + offset + 1}
                of={packs.length}
                layout={layout}
                onToggleFavorite={onToggleFavorite}
              />
            ))}
          </div>
        );
      })}
    </div>
  );
}
