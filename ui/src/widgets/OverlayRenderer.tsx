import type { CSSProperties } from 'react';
import type { OverlayConfig } from '../frame/types';
import { withAlpha } from '../preview/sceneGeometry';

export interface OverlayRendererProps {
  config: OverlayConfig;
  reducedMotion?: boolean;
}

function overlayBackground({ kind, color }: OverlayConfig): CSSProperties {
  switch (kind) {
    case 'scanlines':
      return { background: `repeating-linear-gradient(to bottom, ${withAlpha(color, '40')} 0 1px, transparent 1px 4px)` };
    case 'grid':
      return {
        background: `linear-gradient(${withAlpha(color, '30')} 1px, transparent 1px) 0 0 / 48px 48px, linear-gradient(90deg, ${withAlpha(color, '30')} 1px, transparent 1px) 0 0 / 48px 48px`,
      };
    case 'vignette':
      return { background: `radial-gradient(ellipse at center, transparent 55%, ${withAlpha(color, 'cc')} 100%)` };
    case 'aurora':
      return { background: `radial-gradient(ellipse at 30% 0%, ${withAlpha(color, '66')}, transparent 60%)` };
    default:
      return { background: `radial-gradient(circle at 50% 40%, ${withAlpha(color, '22')}, transparent 70%)` };
  }
}

/**
 * One full-area overlay over its positioned parent, never catching the pointer.
 * Animated kinds are drawn by the overlay renderers; until then each kind shows
 * a still picture of its colour.
 */
export function OverlayRenderer({ config }: OverlayRendererProps) {
  return (
    <div
      aria-hidden="true"
      className="pointer-events-none absolute inset-0"
      style={{ ...overlayBackground(config), opacity: Math.min(1, Math.max(0, config.opacity)) }}
    />
  );
}
