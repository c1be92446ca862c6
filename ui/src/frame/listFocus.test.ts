import { afterEach, describe, expect, it } from 'vitest';
import { listFocusTarget, listPlaceOf, quietOnItem } from './listFocus';

/** A list of cards, each with a link and a heart, and a heading for its empty state. */
function drawList(keys: string[], { skeleton = false, disabled = false, focusableItems = false } = {}) {
  document.body.innerHTML = `
    <main>
      <h1 tabindex="-1">Your library</h1>
      <div data-focus-list="packs">
        ${skeleton ? '<div class="lmk-skeleton"></div>' : ''}
        ${keys.length === 0 && !skeleton ? '<h3 tabindex="-1">Nothing here</h3>' : ''}
        ${keys
          .map(
            (key) => `<div data-focus-item="${key}" ${focusableItems ? `tabindex="-1" role="group" aria-label="${key}"` : ''}>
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

  describe('where items leave for good and take focus themselves', () => {
    const itemOf = (key: string) => document.querySelector<HTMLElement>(`[data-focus-item="${key}"]`)!;
    const cases = [
      { name: 'an item from the middle: the one that takes its place', before: ['a', 'b', 'c'], lost: 'b', after: ['a', 'c'], focus: 'c' },
      { name: 'the last item: the one before it', before: ['a', 'b', 'c'], lost: 'c', after: ['a', 'b'], focus: 'b' },
      { name: 'none of the old items left: the one now at its place', before: ['a', 'b'], lost: 'a', after: ['x', 'y'], focus: 'x' },
    ];
    for (const c of cases) {
      it(`focuses the item itself, not its control, after ${c.name}`, () => {
        drawList(c.before, { focusableItems: true });
        const place = listPlaceOf(heartOf(c.lost))!;
        const main = drawList(c.after, { focusableItems: true });
        expect(listFocusTarget(main, place)).toBe(itemOf(c.focus));
      });
    }

    it("hands focus back to the item's own control when the item stayed (its removal was refused)", () => {
      drawList(['a', 'b'], { focusableItems: true });
      const place = listPlaceOf(heartOf('a'))!;
      expect(listFocusTarget(drawList(['a', 'b'], { focusableItems: true }), place)).toBe(heartOf('a'));
    });

    it('is no place of a list itself, and Enter and Space do nothing on it', () => {
      drawList(['a'], { focusableItems: true });
      expect(listPlaceOf(itemOf('a'))).toBeUndefined();
      for (const [target, key, quiet] of [
        [itemOf('a'), 'Enter', true],
        [itemOf('a'), ' ', true],
        [itemOf('a'), 'Tab', false],
        [heartOf('a'), 'Enter', false],
      ] as const) {
        const event = new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true });
        target.addEventListener('keydown', quietOnItem);
        target.dispatchEvent(event);
        target.removeEventListener('keydown', quietOnItem);
        expect(event.defaultPrevented, `${key} on ${target.tagName}`).toBe(quiet);
      }
    });
  });
});
