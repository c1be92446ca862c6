// The pattern layer of a generated artwork as plain shape records, computed from
// the artwork alone. Everything random comes from SeededRandom in a fixed order:
// drawing in another order would give another picture for the same spec.

import type { ArtworkSpec } from '../frame/types';
import { SeededRandom } from './seededRandom';

export type ArtworkShape =
  | { kind: 'line'; x1: number; y1: number; x2: number; y2: number; stroke: string; width: number; opacity: number }
  | { kind: 'circle'; cx: number; cy: number; r: number; fill?: string; stroke?: string; width?: number; opacity: number }
  | { kind: 'ellipse'; cx: number; cy: number; rx: number; ry: number; stroke: string; width: number; opacity: number }
  | { kind: 'rect'; x: number; y: number; width: number; height: number; fill: string; opacity: number }
  | { kind: 'path'; d: string; stroke: string; width: number; opacity: number }
  | { kind: 'polygon'; points: string; stroke: string; width: number; opacity: number };

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));
const oneDecimal = (value: number) => value.toFixed(1);

interface Canvas {
  W: number;
  H: number;
  /** The smaller side: pattern steps follow it so a wide and a tall picture look alike. */
  M: number;
  c1: string;
  c2: string;
  S: number;
  seed: number;
}

function grid({ W, H, M, c1, S }: Canvas): ArtworkShape[] {
  const step = M / 18;
  const shapes: ArtworkShape[] = [];
  const style = (k: number) =>
    k % 4 === 0 ? { width: 1.2, opacity: S * 0.5 } : { width: 0.6, opacity: S * 0.28 };
  for (let k = 0; k * step <= W; k += 1) {
    const x = k * step;
    shapes.push({ kind: 'line', x1: x, y1: 0, x2: x, y2: H, stroke: c1, ...style(k) });
  }
  for (let k = 0; k * step <= H; k += 1) {
    const y = k * step;
    shapes.push({ kind: 'line', x1: 0, y1: y, x2: W, y2: y, stroke: c1, ...style(k) });
  }
  return shapes;
}

function scanlines({ W, H, c1, S }: Canvas): ArtworkShape[] {
  const step = Math.max(3, H / 90);
  const shapes: ArtworkShape[] = [];
  for (let k = 0; k * step <= H; k += 1) {
    const y = k * step;
    shapes.push({ kind: 'line', x1: 0, y1: y, x2: W, y2: y, stroke: c1, width: 1, opacity: S * 0.35 });
  }
  return shapes;
}

function rings({ W, H, M, c1, S }: Canvas): ArtworkShape[] {
  const step = M / 14;
  const R = Math.hypot(W, H);
  const shapes: ArtworkShape[] = [];
  for (let k = 1; k * step < R; k += 1) {
    const r = k * step;
    shapes.push({ kind: 'circle', cx: W / 2, cy: H / 2, r, stroke: c1, width: 1, opacity: S * 0.4 * (1 - r / R) });
  }
  return shapes;
}

function arcs({ W, H, M, c1, c2, S }: Canvas): ArtworkShape[] {
  const step = M / 9;
  const R = 1.1 * Math.hypot(W, H);
  const shapes: ArtworkShape[] = [];
  for (let k = 0; (k + 1) * step < R; k += 1) {
    const r = (k + 1) * step;
    shapes.push({
      kind: 'circle',
      cx: 0.1 * W,
      cy: 0.95 * H,
      r,
      stroke: k % 2 === 0 ? c1 : c2,
      width: 1.5,
      opacity: S * 0.5 * (1 - r / R),
    });
  }
  return shapes;
}

function waves({ W, H, c1, S }: Canvas): ArtworkShape[] {
  const amplitude = 0.05 * H;
  const shapes: ArtworkShape[] = [];
  for (let i = 0; i < 7; i += 1) {
    const base = (H * (i + 0.5)) / 7;
    let d = `M0 ${oneDecimal(base)}`;
    for (let k = 0; (k * W) / 32 <= W; k += 1) {
      const x = (k * W) / 32;
      const y = base + Math.sin((x / W) * Math.PI * 2 * 5) * amplitude;
      d += ` L${oneDecimal(x)} ${oneDecimal(y)}`;
    }
    shapes.push({ kind: 'path', d, stroke: c1, width: 1.5, opacity: S * 0.4 });
  }
  return shapes;
}

function hexes({ W, H, M, c1, S }: Canvas): ArtworkShape[] {
  const s = M / 16;
  const columnStep = s * Math.sqrt(3);
  const rowStep = 1.5 * s;
  const shapes: ArtworkShape[] = [];
  for (let i = 0; i * rowStep < H + rowStep; i += 1) {
    for (let j = 0; j * columnStep < W + columnStep; j += 1) {
      const cx = j * columnStep + (i % 2 === 1 ? columnStep / 2 : 0);
      const cy = i * rowStep;
      const points = Array.from({ length: 6 }, (_, n) => {
        const angle = ((n * 60 - 30) * Math.PI) / 180;
        return `${oneDecimal(cx + s * Math.cos(angle))},${oneDecimal(cy + s * Math.sin(angle))}`;
      }).join(' ');
      shapes.push({ kind: 'polygon', points, stroke: c1, width: 0.8, opacity: S * 0.32 });
    }
  }
  return shapes;
}

