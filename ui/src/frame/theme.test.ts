import { afterEach, describe, expect, it } from 'vitest';
import { applyPackAccent, fontStackFor, typographyFontStacks } from './theme';

afterEach(() => document.documentElement.removeAttribute('style'));

describe('applyPackAccent', () => {
  const overrides = [
    '--app-accent',
    '--app-accent-soft',
    '--app-accent-strong',
    '--app-surface',
    '--app-background',
    '--app-text',
    '--app-muted',
  ];

  it('removes all seven overrides without a palette or without permission', () => {
    const style = document.documentElement.style;
    for (const property of overrides) style.setProperty(property, '#123456');
    applyPackAccent({}, true);
    expect(overrides.map((property) => style.getPropertyValue(property))).toEqual(overrides.map(() => ''));

    style.setProperty('--app-surface', '#123456');
    applyPackAccent({ palette: { primary: '#1', secondary: '#2' } as never }, false);
    expect(style.getPropertyValue('--app-surface')).toBe('');
  });

  it('sets only the three accent properties from a palette', () => {
    const palette = { primary: '#22d3ee', secondary: '#f0abfc', background: '#000', surface: '#111', text: '#fff', muted: '#999' };
    applyPackAccent({ palette }, true);
    const style = document.documentElement.style;
    expect(style.getPropertyValue('--app-accent')).toBe('#22d3ee');
    expect(style.getPropertyValue('--app-accent-soft')).toBe('#f0abfc');
    expect(style.getPropertyValue('--app-accent-strong')).toBe('#22d3ee');
    expect(style.getPropertyValue('--app-background')).toBe('');
  });
});

describe('fontStackFor', () => {
  it.each([['slab', typographyFontStacks.slab], ['Slab', typographyFontStacks.systemSans], [undefined, typographyFontStacks.systemSans], ['constructor', typographyFontStacks.systemSans]])(
    '%s',
    (name, stack) => {
      expect(fontStackFor(name)).toBe(stack);
    },
  );
});
