// How settings and a pack's colours reach the look: custom properties and one
// class on the document's root element, and the font stacks of typography presets.

import type { AccentPalette, AppSettings, FontFamily } from './types';

export interface AppliedTheme {
  palette?: AccentPalette;
}

export const typographyFontStacks: Record<FontFamily, string> = {
  systemSans: 'Inter, system-ui, "Segoe UI", sans-serif',
  systemSerif: 'Georgia, "Times New Roman", serif',
  systemMono: '"JetBrains Mono", ui-monospace, monospace',
  geometric: 'Inter, "Century Gothic", sans-serif',
  humanist: '"Segoe UI", "Optima", sans-serif',
  condensed: '"Arial Narrow", "Roboto Condensed", sans-serif',
  rounded: '"Nunito", "Segoe UI", sans-serif',
  slab: '"Roboto Slab", Georgia, serif',
};

export function fontStackFor(name: string | null | undefined): string {
  return name && Object.hasOwn(typographyFontStacks, name)
    ? typographyFontStacks[name as FontFamily]
    : typographyFontStacks.systemSans;
}

export function applySettingsToDocument(settings: Pick<AppSettings, 'uiScale' | 'reducedMotion'>): void {
  const root = document.documentElement;
  root.style.setProperty('--ui-scale', String(settings.uiScale));
  root.classList.toggle('reduce-motion', settings.reducedMotion);
}

const appColourProperties = [
  '--app-accent',
  '--app-accent-soft',
  '--app-accent-strong',
  '--app-surface',
  '--app-background',
  '--app-text',
  '--app-muted',
] as const;

/** Without permission or a palette the stylesheet's defaults apply again. */
export function applyPackAccent(theme: AppliedTheme, allowed: boolean): void {
  const style = document.documentElement.style;
  if (!allowed || !theme.palette) {
    for (const property of appColourProperties) style.removeProperty(property);
    return;
  }
  style.setProperty('--app-accent', theme.palette.primary);
  style.setProperty('--app-accent-soft', theme.palette.secondary);
  style.setProperty('--app-accent-strong', theme.palette.primary);
}
