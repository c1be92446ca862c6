import { fontStackFor } from '../frame/theme';
import type { WidgetConfig } from '../frame/types';
import { withAlpha } from '../preview/sceneGeometry';

export interface WidgetRendererProps {
  config: WidgetConfig;
  scale: number;
  interactive?: boolean;
  reducedMotion?: boolean;
}

const typeNames: Record<string, string> = {
  clock: 'Clock',
  date: 'Date',
  systemStats: 'System stats',
  musicVisualizer: 'Music visualizer',
  weather: 'Weather',
  notes: 'Notes',
  calendar: 'Calendar',
  shortcutPanel: 'Shortcuts',
  decorativeObject: 'Decoration',
  particleField: 'Particle field',
  desktopPet: 'Desktop pet',
};

/**
 * One desktop widget at its reference size times `scale`, in the pack's
 * surface colours. The widget bodies themselves are drawn by the widget
 * renderers; until then this box shows which widget stands where.
 */
export function WidgetRenderer({ config, scale }: WidgetRendererProps) {
  const { appearance } = config;
  return (
    <div
      className="flex items-center justify-center overflow-hidden border text-center font-medium"
      style={{
        width: config.size.width * scale,
        height: config.size.height * scale,
        borderRadius: appearance.cornerRadius,
        color: appearance.foreground,
        background: appearance.surface === 'bare' ? 'transparent' : withAlpha(appearance.background, 'b3'),
        borderColor: appearance.surface === 'bare' ? 'transparent' : withAlpha(appearance.accent, '55'),
        backdropFilter: appearance.surface === 'glass' ? 'blur(12px)' : undefined,
        opacity: appearance.opacity,
        fontFamily: fontStackFor(appearance.font),
        fontSize: Math.max(9, 22 * scale),
      }}
    >
      {typeNames[config.type] ?? 'Widget'}
    </div>
  );
}
