import { describe, expect, it } from 'vitest';
import type { PreviewCursor } from '../frame/types';
import {
  alphaDigits,
  cursorVariables,
  iconsPerColumn,
  sceneAnchorPosition,
  taskbarRoom,
  widgetDragLimits,
  windowDragLimits,
  withAlpha,
  withinLimits,
} from './sceneGeometry';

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

describe('widget drags', () => {
  const surface = { width: 800, height: 450 };
  const box = { width: 200, height: 100 };

  it('keep the whole widget inside the scene', () => {
    const limits = widgetDragLimits({ left: 560, top: 20 }, box, surface);
    expect(limits).toEqual({ left: -560, top: -20, right: 40, bottom: 330 });
    expect(withinLimits({ x: 300, y: -50 }, limits)).toEqual({ x: 40, y: -20 });
    expect(withinLimits({ x: -10, y: 10 }, limits)).toEqual({ x: -10, y: 10 });
  });

  it('hold a scene-sized or larger widget by its top-left corner', () => {
    const limits = widgetDragLimits({ left: -50, top: -25 }, { width: 900, height: 500 }, surface);
    expect(withinLimits({ x: 20, y: -20 }, limits)).toEqual({ x: 50, y: 25 });
  });
});

describe('desktop icon columns', () => {
  it.each([
    // height, room taken at the bottom, icons a column holds
    [720, 48, 6], // a roomy scene: six, as on the full-size desktop
    [178, 48, 1], // 200% zoom: one icon of 69 pixels between the 16-pixel inset and the taskbar
    [133, 48, 1], // just room for one
    [250, 48, 2],
    [178, 0, 2], // the taskbar hidden gives its room back
    [60, 48, 1], // never none, however small
  ])('a %i-pixel scene with %i taken holds %i', (height, reserved, expected) => {
    expect(iconsPerColumn(height, reserved)).toBe(expected);
  });

  it('leaves room for the taskbar, its least height and the gap under a floating one', () => {
    const taskbar = { position: 'bottom', height: 24, opacity: 1, blur: 0, cornerRadius: 0, background: '#000', foreground: '#fff' } as const;
    expect(taskbarRoom(undefined)).toBe(40);
    expect(taskbarRoom(taskbar)).toBe(40);
    expect(taskbarRoom({ ...taskbar, height: 52, floating: true })).toBe(60);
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
