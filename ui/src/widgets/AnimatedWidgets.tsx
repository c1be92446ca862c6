// The widgets that move: particle field, system stats, music visualizer,
// desktop pet and the decorative object.

import { motion } from 'framer-motion';
import { useEffect, useMemo, useRef, useState } from 'react';
import { withAlpha } from '../preview/sceneGeometry';
import { useFrameLoop } from './useFrameLoop';
import { decorativeShape } from './widgetDrawing';
import type { WidgetBodyProps } from './widgetProps';
import { clampSetting, widgetBoolSetting, widgetNumberSetting, widgetStringSetting } from './widgetSettings';

export function DecorativeObjectWidget({ config, scale: s }: WidgetBodyProps) {
  const a = Math.min(config.size.width, config.size.height) * s;
  const figure = decorativeShape(widgetStringSetting(config.settings, 'shape', 'hexagon'), a);
  const accent = config.appearance.accent;
  const paint = {
    stroke: accent,
    strokeWidth: widgetNumberSetting(config.settings, 'strokeWidth', 2) * s,
    fill: widgetBoolSetting(config.settings, 'filled', false) ? withAlpha(accent, '40') : 'none',
  };
  return (
    <div className="flex h-full items-center justify-center">
      <svg width={a} height={a} viewBox={`0 0 ${a} ${a}`} data-testid="decorative-object">
        {figure.kind === 'circle' && <circle cx={figure.cx} cy={figure.cy} r={figure.r} {...paint} />}
        {figure.kind === 'rect' && <rect x={figure.x} y={figure.y} width={figure.side} height={figure.side} {...paint} />}
        {figure.kind === 'polygon' && <polygon points={figure.points} {...paint} />}
      </svg>
    </div>
  );
}

interface Particle {
  x: number;
  y: number;
  vx: number;
  vy: number;
}

export function ParticleFieldWidget({ config, scale: s, reducedMotion }: WidgetBodyProps) {
  const count = clampSetting(widgetNumberSetting(config.settings, 'count', 50), 5, 120);
  const speed = widgetNumberSetting(config.settings, 'speed', 0.4);
  const size = widgetNumberSetting(config.settings, 'size', 2.5);
  const connect = widgetBoolSetting(config.settings, 'connect', false);
  const width = config.size.width * s;
  const height = config.size.height * s;
  const accent = config.appearance.accent;
  const canvas = useRef<HTMLCanvasElement>(null);
  const particles = useMemo<Particle[]>(
    () =>
      Array.from({ length: count }, () => ({
        x: Math.random() * width,
        y: Math.random() * height,
        vx: (Math.random() - 0.5) * speed,
        vy: (Math.random() - 0.5) * speed,
      })),
    [count, speed, width, height],
  );
  useFrameLoop(
    () => {
      const context = canvas.current?.getContext('2d');
      if (!context) return;
      context.clearRect(0, 0, width, height);
      context.fillStyle = accent;
      context.globalAlpha = 0.7;
      for (const p of particles) {
        p.x = (p.x + p.vx + width) % width;
        p.y = (p.y + p.vy + height) % height;
        context.beginPath();
        context.arc(p.x, p.y, size * s, 0, Math.PI * 2);
        context.fill();
      }
      if (!connect) return;
      context.strokeStyle = accent;
      context.globalAlpha = 0.15;
      const reach = 3000 * s * s;
      for (let i = 0; i < particles.length; i += 1) {
        for (let j = i + 1; j < particles.length; j += 1) {
          const dx = particles[i].x - particles[j].x;
          const dy = particles[i].y - particles[j].y;
          if (dx * dx + dy * dy >= reach) continue;
          context.beginPath();
          context.moveTo(particles[i].x, particles[i].y);
          context.lineTo(particles[j].x, particles[j].y);
          context.stroke();
        }
      }
    },
    reducedMotion,
    [particles, accent, size, connect, s],
  );
  return <canvas ref={canvas} width={width} height={height} className="block" />;
}

const statNames = ['CPU', 'RAM', 'GPU'] as const;

