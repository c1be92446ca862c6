// The pure figures behind the widgets: clock text, calendar cells, decorative
// shapes, surfaces and animations.

import type { CSSProperties } from 'react';
import { fontStackFor } from '../frame/theme';
import type { WidgetAppearance } from '../frame/types';
import { withAlpha } from '../preview/sceneGeometry';

export interface ClockText {
  time: string;
  suffix: string;
}

/** 24-hour form when `format` begins with "HH", else 12-hour with AM/PM; the rest of `format` is not read. */
export function clockText(now: Date, format: string, showSeconds: boolean): ClockText {
  const hours = now.getHours();
  const twentyFour = format.startsWith('HH');
  const hourText = twentyFour ? String(hours).padStart(2, '0') : String(hours % 12 === 0 ? 12 : hours % 12);
  const minutes = String(now.getMinutes()).padStart(2, '0');
  const seconds = showSeconds ? `:${String(now.getSeconds()).padStart(2, '0')}` : '';
  return { time: `${hourText}:${minutes}${seconds}`, suffix: twentyFour ? '' : hours >= 12 ? ' PM' : ' AM' };
}

/** Leading blanks (null) then the days of the month of `day`. */
export function calendarCells(day: Date, mondayStart: boolean): (number | null)[] {
  const first = new Date(day.getFullYear(), day.getMonth(), 1).getDay();
  const lastDay = new Date(day.getFullYear(), day.getMonth() + 1, 0).getDate();
  const blanks = (first - (mondayStart ? 1 : 0) + 7) % 7;
  return [...Array<null>(blanks).fill(null), ...Array.from({ length: lastDay }, (_, index) => index + 1)];
}

export function calendarInitials(mondayStart: boolean): string[] {
  return mondayStart ? ['M', 'T', 'W', 'T', 'F', 'S', 'S'] : ['S', 'M', 'T', 'W', 'T', 'F', 'S'];
}

export type ShapeFigure =
  | { kind: 'circle'; cx: number; cy: number; r: number }
  | { kind: 'rect'; x: number; y: number; side: number }
  | { kind: 'polygon'; points: string };

/** The decorative object's shape in a square of side `a`. */
export function decorativeShape(shape: string, a: number): ShapeFigure {
  const c = a / 2;
  const r = 0.36 * a;
  if (shape === 'circle') return { kind: 'circle', cx: c, cy: c, r };
  if (shape === 'square') return { kind: 'rect', x: c - 0.8 * r, y: c - 0.8 * r, side: 1.6 * r };
  if (shape === 'triangle') {
    return { kind: 'polygon', points: `${c},${c - r} ${c + 0.87 * r},${c + 0.5 * r} ${c - 0.87 * r},${c + 0.5 * r}` };
  }
  const round = (value: number) => Math.round(value * 10) / 10;
  const points = Array.from({ length: 6 }, (_, n) => {
    const angle = ((60 * n - 30) * Math.PI) / 180;
    return `${round(c + r * Math.cos(angle))},${round(c + r * Math.sin(angle))}`;
  });
  return { kind: 'polygon', points: points.join(' ') };
}

const surfaces: Record<string, (appearance: WidgetAppearance) => CSSProperties> = {
  glass: (a) => ({
    background: withAlpha(a.background, 'cc'),
    border: `1px solid ${withAlpha(a.accent, '33')}`,
    backdropFilter: 'blur(12px)',
  }),
  solid: (a) => ({ background: a.background, border: `1px solid ${withAlpha(a.accent, '22')}` }),
  outline: (a) => ({ background: withAlpha(a.background, '88'), border: `1.5px solid ${a.accent}` }),
  bare: () => ({ background: 'transparent', border: 'none' }),
};

/** The box style of a surface; an unknown surface gets no style at all. */
export function widgetSurfaceStyle(appearance: WidgetAppearance): CSSProperties {
  const surface = Object.hasOwn(surfaces, appearance.surface) ? surfaces[appearance.surface] : undefined;
  if (!surface) return {};
  return {
    borderRadius: appearance.cornerRadius,
    color: appearance.foreground,
    fontFamily: fontStackFor(appearance.font),
    opacity: appearance.opacity,
    ...surface(appearance),
  };
}

export interface WidgetMotion {
  animate: Record<string, number[]>;
  duration: number;
  ease: 'easeInOut' | 'linear';
}

export const widgetAnimations: Record<string, WidgetMotion | null> = {
  none: null,
  float: { animate: { y: [0, -6, 0] }, duration: 4, ease: 'easeInOut' },
  pulse: { animate: { opacity: [1, 0.7, 1] }, duration: 2.5, ease: 'easeInOut' },
  drift: { animate: { x: [0, 4, 0], y: [0, -3, 0] }, duration: 6, ease: 'easeInOut' },
  orbit: { animate: { rotate: [0, 360] }, duration: 18, ease: 'linear' },
  fade: { animate: { opacity: [0.85, 1, 0.85] }, duration: 3, ease: 'easeInOut' },
  sweep: { animate: { x: [0, 6, 0] }, duration: 4, ease: 'easeInOut' },
};
