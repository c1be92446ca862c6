// The arithmetic of a windowed card list: cards go into rows of as many
// columns as the grid shows, and only some rows are drawn. Beside the rows
// near the window, the first and the last row are always drawn, so Tab from
// before the list reaches its first card and Shift+Tab from after it its last,
// and so are the rows around the focused card, so Tab and Shift+Tab walk on
// to the card next to it even when it is out of sight.

import type { Range } from '@tanstack/react-virtual';

/** A list this short is drawn whole, in the page's flow: drawing it costs no more than windowing it. */
export const drawWholeUpTo = 48;

/** Rows drawn beyond each edge of the window. */
export const overscanRows = 2;

/** The number of rows `count` cards take in `columns` columns. */
export function rowCount(count: number, columns: number): number {
  return Math.ceil(count / Math.max(1, columns));
}

/** The cards of row `row`, as the half-open range [first, end). */
export function cardsOfRow(row: number, columns: number, count: number): [number, number] {
  const first = row * columns;
  return [first, Math.min(count, first + columns)];
}

/**
 * The rows to draw, in order: those of `range` (the window and its overscan),
 * the first and the last, and the row of the focused card (`focusedRow`) with
 * its neighbours.
 */
export function rowsToDraw(range: Range, focusedRow?: number): number[] {
  const { count } = range;
  if (count === 0) return [];
  const rows = new Set<number>([0, count - 1]);
  const from = Math.max(0, range.startIndex - range.overscan);
  const to = Math.min(count - 1, range.endIndex + range.overscan);
  for (let row = from; row <= to; row += 1) rows.add(row);
  if (focusedRow !== undefined) {
    for (const row of [focusedRow - 1, focusedRow, focusedRow + 1]) if (row >= 0 && row < count) rows.add(row);
  }
  return [...rows].sort((a, b) => a - b);
}

/** The card grid's columns: 2, 3 from the small breakpoint (40rem), 4 from the large one (64rem). */
export const gridColumnQueries: { query: string; columns: number }[] = [
  { query: '(min-width: 64rem)', columns: 4 },
  { query: '(min-width: 40rem)', columns: 3 },
];

export function gridColumns(matches: (query: string) => boolean): number {
  return gridColumnQueries.find((entry) => matches(entry.query))?.columns ?? 2;
}

/**
 * A first guess of a row's height before one is drawn and measured: a grid
 * card is its 16:10 cover over a body of about 128 px; a list row 86 px.
 */
export function estimatedRowHeight(layout: 'grid' | 'list', width: number, columns: number, gap: number): number {
  if (layout === 'list') return 86;
  const column = Math.max(0, (width - gap * (columns - 1)) / columns);
  return Math.round((column * 10) / 16 + 128);
}
