import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { OverlayConfig, WidgetConfig } from '../frame/types';
import { calendarCells, clockText, decorativeShape, widgetSurfaceStyle } from './widgetDrawing';
import { layerAnchorPosition } from './layerAnchorPosition';
import { OverlayRenderer, overlayLayerStyle } from './OverlayRenderer';
import { stepParticle } from './ParticleOverlay';
import { WidgetRenderer } from './WidgetRenderer';
import { clampSetting, widgetListSetting, widgetNumberSetting } from './widgetSettings';

const appearance = {
  surface: 'glass',
  accent: '#7C6BFF',
  background: '#10131a',
  foreground: '#ffffff',
  cornerRadius: 12,
  opacity: 1,
} as WidgetConfig['appearance'];

const widget = (type: string, settings: Record<string, unknown> = {}): WidgetConfig =>
  ({
    type,
    position: { x: 0, y: 0, anchor: 'topLeft' },
    size: { width: 300, height: 200 },
    appearance,
    settings,
  }) as WidgetConfig;

describe('widget settings', () => {
  it.each([
    [{ columns: 9 }, 4],
    [{ columns: 0 }, 1],
    [{ columns: '3' }, 3],
    [{}, 3],
  ])('columns from %j read as %i', (settings, columns) => {
    expect(clampSetting(widgetNumberSetting(settings, 'columns', 3), 1, 4)).toBe(columns);
  });

  it('reads a list as texts and anything else as empty', () => {
    expect(widgetListSetting({ items: ['Mail', 2] }, 'items')).toEqual(['Mail', '2']);
    expect(widgetListSetting({ items: 'Mail' }, 'items')).toEqual([]);
    expect(widgetListSetting(undefined, 'items')).toEqual([]);
  });

  it('shows 12 tiles of a 20-item shortcut panel', () => {
    const items = Array.from({ length: 20 }, (_, index) => `App ${index}`);
    render(<WidgetRenderer config={widget('shortcutPanel', { items })} scale={1} />);
    expect(screen.getByTestId('shortcut-panel').children).toHaveLength(12);
  });

  it('draws a clock for an unknown type', () => {
    render(<WidgetRenderer config={widget('hologram', { format: 'HH:mm' })} scale={1} />);
    expect(screen.getByTestId('widget').textContent).toMatch(/\d\d:\d\d/);
  });

  it('sizes the box by scale', () => {
    render(<WidgetRenderer config={widget('weather')} scale={4 / 3} />);
    const box = screen.getByTestId('widget');
    expect(box.style.width).toBe('400px');
    expect(screen.getByText('21°C')).toBeTruthy();
  });
});

describe('widget drawing', () => {
  it.each([
    ['h:mm', 0, 5, { time: '12:05', suffix: ' AM' }],
    ['HH:mm', 0, 5, { time: '00:05', suffix: '' }],
    ['h:mm', 13, 30, { time: '1:30', suffix: ' PM' }],
    ['', 12, 0, { time: '12:00', suffix: ' PM' }],
  ])('%s at %i:%i', (format, hours, minutes, expected) => {
    expect(clockText(new Date(2026, 0, 1, hours, minutes), format, false)).toEqual(expected);
  });

  it('adds seconds when asked', () => {
    expect(clockText(new Date(2026, 0, 1, 9, 4, 7), 'HH:mm', true).time).toBe('09:04:07');
  });

  it('starts a month whose 1st is a Sunday without blanks, or with six on Monday starts', () => {
    const march2026 = new Date(2026, 2, 10); // 1 March 2026 is a Sunday
    expect(calendarCells(march2026, false).slice(0, 1)).toEqual([1]);
    expect(calendarCells(march2026, true).slice(0, 7)).toEqual([null, null, null, null, null, null, 1]);
    expect(calendarCells(march2026, false)).toHaveLength(31);
  });

  it('draws a hexagon for an unknown shape, with one decimal', () => {
    const figure = decorativeShape('star', 100);
    expect(figure).toEqual({ kind: 'polygon', points: '81.2,32 81.2,68 50,86 18.8,68 18.8,32 50,14' });
  });

  it.each([
    ['#abc', '#aabbcccc', '1px solid #aabbcc33'],
    ['#7C6BFF80', '#7C6BFFcc', '1px solid #7C6BFF33'],
    ['#10131a', '#10131acc', '1px solid #10131a33'],
  ])('brings %s to six digits before adding alpha', (colour, background, border) => {
    const style = widgetSurfaceStyle({ ...appearance, background: colour, accent: colour });
    expect(style.background).toBe(background);
    expect(style.border).toBe(border);
  });

  it('gives an unknown surface no style at all', () => {
    expect(widgetSurfaceStyle({ ...appearance, surface: 'chrome' as never })).toEqual({});
  });
});

