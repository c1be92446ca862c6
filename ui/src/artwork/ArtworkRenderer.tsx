import { memo, useId, useMemo } from 'react';
import type { ArtworkPatternKind, ArtworkSpec } from '../frame/types';
import { mergeClassNames } from '../kit';
import { artworkPatternShapes, type ArtworkShape } from './artworkPattern';

export interface ArtworkRendererProps {
  spec: ArtworkSpec;
  width?: number;
  height?: number;
  className?: string;
  rounded?: boolean;
}

/** Gradient ids must be unique on the page and valid in url(#…): letters, digits and hyphens only. */
export function svgSafeId(instanceId: string, suffix: string): string {
  return `${instanceId}-${suffix}`.replace(/[^A-Za-z0-9-]/g, '');
}

function Shape({ shape }: { shape: ArtworkShape }) {
  switch (shape.kind) {
    case 'line':
      return (
        <line
          x1={shape.x1}
          y1={shape.y1}
          x2={shape.x2}
          y2={shape.y2}
          stroke={shape.stroke}
          strokeWidth={shape.width}
          opacity={shape.opacity}
        />
      );
    case 'circle':
      return (
        <circle
          cx={shape.cx}
          cy={shape.cy}
          r={shape.r}
          fill={shape.fill ?? 'none'}
          stroke={shape.stroke}
          strokeWidth={shape.width}
          opacity={shape.opacity}
        />
      );
    case 'ellipse':
      return (
        <ellipse
          cx={shape.cx}
          cy={shape.cy}
          rx={shape.rx}
          ry={shape.ry}
          fill="none"
          stroke={shape.stroke}
          strokeWidth={shape.width}
          opacity={shape.opacity}
        />
      );
    case 'rect':
      return (
        <rect
          x={shape.x}
          y={shape.y}
          width={shape.width}
          height={shape.height}
          fill={shape.fill}
          opacity={shape.opacity}
        />
      );
    case 'path':
      return <path d={shape.d} fill="none" stroke={shape.stroke} strokeWidth={shape.width} opacity={shape.opacity} />;
    case 'polygon':
      return (
        <polygon
          points={shape.points}
          fill="none"
          stroke={shape.stroke}
          strokeWidth={shape.width}
          opacity={shape.opacity}
        />
      );
  }
}

const sameStops = (a: ArtworkSpec['stops'], b: ArtworkSpec['stops']) =>
  a.length === b.length && a.every((stop, index) => stop.color === b[index].color && stop.at === b[index].at);

/** Whether two specs draw the same picture: answers arrive as fresh objects, equal in every field. */
export function sameArtwork(a: ArtworkSpec, b: ArtworkSpec): boolean {
  return (
    a === b ||
    (a.angle === b.angle &&
      a.pattern === b.pattern &&
      a.intensity === b.intensity &&
      a.vignette === b.vignette &&
      a.seed === b.seed &&
      a.accents.length === b.accents.length &&
      a.accents.every((accent, index) => accent === b.accents[index]) &&
      sameStops(a.stops, b.stops))
  );
}

const sameProps = (a: ArtworkRendererProps, b: ArtworkRendererProps) =>
  a.width === b.width &&
  a.height === b.height &&
  a.className === b.className &&
  a.rounded === b.rounded &&
  sameArtwork(a.spec, b.spec);

/**
 * Draws a generated artwork spec as one SVG that fills (and is cropped to) its
 * container. The same spec gives the same picture, so an equal spec draws nothing again.
 */
export const ArtworkRenderer = memo(function ArtworkRenderer({
  spec,
  width = 320,
  height = 180,
  className,
  rounded = false,
}: ArtworkRendererProps) {
  const instanceId = useId();
  const gradientId = svgSafeId(instanceId, 'grad');
  const vignetteId = svgSafeId(instanceId, 'vig');
  const shapes = useMemo(() => artworkPatternShapes(spec, width, height), [spec, width, height]);

  const theta = ((((spec.angle % 360) + 360) % 360) * Math.PI) / 180;
  const dx = 50 * Math.cos(theta);
  const dy = 50 * Math.sin(theta);
  const vignette = Math.min(1, Math.max(0, spec.vignette));

  return (
    <svg
      viewBox={`0 0 ${width} ${height}`}
      preserveAspectRatio="xMidYMid slice"
      role="img"
      aria-hidden="true"
      className={mergeClassNames('block h-full w-full', className)}
      style={rounded ? { borderRadius: 'inherit' } : undefined}
    >
      <defs>
        <linearGradient id={gradientId} x1={`${50 - dx}%`} y1={`${50 - dy}%`} x2={`${50 + dx}%`} y2={`${50 + dy}%`}>
          {spec.stops.map((stop, index) => (
            <stop key={index} offset={`${Math.round(stop.at * 100)}%`} stopColor={stop.color} />
          ))}
        </linearGradient>
        <radialGradient id={vignetteId} cx="50%" cy="50%" r="75%">
          <stop offset="55%" stopColor="#000" stopOpacity={0} />
          <stop offset="100%" stopColor="#000" stopOpacity={vignette * 0.85} />
        </radialGradient>
      </defs>
      <rect width={width} height={height} fill={`url(#${gradientId})`} />
      <g>
        {shapes.map((shape, index) => (
          <Shape key={index} shape={shape} />
        ))}
      </g>
      {spec.vignette > 0 && <rect width={width} height={height} fill={`url(#${vignetteId})`} />}
    </svg>
  );
}, sameProps);

const placeholderPatterns: ArtworkPatternKind[] = ['grid', 'rings', 'hexes'];

/** The neutral picture of a pack that brings neither an image nor artwork. */
export function PlaceholderArtwork({ seed = 1, className }: { seed?: number; className?: string }) {
  const spec = useMemo<ArtworkSpec>(
    () => ({
      angle: 135,
      stops: [
        { color: '#12141c', at: 0 },
        { color: '#1d2230', at: 1 },
      ],
      pattern: placeholderPatterns[((seed % 3) + 3) % 3],
      accents: ['#3a4257'],
      intensity: 0.3,
      vignette: 0.4,
      seed,
    }),
    [seed],
  );
  return <ArtworkRenderer spec={spec} className={className} />;
}
