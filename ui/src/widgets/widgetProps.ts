import type { WidgetConfig } from '../frame/types';

/** What every widget body receives from `WidgetRenderer`. */
export interface WidgetBodyProps {
  config: WidgetConfig;
  scale: number;
  interactive: boolean;
  reducedMotion: boolean;
}
