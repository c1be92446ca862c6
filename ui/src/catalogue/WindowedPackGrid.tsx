import { useVirtualizer, type Range } from '@tanstack/react-virtual';
import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef, useState, useSyncExternalStore, type FocusEvent } from 'react';
import type { PackSummary } from '../frame/types';
import { mergeClassNames } from '../kit';
import { PackCard, packGridClass, packListClass, type PackCardLayout } from './PackCard';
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

function scrollParentOf(element: HTMLElement): HTMLElement {
  for (let parent = element.parentElement; parent; parent = parent.parentElement) {
    if (/(auto|scroll)/.test(getComputedStyle(parent).overflowY)) return parent;
  }
  return (document.scrollingElement as HTMLElement | null) ?? document.documentElement;
}

export interface WindowedPackGridProps {
  packs: PackSummary[];
  layout?: PackCardLayout;
  onToggleFavorite?: (packId: string) => Promise<unknown> | void;
}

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

function WholeList({ packs, layout = 'grid', onToggleFavorite }: WindowedPackGridProps) {
  return (
    <div role="list" className={layout === 'grid' ? packGridClass : packListClass}>
      {packs.map((pack, index) => (
        <ListItem key={pack.id} pack={pack} at={index + 1} of={packs.length} layout={layout} onToggleFavorite={onToggleFavorite} />
      ))}
    </div>
  );
}

function WindowedList({ packs, layout = 'grid', onToggleFavorite }: WindowedPackGridProps) {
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
    // Test DOMs lay nothing out and have no ResizeObserver.
    if (typeof ResizeObserver === 'undefined') return;
    // What stands above the list (filters that wrap, chips that arrive) moves it.
    const observer = new ResizeObserver(update);
    observer.observe(outer);
    if (outer.firstElementChild) observer.observe(outer.firstElementChild);
    observer.observe(element);
    return () => observer.disconnect();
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
  const [measured, setMeasured] = useState<{ shape: string; height: number }>();
  const rowHeight =
    measured?.shape === shape ? measured.height : estimatedRowHeight(layout, frame.width, columns, gap);
  const virtualizer = useVirtualizer({
    count: rows,
    getScrollElement: () => scroller,
    estimateSize: () => rowHeight,
    gap,
    overscan: overscanRows,
    scrollMargin: frame.margin,
    rangeExtractor,
    initialOffset: () => scroller?.scrollTop ?? 0,
    // Before the box is known, the window's height stands for it.
    initialRect: { width: window.innerWidth, height: window.innerHeight },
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

  const measureRow = useCallback(
    (row: HTMLDivElement | null) => {
      virtualizer.measureElement(row);
      if (!row || measured?.shape === shape) return;
      const height = row.getBoundingClientRect().height;
      if (height > 0) setMeasured({ shape, height });
    },
    [virtualizer, measured, shape],
  );

  // The rows around the focused card stay drawn, so Tab goes on from it.
  const onFocus = (event: FocusEvent<HTMLDivElement>) => {
    const row = (event.target as Element).closest<HTMLElement>('[data-index]')?.dataset.index;
    if (row !== undefined) setFocusedRow(Number(row));
  };
  const onBlur = (event: FocusEvent<HTMLDivElement>) => {
    if (!(event.relatedTarget instanceof Node) || !event.currentTarget.contains(event.relatedTarget)) setFocusedRow(undefined);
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
      // The list places its rows itself; the browser's scroll anchoring would move them twice.
      className="relative [overflow-anchor:none]"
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
