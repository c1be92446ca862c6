import { useEffect, useState, type CSSProperties } from 'react';
import type { OverlayConfig } from '../frame/types';
import { withAlpha } from '../preview/sceneGeometry';
import { ParticleOverlay } from './ParticleOverlay';

export interface OverlayRendererProps {
  config: OverlayConfig;
  reducedMotion?: boolean;
}

const grainTexture =
  "url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='100' height='100'%3E%3Cfilter id='n'%3E%3CfeTurbulence type='fractalNoise' baseFrequency='0.8' numOctaves='2'/%3E%3C/filter%3E%3Crect width='100' height='100' filter='url(%23n)' opacity='0.5'/%3E%3C/svg%3E\")";

/** The still picture of each CSS-drawn kind, and its motion unless reduced. */
export function overlayLayerStyle({ kind, color, density, speed }: OverlayConfig, reducedMotion: boolean): CSSProperties | null {
  switch (kind) {
    case 'scanlines': {
      const period = Math.max(2, 5 - 3 * density);
      return {
        background: `repeating-linear-gradient(to top, ${withAlpha(color, '40')} 0px, transparent 1px, transparent ${period}px)`,
        animation: reducedMotion ? undefined : `lmk-scan ${3 / (speed + 0.2)}s linear infinite`,
      };
    }
    case 'vignette':
      return { background: `radial-gradient(ellipse at center, transparent 45%, ${color} 130%)` };
    case 'grid': {
      const tile = Math.max(20, 60 - 40 * density);
      const line = withAlpha(color, '30');
      return {
        backgroundImage: `linear-gradient(${line} 1px, transparent 1px), linear-gradient(90deg, ${line} 1px, transparent 1px)`,
        backgroundSize: `${tile}px ${tile}px`,
      };
    }
    case 'aurora':
      return {
        background: `radial-gradient(60% 40% at 30% 20%, ${withAlpha(color, '60')}, transparent 60%), radial-gradient(50% 50% at 70% 40%, ${withAlpha(color, '40')}, transparent 55%)`,
        filter: 'blur(30px)',
        animation: reducedMotion ? undefined : `lmk-aurora ${12 / (speed + 0.3)}s ease-in-out infinite alternate`,
      };
    default:
      return null;
  }
}

function GrainOverlay({ config, reducedMotion }: { config: OverlayConfig; reducedMotion: boolean }) {
  const [offset, setOffset] = useState(0);
  useEffect(() => {
    if (reducedMotion) return;
    let frame = requestAnimationFrame(function tick() {
      setOffset((p) => (p + config.speed) % 100);
      frame = requestAnimationFrame(tick);
    });
    return () => cancelAnimationFrame(frame);
  }, [config.speed, reducedMotion]);
  return (
    <div
      className="absolute inset-0"
      style={{
        backgroundImage: grainTexture,
        mixBlendMode: 'overlay',
        backgroundPosition: `${offset}px ${(1.3 * offset) % 100}px`,
      }}
    />
  );
}

/** One full-area overlay over its positioned parent; clicks pass through. An unknown kind draws nothing. */
export function OverlayRenderer({ config, reducedMotion = false }: OverlayRendererProps) {
  const particle = config.kind === 'rain' || config.kind === 'snow' || config.kind === 'bokeh';
  const layer = particle || config.kind === 'grain' ? null : overlayLayerStyle(config, reducedMotion);
  if (!particle && config.kind !== 'grain' && !layer) return null;
  return (
    <div
      aria-hidden="true"
      data-testid="overlay"
      data-overlay-kind={config.kind}
      className="pointer-events-none absolute inset-0"
      style={{ opacity: config.opacity, ...(layer ?? {}) }}
    >
      {config.kind === 'grain' && <GrainOverlay config={config} reducedMotion={reducedMotion} />}
      {particle && (
        <ParticleOverlay kind={config.kind as 'rain' | 'snow' | 'bokeh'} config={config} reducedMotion={reducedMotion} />
      )}
    </div>
  );
}
