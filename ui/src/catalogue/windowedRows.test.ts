import { describe, expect, it } from 'vitest';
import { cardsOfRow, gridColumns, rowCount, rowsToDraw } from './windowedRows';

const range = (startIndex: number, endIndex: number, count: number, overscan = 2) => ({
  startIndex,
  endIndex,
  overscan,
  count,
});

describe('windowed card rows', () => {
  it.each([
    { cards: 0, columns: 4, rows: 0 },
    { cards: 1, columns: 4, rows: 1 },
    { cards: 4, columns: 4, rows: 1 },
    { cards: 5, columns: 4, rows: 2 },
    { cards: 10_013, columns: 3, rows: 3338 },
    { cards: 7, columns: 1, rows: 7 },
  ])('$cards cards in $columns columns take $rows rows', ({ cards, columns, rows }) => {
    expect(rowCount(cards, columns)).toBe(rows);
  });

  it('puts each card in one row, the last row holding what is left', () => {
    expect(cardsOfRow(0, 4, 10)).toEqual([0, 4]);
    expect(cardsOfRow(1, 4, 10)).toEqual([4, 8]);
    expect(cardsOfRow(2, 4, 10)).toEqual([8, 10]);
  });

  it.each([
    { name: 'the window at the top', range: range(0, 3, 250), focused: undefined, rows: [0, 1, 2, 3, 4, 5, 249] },
    { name: 'the window in the middle', range: range(100, 102, 250), focused: undefined, rows: [0, 98, 99, 100, 101, 102, 103, 104, 249] },
    { name: 'the window at the end', range: range(246, 249, 250), focused: undefined, rows: [0, 244, 245, 246, 247, 248, 249] },
    { name: 'a focused card far above the window', range: range(100, 101, 250), focused: 10, rows: [0, 9, 10, 11, 98, 99, 100, 101, 102, 103, 249] },
    { name: 'a focused card on the first row', range: range(100, 100, 250, 0), focused: 0, rows: [0, 1, 100, 249] },
    { name: 'a focused card on the last row', range: range(0, 0, 250, 0), focused: 249, rows: [0, 248, 249] },
  ])('draws the window, the first and last rows and the focused row with its neighbours: $name', ({ range, focused, rows }) => {
    expect(rowsToDraw(range, focused)).toEqual(rows);
  });

  it('draws no row of an empty list', () => {
    expect(rowsToDraw(range(0, 0, 0))).toEqual([]);
  });

  it.each([
    { matching: [], columns: 2 },
    { matching: ['(min-width: 40rem)'], columns: 3 },
    { matching: ['(min-width: 40rem)', '(min-width: 64rem)'], columns: 4 },
  ])('shows $columns columns when the window matches $matching', ({ matching, columns }) => {
    expect(gridColumns((query) => matching.includes(query))).toBe(columns);
  });
});
