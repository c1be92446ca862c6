// The arithmetic of the simulated desktop: where an anchored widget sits, how
// far a mock window or a widget may be dragged, how many desktop icons a column holds, the pack's cursors as CSS variables, and
// colours with an alpha suffix.

import type { PreviewCursor, TaskbarStyle, WidgetAnchor } from '../frame/types';

/** Widget sizes and offsets are given for a screen this wide. */
export const referenceWidth = 1920;

export interface Size {
  width: number;
  height: number;
}

/** Top-left corner of a widget of `size` (reference pixels) anchored on a W × H surface. */
export function sceneAnchorPosition(
  anchor: WidgetAnchor | string,
  x: number,
  y: number,
  surface: Size,
  size: Size,
  scale: number,
): { left: number; top: number } {
  const w = size.width * scale;
  const h = size.height * scale;
  const words = anchor.replace(/([A-Z])/g, ' $1').toLowerCase().split(' ');
  const [vertical, horizontal] = words;
  const centred = anchor === 'center';
  let left = x;
  let top = y;
  if (horizontal === 'center' || centred) left = surface.width / 2 - w / 2 + x;
  else if (horizontal === 'right') left = surface.width - w - x;
  if (vertical === 'center' || centred) top = surface.height / 2 - h / 2 + y;
  else if (vertical === 'bottom') top = surface.height - h - y;
  return { left, top };
}

/**
 * How far a mock window at (left, top) of size w × h may move on a W × H scene:
 * back to the left and top edges, right until 40% of its width is still inside,
 * down until 40 pixels of it are.
 */
export function windowDragLimits(left: number, top: number, w: number, surface: Size) {
  return {
    left: -left,
    top: -top,
    right: Math.max(0, surface.width - left - 0.4 * w),
    bottom: Math.max(0, surface.height - top - 40),
  };
}

/** The desktop icons' grid: its inset from the top-left corner, the gap, and one icon's box. */
export const iconGrid = { inset: 16, gap: 4, width: 64, height: 69 } as const;

/** The height the taskbar takes from the bottom of the scene: its own, and the gap under a floating one. */
export function taskbarRoom(taskbar: TaskbarStyle | undefined): number {
  const height = Math.max(40, taskbar?.height ?? 40);
  return taskbar?.floating ? height + 8 : height;
}

/**
 * How many icons a column holds on a scene `height` tall with `reserved`
 * pixels taken at its bottom (the taskbar): up to 6, as many as fit, and at
 * least one. Icons flow into the next column when one is full, as on a desktop.
 */
export function iconsPerColumn(height: number, reserved: number): number {
  const room = height - reserved - iconGrid.inset + iconGrid.gap;
  return Math.min(6, Math.max(1, Math.floor(room / (iconGrid.height + iconGrid.gap))));
}

export interface Limits {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/**
 * How far a widget drawn at `place` in a box of `box` may move and stay whole
 * inside a W × H scene. A box larger than the scene keeps its top-left corner in.
 */
export function widgetDragLimits(place: { left: number; top: number }, box: Size, surface: Size): Limits {
  return {
    left: -place.left,
    top: -place.top,
    right: Math.max(-place.left, surface.width - box.width - place.left),
    bottom: Math.max(-place.top, surface.height - box.height - place.top),
  };
}

/** A displacement brought within `limits`. */
export function withinLimits(offset: { x: number; y: number }, limits: Limits): { x: number; y: number } {
  return {
    x: Math.min(limits.right, Math.max(limits.left, offset.x)),
    y: Math.min(limits.bottom, Math.max(limits.top, offset.y)),
  };
}

const cursorRoles = [
  { variable: '--cur-arrow', role: 'arrow', fallback: 'default', hotSpot: '0 0' },
  { variable: '--cur-hand', role: 'hand', fallback: 'pointer', hotSpot: '6 1' },
  { variable: '--cur-text', role: 'iBeam', fallback: 'text', hotSpot: '7 9' },
] as const;

/** The CSS cursor value of one role: the pack's picture with its hot spot, else the keyword. */
export function cursorValue(
  cursors: PreviewCursor[],
  role: 'arrow' | 'hand' | 'iBeam',
  toUrl: (path: string | null) => string | undefined,
): string {
  const entry = cursorRoles.find((candidate) => candidate.role === role)!;
  const cursor = cursors.find((candidate) => candidate.role === role);
  const url = cursor?.available ? toUrl(cursor.path) : undefined;
  return url ? `url("${url}") ${entry.hotSpot}, ${entry.fallback}` : entry.fallback;
}

export function cursorVariables(
  cursors: PreviewCursor[],
  toUrl: (path: string | null) => string | undefined,
): Record<string, string> {
  return Object.fromEntries(cursorRoles.map(({ variable, role }) => [variable, cursorValue(cursors, role, toUrl)]));
}

/**
 * A colour with two hex digits of alpha. Short (#abc) and already-alpha
 * (#aabbccdd) forms pass validation, so they are brought to six digits first:
 * appending to them would make invalid CSS and an invisible surface.
 */
export function withAlpha(color: string, alpha: string): string {
  const hex = /^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i.exec(color)?.[1];
  if (!hex) return color;
  const six = hex.length <= 4 ? [...hex.slice(0, 3)].map((digit) => digit + digit).join('') : hex.slice(0, 6);
  return `#${six}${alpha}`;
}

/** Two hex digits of round(opacity × 255), opacity kept to 0 … 1. */
export function alphaDigits(opacity: number): string {
  const clamped = Math.min(1, Math.max(0, Number.isFinite(opacity) ? opacity : 1));
  return Math.round(clamped * 255)
    .toString(16)
    .padStart(2, '0');
}