describe('overlays', () => {
  const overlay = (kind: string, color = '#88ccff'): OverlayConfig =>
    ({ kind, color, opacity: 0.5, density: 0.5, speed: 0.5 }) as OverlayConfig;

  it('draws nothing for an unknown kind and lets clicks through otherwise', () => {
    const { container } = render(<OverlayRenderer config={overlay('fog')} />);
    expect(container.childElementCount).toBe(0);
    render(<OverlayRenderer config={overlay('vignette')} />);
    expect(screen.getByTestId('overlay').className).toContain('pointer-events-none');
  });

  it('adds alpha to a short colour only after widening it', () => {
    expect(String(overlayLayerStyle(overlay('grid', '#fff'), false)?.backgroundImage)).toContain('#ffffff30 1px');
    expect(String(overlayLayerStyle(overlay('scanlines', '#ffffffaa'), false)?.background)).toContain('#ffffff40 0px');
  });

  it('stops the motion of CSS overlays when motion is reduced', () => {
    expect(overlayLayerStyle(overlay('scanlines'), false)?.animation).toBe('lmk-scan 4.285714285714286s linear infinite');
    expect(overlayLayerStyle(overlay('aurora'), true)?.animation).toBeUndefined();
  });

  it.each([
    ['rain', { x: 5, y: 99, v: 1 }, 7],
    ['snow', { x: 5, y: 99.5, v: 1 }, 1.5],
    ['bokeh', { x: 5, y: 0.5, v: 1 }, 99.5],
  ] as const)('%s wraps at the edge it passes', (kind, particle, y) => {
    const p = { ...particle };
    stepParticle(kind, p, 100);
    expect(p.y).toBeCloseTo(y);
  });
});

describe('layerAnchorPosition', () => {
  const screen2560 = { width: 2560, height: 1440 };
  const size = { width: 300, height: 200 };
  const s = 2560 / 1920;

  it('puts a top-right widget 56 × 4/3 from the right edge of a 2560-wide screen', () => {
    const { left, top } = layerAnchorPosition('topRight', 56 * s, 24 * s, screen2560, size, s);
    expect(2560 - (left + 300 * s)).toBeCloseTo(74.67, 2);
    expect(top).toBeCloseTo(32);
  });

  it.each([
    ['topLeft', 10, 20],
    ['topCenter', 1280 - 200 + 10, 20],
    ['centerLeft', 10, 720 - 133.33 + 20],
    ['center', 1280 - 200 + 10, 720 - 133.33 + 20],
    ['centerRight', 2560 - 400 - 10, 720 - 133.33 + 20],
    ['bottomLeft', 10, 1440 - 266.67 - 20],
    ['bottomCenter', 1280 - 200 + 10, 1440 - 266.67 - 20],
    ['bottomRight', 2560 - 400 - 10, 1440 - 266.67 - 20],
    ['', 10, 20],
    ['BOTTOMRIGHT', 2560 - 400 - 10, 1440 - 266.67 - 20],
  ])('%s', (anchor, left, top) => {
    const point = layerAnchorPosition(anchor, 10, 20, screen2560, size, s);
    expect(point.left).toBeCloseTo(left, 1);
    expect(point.top).toBeCloseTo(top, 1);
  });
});