/** Simulated readings: this widget never reads the real machine. */
export function SystemStatsWidget({ config, scale: s, reducedMotion }: WidgetBodyProps) {
  const [values, setValues] = useState([34, 58, 21]);
  useEffect(() => {
    if (reducedMotion) return;
    const timer = setInterval(
      () => setValues((old) => old.map((value) => Math.min(98, Math.max(4, value + (Math.random() * 22 - 11))))),
      900,
    );
    return () => clearInterval(timer);
  }, [reducedMotion]);
  const { accent, foreground } = config.appearance;
  return (
    <div className="flex h-full flex-col justify-center" style={{ padding: 14 * s, gap: 10 * s }}>
      {statNames.map((name, index) => (
        <div key={name}>
          <div className="flex justify-between" style={{ fontSize: 11 * s, marginBottom: 3 * s }}>
            <span style={{ opacity: 0.7 }}>{name}</span>
            <span style={{ opacity: 0.9, fontVariantNumeric: 'tabular-nums' }}>{Math.round(values[index])}%</span>
          </div>
          <div className="overflow-hidden rounded-full" style={{ height: 6 * s, background: withAlpha(foreground, '22') }}>
            <div
              className="h-full rounded-full"
              style={{ width: `${values[index]}%`, background: accent, transition: 'width 0.8s ease' }}
            />
          </div>
        </div>
      ))}
    </div>
  );
}

export function MusicVisualizerWidget({ config, scale: s, reducedMotion }: WidgetBodyProps) {
  const bars = clampSetting(widgetNumberSetting(config.settings, 'bars', 20), 6, 40);
  const [heights, setHeights] = useState(() => Array.from({ length: bars }, () => Math.random()));
  useEffect(() => {
    setHeights(Array.from({ length: bars }, () => Math.random()));
    if (reducedMotion) return;
    const timer = setInterval(() => setHeights(Array.from({ length: bars }, () => Math.random())), 140);
    return () => clearInterval(timer);
  }, [bars, reducedMotion]);
  const { accent, foreground } = config.appearance;
  return (
    <div className="flex h-full items-end justify-center" style={{ padding: 12 * s, gap: 2 * s }}>
      {heights.map((h, index) => (
        <div
          key={index}
          className="flex-1"
          style={{
            height: `${20 + 70 * h}%`,
            background: `linear-gradient(to top, ${accent}, ${foreground})`,
            borderRadius: 2 * s,
            opacity: 0.85,
            transition: reducedMotion ? undefined : 'height 0.13s ease',
          }}
        />
      ))}
    </div>
  );
}

export function DesktopPetWidget({ config, scale: s, reducedMotion }: WidgetBodyProps) {
  const side = 0.7 * Math.min(config.size.width, config.size.height) * s;
  const [blinking, setBlinking] = useState(false);
  useEffect(() => {
    if (reducedMotion) return;
    let reopen: ReturnType<typeof setTimeout> | undefined;
    const timer = setInterval(() => {
      setBlinking(true);
      reopen = setTimeout(() => setBlinking(false), 160);
    }, 2600);
    return () => {
      clearInterval(timer);
      clearTimeout(reopen);
    };
  }, [reducedMotion]);
  const eye = blinking ? 1.5 : 6;
  return (
    <div className="flex h-full items-center justify-center">
      <motion.svg
        width={side}
        height={side}
        viewBox="0 0 100 100"
        animate={reducedMotion ? undefined : { y: [0, -6, 0] }}
        transition={{ duration: 2.2, ease: 'easeInOut', repeat: Infinity }}
      >
        <ellipse cx={50} cy={90} rx={26} ry={5} fill="#000" opacity={0.15} />
        <ellipse cx={50} cy={62} rx={34} ry={30} fill={config.appearance.accent} opacity={0.9} />
        <circle cx={38} cy={55} r={eye} fill="#0b0d12" />
        <circle cx={62} cy={55} r={eye} fill="#0b0d12" />
        {!blinking && (
          <>
            <circle cx={40} cy={53} r={2} fill="#fff" />
            <circle cx={64} cy={53} r={2} fill="#fff" />
          </>
        )}
        <path d="M42 70 Q50 76 58 70" stroke="#0b0d12" strokeWidth={2.5} strokeLinecap="round" fill="none" />
      </motion.svg>
    </div>
  );
}
