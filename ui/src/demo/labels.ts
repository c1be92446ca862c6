// Fixed words of the browser demo: how far each kind of component goes in a
// browser, the kinds' display labels, and the colours of a pack without any.

import type { AccentPalette, ComponentSupport, ComponentType } from '../frame/types';

const appliedInPreview: ReadonlySet<ComponentType> = new Set<ComponentType>([
  'wallpaper',
  'accentPalette',
  'cursorSet',
  'soundScheme',
  'iconSet',
  'desktopWidget',
  'desktopOverlay',
  'typographyPreset',
]);

export function demoSupportFor(type: ComponentType): ComponentSupport {
  return appliedInPreview.has(type) ? 'appOwned' : 'previewOnly';
}

export const demoComponentTypeLabels: Record<ComponentType, string> = {
  wallpaper: 'Desktop wallpaper',
  lockScreenWallpaper: 'Lock screen wallpaper',
  cursorSet: 'Cursor set',
  soundScheme: 'Sound scheme',
  iconSet: 'Icon set',
  desktopWidget: 'Desktop widget',
  desktopOverlay: 'Desktop overlay',
  accentPalette: 'Accent palette',
  typographyPreset: 'Typography preset',
  taskbarAppearance: 'Taskbar appearance',
  startMenuAppearance: 'Start menu appearance',
  windowAppearance: 'Window appearance',
};

export const defaultPalette: AccentPalette = {
  primary: '#8B5CF6',
  secondary: '#22D3EE',
  background: '#0A0B0F',
  surface: '#15171F',
  text: '#F4F5F8',
  muted: '#8A8FA3',
};
