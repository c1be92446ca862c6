// Reading a widget's free-form settings: a value of the wrong JSON type counts
// as absent, so a pack can never break a widget with a stray string.

type Settings = Record<string, unknown> | undefined;

function settingsObject(settings: unknown): Record<string, unknown> {
  return settings && typeof settings === 'object' && !Array.isArray(settings)
    ? (settings as Record<string, unknown>)
    : {};
}

export function widgetNumberSetting(settings: Settings, key: string, fallback: number): number {
  const value = settingsObject(settings)[key];
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

export function widgetStringSetting(settings: Settings, key: string, fallback: string): string {
  const value = settingsObject(settings)[key];
  return typeof value === 'string' ? value : fallback;
}

export function widgetBoolSetting(settings: Settings, key: string, fallback: boolean): boolean {
  const value = settingsObject(settings)[key];
  return typeof value === 'boolean' ? value : fallback;
}

export function widgetListSetting(settings: Settings, key: string): string[] {
  const value = settingsObject(settings)[key];
  return Array.isArray(value) ? value.map((item) => (typeof item === 'string' ? item : JSON.stringify(item))) : [];
}

export function clampSetting(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, Math.round(value)));
}
