import { motion } from 'framer-motion';
import type { ComponentType } from 'react';
import type { WidgetConfig } from '../frame/types';
import {
  DecorativeObjectWidget,
  DesktopPetWidget,
  MusicVisualizerWidget,
  ParticleFieldWidget,
  SystemStatsWidget,
} from './AnimatedWidgets';
import {
  CalendarWidget,
  ClockWidget,
  DateWidget,
  NotesWidget,
  ShortcutPanelWidget,
  WeatherWidget,
} from './TextWidgets';
import { widgetAnimations, widgetSurfaceStyle } from './widgetDrawing';
import type { WidgetBodyProps } from './widgetProps';

export interface WidgetRendererProps {
  config: WidgetConfig;
  scale: number;
  interactive?: boolean;
  reducedMotion?: boolean;
}

const widgetBodies: Record<string, ComponentType<WidgetBodyProps>> = {
  clock: ClockWidget,
  date: DateWidget,
  systemStats: SystemStatsWidget,
  musicVisualizer: MusicVisualizerWidget,
  weather: WeatherWidget,
  notes: NotesWidget,
  calendar: CalendarWidget,
  shortcutPanel: ShortcutPanelWidget,
  decorativeObject: DecorativeObjectWidget,
  particleField: ParticleFieldWidget,
  desktopPet: DesktopPetWidget,
};

/** Chooses the body by type; an unknown type shows the clock. */
export function WidgetContent(props: WidgetBodyProps) {
  const Body = Object.hasOwn(widgetBodies, props.config.type) ? widgetBodies[props.config.type] : ClockWidget;
  return <Body {...props} />;
}

/**
 * One desktop widget at its reference size (pixels of a 1920-wide screen)
 * times `scale`, in its surface and animation. The caller places it.
 */
export function WidgetRenderer({ config, scale, interactive = false, reducedMotion = false }: WidgetRendererProps) {
  const animation = config.animation ?? 'none';
  const motionSpec = reducedMotion || !Object.hasOwn(widgetAnimations, animation) ? null : widgetAnimations[animation];
  return (
    <motion.div
      data-testid="widget"
      data-widget-type={config.type}
      className="overflow-hidden"
      style={{
        ...widgetSurfaceStyle(config.appearance),
        width: config.size.width * scale,
        height: config.size.height * scale,
        cursor: interactive ? 'default' : undefined,
      }}
      animate={motionSpec?.animate}
      transition={motionSpec ? { duration: motionSpec.duration, ease: motionSpec.ease, repeat: Infinity } : undefined}
    >
      <WidgetContent config={config} scale={scale} interactive={interactive} reducedMotion={reducedMotion} />
    </motion.div>
  );
}