function circuit({ W, H, M, c1, c2, S, seed }: Canvas): ArtworkShape[] {
  const random = new SeededRandom(seed);
  const c = M / 12;
  const shapes: ArtworkShape[] = [];
  for (let a = 0; a * c < W; a += 1) {
    for (let b = 0; b * c < H; b += 1) {
      const x = a * c;
      const y = b * c;
      const v = random.float();
      const cx = x + c / 2;
      const cy = y + c / 2;
      if (v > 0.5) shapes.push({ kind: 'line', x1: x, y1: cy, x2: x + c, y2: cy, stroke: c1, width: 1.2, opacity: S * 0.5 });
      if (v < 0.62) shapes.push({ kind: 'line', x1: cx, y1: y, x2: cx, y2: y + c, stroke: c1, width: 1.2, opacity: S * 0.5 });
      if (v > 0.78) shapes.push({ kind: 'circle', cx, cy, r: 2.4, fill: c2, opacity: S * 0.7 });
    }
  }
  return shapes;
}

function topography({ W, H, M, c1, S, seed }: Canvas): ArtworkShape[] {
  const random = new SeededRandom(seed);
  const centres = Array.from({ length: 4 }, () => {
    const x = random.range(0, W);
    const y = random.range(0, H);
    const r = random.range(0.1 * M, 0.35 * M);
    return { x, y, r };
  });
  return centres.flatMap(({ x, y, r }) =>
    [1, 2, 3, 4, 5, 6].map(
      (t): ArtworkShape => ({
        kind: 'ellipse',
        cx: x,
        cy: y,
        rx: r * t * 0.5,
        ry: r * t * 0.42,
        stroke: c1,
        width: 0.8,
        opacity: S * 0.28,
      }),
    ),
  );
}

function shelves({ W, H, c1, c2, S }: Canvas): ArtworkShape[] {
  const h = H / 8;
  const shapes: ArtworkShape[] = [];
  for (let t = 0; t < 8; t += 1) {
    const y = t * h + 0.92 * h;
    shapes.push({ kind: 'line', x1: 0, y1: y, x2: W, y2: y, stroke: c1, width: 2, opacity: S * 0.5 });
    // Every shelf has its own fixed seed: the books do not change with the artwork's seed.
    const random = new SeededRandom(1000 + t);
    for (let x = 0; x < W; ) {
      const b = random.range(W / 60, W / 26);
      const d = h * random.range(0.4, 0.75);
      const fill = random.float() > 0.5 ? c1 : c2;
      shapes.push({ kind: 'rect', x, y: y - d, width: 0.85 * b, height: d, fill, opacity: S * 0.22 });
      x += b;
    }
  }
  return shapes;
}

function scatter(count: number, dot: 'stars' | 'particles' | 'bloom') {
  return ({ W, H, c1, c2, S, seed }: Canvas): ArtworkShape[] => {
    const random = new SeededRandom(seed);
    const shapes: ArtworkShape[] = [];
    for (let e = 0; e < count; e += 1) {
      const cx = random.range(0, W);
      const cy = random.range(0, H);
      if (dot === 'stars') {
        const r = random.range(0.4, 1.6);
        const opacity = S * random.range(0.4, 1);
        shapes.push({ kind: 'circle', cx, cy, r, fill: e % 5 === 0 ? c2 : c1, opacity });
      } else if (dot === 'particles') {
        shapes.push({ kind: 'circle', cx, cy, r: random.range(1.5, 4), fill: e % 2 === 0 ? c1 : c2, opacity: S * 0.6 });
      } else {
        const r = random.range(0.06 * W, 0.16 * W);
        shapes.push({ kind: 'circle', cx, cy, r, fill: e % 2 === 0 ? c1 : c2, opacity: S * 0.12 });
      }
    }
    return shapes;
  };
}

const patterns: Record<string, (canvas: Canvas) => ArtworkShape[]> = {
  grid,
  scanlines,
  rings,
  arcs,
  waves,
  hexes,
  circuit,
  topography,
  shelves,
  stars: scatter(120, 'stars'),
  particles: scatter(60, 'particles'),
  bloom: scatter(10, 'bloom'),
};

/** The shapes of the artwork's pattern on a W × H view box; an unknown pattern draws nothing. */
export function artworkPatternShapes(spec: ArtworkSpec, W: number, H: number): ArtworkShape[] {
  const draw = Object.hasOwn(patterns, spec.pattern) ? patterns[spec.pattern] : undefined;
  if (!draw) return [];
  const c1 = spec.accents?.[0] ?? '#ffffff';
  const c2 = spec.accents?.[1] ?? c1;
  return draw({ W, H, M: Math.min(W, H), c1, c2, S: clamp(spec.intensity, 0, 1), seed: spec.seed });
}
