import { describe, expect, it } from 'vitest';
import type { PreviewCursor } from '../frame/types';
import { alphaDigits, cursorVariables, sceneAnchorPosition, windowDragLimits, withAlpha } from './sceneGeometry';

describe('sceneAnchorPosition', () => {
  const surface = { width: 960, height: 540 };
  const size = { width: 200, height: 100 };
  const scale = 0.5; // a 960-pixel scene of a 1920-pixel screen

  it.each([
    ['topLeft', 12, 24, { left: 12, top: 24 }],
    ['bottomRight', 12, 12, { left: 960 - 100 - 12, top: 540 - 50 - 12 }],
    ['topCenter', 0, 8, { left: 430, top: 8 }],
    ['centerLeft', 4, 0, { left: 4, top: 245 }],
    ['center', 10, -10, { left: 440, top: 235 }],
    ['centerRight', 0, 0, { left: 860, top: 245 }],
    ['bottomLeft', 0, 0, { left: 0, top: 490 }],
  ])('%s with offsets %i, %i', (anchor, x, y, expected) => {
    expect(sceneAnchorPosition(anchor, x, y, surface, size, scale)).toEqual(expected);
  });
});

describe('windowDragLimits', () => {
  it('stops at the left and top edges, 40% of the width and 40 pixels from the right and bottom', () => {
    expect(windowDragLimits(100, 50, 400, { width: 1000, height: 600 })).toEqual({
      left: -100,
      top: -50,
      right: 1000 - 100 - 160,
      bottom: 600 - 50 - 40,
    });
  });
});

describe('cursorVariables', () => {
  const toUrl = (path: string | null) => (path ? `asset://${path}` : undefined);
  const cursor = (role: PreviewCursor['role'], available = true): PreviewCursor => ({
    role,
    label: role,
    path: `/c/${role}.cur`,
    available,
  });

  it('uses the pack picture with its hot spot, else the keyword', () => {
    expect(cursorVariables([cursor('arrow'), cursor('iBeam', false)], toUrl)).toEqual({
      '--cur-arrow': 'url("asset:///c/arrow.cur") 0 0, default',
      '--cur-hand': 'pointer',
      '--cur-text': 'text',
    });
  });
});

describe('colours with alpha', () => {
  it.each([
    ['#0A0B0F', 'd1', '#0A0B0Fd1'],
    ['#abc', '40', '#aabbcc40'],
    ['#abcd', '40', '#aabbcc40'],
    ['#11223344', 'f0', '#112233f0'],
    ['red', '40', 'red'],
  ])('%s + %s', (colour, alpha, expected) => {
    expect(withAlpha(colour, alpha)).toBe(expected);
  });

  it('turns an opacity into two hex digits', () => {
    expect(alphaDigits(0.82)).toBe('d1');
    expect(alphaDigits(0)).toBe('00');
    expect(alphaDigits(3)).toBe('ff');
  });
});
