import { afterEach, describe, expect, it } from 'vitest';
import { listFocusTarget, listPlaceOf } from './listFocus';

/** A list of cards, each with a link and a heart, and a heading for its empty state. */
function drawList(keys: string[], { skeleton = false, disabled = false } = {}) {
  document.body.innerHTML = `
    <main>
      <h1 tabindex="-1">Your library</h1>
      <div data-focus-list="packs">
        ${skeleton ? '<div class="lmk-skeleton"></div>' : ''}
        ${keys.length === 0 && !skeleton ? '<h3 tabindex="-1">Nothing here</h3>' : ''}
        ${keys
          .map(
            (key) => `<div data-focus-item="${key}">
              <a href="#/pack/${key}">${key}</a>
              <button ${disabled ? 'disabled' : ''} data-heart="${key}">heart</button>
            </div>`,
          )
          .join('')}
      </div>
    </main>`;
  return document.querySelector('main') as HTMLElement;
}

const heartOf = (key: string) => document.querySelector<HTMLElement>(`[data-heart="${key}"]`)!;

afterEach(() => {
  document.body.innerHTML = '';
});

describe('focus along a list', () => {
  it('takes where a control stands: its list, its item, the order and which of its controls it is', () => {
    drawList(['a', 'b', 'c']);
    expect(listPlaceOf(heartOf('b'))).toEqual({ list: 'packs', item: 'b', order: ['a', 'b', 'c'], control: 1 });
    expect(listPlaceOf(document.querySelector('h1')!)).toBeUndefined();
  });

  const cases = [
    { name: 'an item from the middle: the one that takes its place', before: ['a', 'b', 'c', 'd'], lost: 'b', after: ['a', 'c', 'd'], focus: 'c' },
    { name: 'the last item: the one before it', before: ['a', 'b', 'c'], lost: 'c', after: ['a', 'b'], focus: 'b' },
    { name: 'the first item: the new first', before: ['a', 'b', 'c'], lost: 'a', after: ['b', 'c'], focus: 'b' },
    { name: 'an item that stayed: its own control', before: ['a', 'b', 'c'], lost: 'b', after: ['a', 'b', 'c'], focus: 'b' },
    { name: 'two items gone at once: the next that is left', before: ['a', 'b', 'c', 'd'], lost: 'b', after: ['a', 'd'], focus: 'd' },
    { name: 'none of the old items left: the one now at its place', before: ['a', 'b', 'c'], lost: 'b', after: ['x', 'y', 'z'], focus: 'y' },
  ];
  for (const c of cases) {
    it(`hands focus on after ${c.name}`, () => {
      drawList(c.before);
      const place = listPlaceOf(heartOf(c.lost))!;
      const main = drawList(c.after);
      expect(listFocusTarget(main, place)).toBe(heartOf(c.focus));
    });
  }

  it('goes to the empty state\'s heading when the only item went', () => {
    drawList(['a']);
    const place = listPlaceOf(heartOf('a'))!;
    const main = drawList([]);
    expect(listFocusTarget(main, place)).toBe(document.querySelector('h3'));
  });

  it('waits while the list shows placeholders or its controls wait on other work, and gives up when the list is gone', () => {
    drawList(['a', 'b']);
    const place = listPlaceOf(heartOf('a'))!;
    expect(listFocusTarget(drawList([], { skeleton: true }), place)).toBeUndefined();
    expect(listFocusTarget(drawList(['b'], { disabled: true }), place)).toBeUndefined();
    document.body.innerHTML = '<main><p>Elsewhere</p></main>';
    expect(listFocusTarget(document.querySelector('main')!, place)).toBeNull();
  });
});
