import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { doubleClickMs, doubleClickSlopPx, installPressGuard } from './pressGuard';

let remove: () => void;

beforeEach(() => {
  vi.useFakeTimers();
  remove = installPressGuard(window);
});

afterEach(() => {
  remove();
  vi.useRealTimers();
  document.body.innerHTML = '';
});

/** Draws `html` and answers the element carrying `data-it`. */
function draw(html: string) {
  document.body.innerHTML = html;
  return document.querySelector<HTMLElement>('[data-it]')!;
}

/** Dispatches a key-down on `target` and answers whether anything past the guard saw it. */
function keyDown(target: Element, key: string, repeat = false) {
  let seen = false;
  const see = () => (seen = true);
  target.addEventListener('keydown', see);
  const event = new KeyboardEvent('keydown', { key, code: key === ' ' ? 'Space' : key, repeat, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  target.removeEventListener('keydown', see);
  return { seen, prevented: event.defaultPrevented };
}

const keyUp = (target: Element, key: string) =>
  target.dispatchEvent(new KeyboardEvent('keyup', { key, code: key === ' ' ? 'Space' : key, bubbles: true }));

describe('a key held down', () => {
  const controls = [
    { what: 'a button', html: '<button data-it>Delete Amber Dusk</button>' },
    // Space does not follow a link: see the repeats kept below.
    { what: 'a link', html: '<a data-it href="#/pack/x">Ocean Glass</a>', key: 'Enter' },
    { what: 'a switch', html: '<button data-it role="switch" aria-checked="false">Allow system changes</button>' },
    { what: 'a chip', html: '<div role="tablist"><button data-it role="tab">Favourites</button></div>' },
    { what: 'a heart inside a card', html: '<div data-focus-item="a"><button data-it aria-label="Remove from favourites"><svg></svg></button></div>' },
    { what: 'a checkbox', html: '<input data-it type="checkbox" />' },
    { what: 'Enter in a one-line field (it submits)', html: '<input data-it type="text" />', key: 'Enter' },
  ];
  for (const control of controls) {
    for (const key of control.key ? [control.key] : ['Enter', ' ']) {
      it(`presses ${control.what} once with ${key === ' ' ? 'Space' : key}`, () => {
        const target = draw(control.html);
        expect(keyDown(target, key)).toEqual({ seen: true, prevented: false });
        expect(keyDown(target, key, true)).toEqual({ seen: false, prevented: true });
        expect(keyDown(target, key, true).seen).toBe(false);
        keyUp(target, key);
        expect(keyDown(target, key).seen, 'a new press after letting go').toBe(true);
      });
    }
  }

  it('takes a key-down while the key has not come up as a repeat, where the engine does not flag it', () => {
    const target = draw('<button data-it>Delete snapshot</button>');
    expect(keyDown(target, 'Enter').seen).toBe(true);
    expect(keyDown(target, 'Enter').seen).toBe(false);
    // Another control taking focus meanwhile is no reason to forget it ...
    target.dispatchEvent(new FocusEvent('blur'));
    expect(keyDown(target, 'Enter').seen).toBe(false);
    // ... the window losing the keyboard is: its key-up went elsewhere.
    window.dispatchEvent(new FocusEvent('blur'));
    expect(keyDown(target, 'Enter').seen).toBe(true);
  });

  const repeating = [
    { what: 'letters and spaces typed in a field', html: '<input data-it type="text" />', keys: ['a', ' '] },
    { what: 'Enter and Space in a text area', html: '<textarea data-it></textarea>', keys: ['Enter', ' '] },
    { what: 'arrows in a slider', html: '<input data-it type="range" />', keys: ['ArrowRight'] },
    { what: 'arrows in a list', html: '<div data-it role="listbox" tabindex="0"></div>', keys: ['ArrowDown'] },
    { what: 'a list box', html: '<select data-it><option>A</option></select>', keys: ['ArrowDown', ' '] },
    { what: 'Space on the page, which scrolls it', html: '<main data-it tabindex="-1"><p>Text</p></main>', keys: [' '] },
    { what: 'Space on a link, which scrolls the page', html: '<a data-it href="#/pack/x">Ocean Glass</a>', keys: [' '] },
    { what: 'Space on a link by role', html: '<span data-it role="link" tabindex="0">Ocean Glass</span>', keys: [' '] },
  ];
  for (const { what, html, keys } of repeating) {
    it(`keeps the repeat of ${what}`, () => {
      const target = draw(html);
      for (const key of keys) {
        expect(keyDown(target, key).seen).toBe(true);
        expect(keyDown(target, key, true)).toEqual({ seen: true, prevented: false });
      }
    });
  }
});

/** A whole press of the pointer on `target` at (x, y): answers which of its events got past the guard. */
function press(target: Element, { x = 100, y = 100, detail = 1 } = {}) {
  const seen: string[] = [];
  const types = ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'];
  const see = (event: Event) => seen.push(event.type);
  for (const type of types) document.addEventListener(type, see);
  const at = { clientX: x, clientY: y, bubbles: true, cancelable: true };
  target.dispatchEvent(new PointerEvent('pointerdown', { ...at, isPrimary: true, button: 0 }));
  target.dispatchEvent(new MouseEvent('mousedown', { ...at, detail }));
  target.dispatchEvent(new PointerEvent('pointerup', { ...at, isPrimary: true, button: 0 }));
  target.dispatchEvent(new MouseEvent('mouseup', { ...at, detail }));
  target.dispatchEvent(new MouseEvent('click', { ...at, detail }));
  for (const type of types) document.removeEventListener(type, see);
  return seen;
}

const whole = ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'];

describe('a double-click', () => {
  const list = `
    <div data-focus-item="a"><button id="a" aria-label="Delete Amber Dusk"></button><span id="text">Amber Dusk</span></div>
    <div data-focus-item="b"><button id="b" aria-label="Delete Birch Morning"></button></div>`;
  const byId = (id: string) => document.getElementById(id)!;

  const cases: { what: string; second: () => Element; dropped: boolean; wait?: number; dx?: number }[] = [
    { what: 'another control that moved in under the pointer', second: () => byId('b'), dropped: true },
    {
      what: "the backdrop of the dialog the first press opened",
      second: () => {
        document.body.insertAdjacentHTML('beforeend', '<div data-backdrop id="backdrop"></div>');
        return byId('backdrop');
      },
      dropped: true,
    },
    {
      what: 'the same control now named otherwise ("Restore Previous" turned "Preview & apply")',
      second: () => {
        byId('a').setAttribute('aria-label', 'Preview & apply');
        return byId('a');
      },
      dropped: true,
    },
    { what: 'the same control again, as on a stepper', second: () => byId('a'), dropped: false },
    { what: 'text, which acts on no press', second: () => byId('text'), dropped: false },
    { what: 'another control, after the double-click time', second: () => byId('b'), dropped: false, wait: doubleClickMs + 1 },
    { what: 'another control, further away', second: () => byId('b'), dropped: false, dx: doubleClickSlopPx + 1 },
  ];
  for (const c of cases) {
    it(`${c.dropped ? 'drops' : 'keeps'} a second press on ${c.what}`, () => {
      draw(list);
      expect(press(byId('a'))).toEqual(whole);
      vi.advanceTimersByTime(c.wait ?? 150);
      const seen = press(c.second(), { x: 100 + (c.dx ?? 3), detail: 2 });
      expect(seen).toEqual(c.dropped ? [] : whole);
    });
  }

  it('drops a third press too, and lets the keyboard and the next single press through', () => {
    draw(list);
    press(byId('a'));
    vi.advanceTimersByTime(150);
    expect(press(byId('b'), { detail: 2 })).toEqual([]);
    vi.advanceTimersByTime(150);
    expect(press(byId('b'), { detail: 3 })).toEqual([]);
    // A click that Enter makes (detail 0) is no part of the dropped press.
    let clicked = false;
    byId('b').addEventListener('click', () => (clicked = true));
    byId('b').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    byId('b').dispatchEvent(new MouseEvent('click', { bubbles: true, detail: 0 }));
    expect(clicked).toBe(true);
    vi.advanceTimersByTime(doubleClickMs + 1);
    expect(press(byId('b'))).toEqual(whole);
  });

  it('leaves presses of other buttons and of other fingers alone', () => {
    draw(list);
    press(byId('a'));
    vi.advanceTimersByTime(100);
    const seen: string[] = [];
    document.addEventListener('pointerdown', (event) => seen.push(event.type));
    byId('b').dispatchEvent(new PointerEvent('pointerdown', { clientX: 100, clientY: 100, button: 2, isPrimary: true, bubbles: true }));
    byId('b').dispatchEvent(new PointerEvent('pointerdown', { clientX: 100, clientY: 100, button: 0, isPrimary: false, bubbles: true }));
    expect(seen).toEqual(['pointerdown', 'pointerdown']);
  });
});
