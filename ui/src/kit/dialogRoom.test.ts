import { describe, expect, it } from 'vitest';
import { flowsTogether } from './dialogRoom';

// 6rem at the default font size; the body's padding is py-5.
const minimum = 96;
const padding = 40;

describe('flowsTogether', () => {
  it.each([
    { name: 'a body shown whole keeps its footer pinned', region: 330, footer: 73, content: 217, expected: false },
    { name: 'a long body with the minimum in view scrolls on its own', region: 330, footer: 73, content: 900, expected: false },
    { name: 'a long body left just the minimum scrolls on its own', region: 209, footer: 73, content: 900, expected: false },
    { name: 'a long body left less than the minimum flows with the footer', region: 208, footer: 73, content: 900, expected: true },
    { name: 'a header and footer that fill the window leave the body nothing', region: 115, footer: 129, content: 232, expected: true },
    { name: 'a short body shown whole stays apart from its footer', region: 173, footer: 73, content: 60, expected: false },
    { name: 'a short body cut at all flows with the footer', region: 172, footer: 73, content: 60, expected: true },
  ])('$name', ({ region, footer, content, expected }) => {
    expect(flowsTogether({ region, footer, content, padding, minimum })).toBe(expected);
  });
});
