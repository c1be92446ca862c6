import { useEffect, useMemo, useRef } from 'react';
import type { OverlayConfig } from '../frame/types';
import { useFrameLoop } from './useFrameLoop';

export type ParticleKind = 'rain' | 'snow' | 'bokeh';

interface Drop {
  /** Position as a fraction of the canvas, so a resize keeps the picture. */
  x: number;
  y: number;
  r: number;
  v: number;
}

/** Moves one particle a frame on; rain and snow fall and wrap to the top, bokeh rises and wraps to the bottom. */
export function stepParticle(kind: ParticleKind, p: { x: number; y: number; v: number }, height: number): void {
  if (kind === 'bokeh') {
    p.y -= p.v;
    if (p.y < 0) p.y += height;
    return;
  }
  p.y += (kind === 'rain' ? 8 : 2) * p.v;
  if (p.y > height) p.y -= height;
  if (kind === 'snow') p.x += 0.5 * Math.sin(p.y / 30);
}

export function ParticleOverlay({
  kind,
  config,
  reducedMotion,
}: {
  kind: ParticleKind;
  config: OverlayConfig;
  reducedMotion: boolean;
}) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const drops = useMemo<Drop[]>(() => {
    const count = Math.round(30 + 60 * config.density);
    return Array.from({ length: Math.max(0, count) }, () => ({
      x: Math.random(),
      y: Math.random(),
      r: kind === 'bokeh' ? 5 + Math.random() * 20 : 1 + Math.random() * 2,
      v: (0.5 + Math.random() * 0.5) * config.speed,
    }));
  }, [kind, config.density, config.speed]);
  const pixels = useRef<{ x: number; y: number; r: number; v: number }[] | null>(null);

  useEffect(() => {
    const element = canvas.current;
    if (!element) return;
    const fit = () => {
      const parent = element.parentElement;
      element.width = parent?.clientWidth ?? 0;
      element.height = parent?.clientHeight ?? 0;
    };
    fit();
    pixels.current = drops.map((d) => ({ x: d.x * element.width, y: d.y * element.height, r: d.r, v: d.v }));
    window.addEventListener('resize', fit);
    return () => window.removeEventListener('resize', fit);
  }, [drops]);

  useFrameLoop(
    () => {
      const element = canvas.current;
      const context = element?.getContext('2d');
      if (!element || !context || !pixels.current) return;
      const { width, height } = element;
      context.clearRect(0, 0, width, height);
      context.fillStyle = config.color;
      context.strokeStyle = config.color;
      context.globalAlpha = kind === 'rain' ? 0.4 : kind === 'snow' ? 0.6 : 0.12;
      for (const p of pixels.current) {
        stepParticle(kind, p, height);
        context.beginPath();
        if (kind === 'rain') {
          context.moveTo(p.x, p.y);
          context.lineTo(p.x, p.y + 8);
          context.stroke();
        } else {
          context.arc(p.x, p.y, p.r, 0, Math.PI * 2);
          context.fill();
        }
      }
    },
    reducedMotion,
    [drops, kind, config.color],
  );

  return <canvas ref={canvas} className="absolute inset-0" data-testid="particle-overlay" />;
}
