// Display names of the few enumerations that pages show as words.

import type { ComponentSupport, Platform } from './types';

export const platformLabels: Record<Platform, string> = {
  windows: 'Windows',
  linux: 'Linux',
  macos: 'macOS',
};

export const categoryLabels: Record<string, string> = {
  minimal: 'Minimal',
  gaming: 'Gaming',
  developer: 'Developer',
  sciFi: 'Sci-fi',
  cozy: 'Cozy',
  dark: 'Dark',
  retro: 'Retro',
  interactive: 'Interactive',
};

export const supportLabels: Record<ComponentSupport, string> = {
  systemApply: 'Applied to your PC',
  appOwned: 'In Tamber',
  previewOnly: 'Preview only',
  unavailable: 'Not available',
};

const lookUp = (table: Record<string, string>, key: string) => (Object.hasOwn(table, key) ? table[key] : undefined);

export function platformLabelFor(platform: string): string {
  return lookUp(platformLabels, platform) ?? platform;
}

export function categoryLabelFor(category: string): string {
  return lookUp(categoryLabels, category) ?? category.charAt(0).toUpperCase() + category.slice(1);
}

export function supportLabelFor(support: string): string {
  return lookUp(supportLabels, support) ?? support;
}
