import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../test/fakeBridge';
import type { AppBootstrap, AppSettings } from './types';

// A fresh store per test: the toast counter is shared by the whole page.
async function freshStore() {
  vi.resetModules();
  return (await import('./store')).useAppStore;
}

const settings = { uiScale: 1.2, reducedMotion: true, packAccentInApp: true } as AppSettings;
const bootstrapAnswer = { appVersion: '1.0.1', sandboxed: true, modeNotice: 'Safe.', settings } as AppBootstrap;

afterEach(() => {
  vi.useRealTimers();
  document.documentElement.removeAttribute('style');
  document.documentElement.className = '';
});

describe('toasts', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  it('numbers toasts from toast-1 and never reuses an id', async () => {
    const store = await freshStore();
    const first = store.getState().toast({ tone: 'info', title: 'One' });
    store.getState().dismissToast(first);
    const second = store.getState().toast({ tone: 'info', title: 'Two' });
    expect([first, second]).toEqual(['toast-1', 'toast-2']);
  });

  it('lets all but danger toasts leave after five seconds', async () => {
    const store = await freshStore();
    const { toast } = store.getState();
    toast({ tone: 'success', title: 'A' });
    toast({ tone: 'danger', title: 'Broken', description: 'It broke.', hint: 'Try again.' });
    toast({ tone: 'success', title: 'B' });
    toast({ tone: 'warning', title: 'C' });
    vi.advanceTimersByTime(4999);
    expect(store.getState().toasts).toHaveLength(4);
    vi.advanceTimersByTime(1);
    expect(store.getState().toasts).toEqual([
      { id: 'toast-2', tone: 'danger', title: 'Broken', description: 'It broke.', hint: 'Try again.' },
    ]);
    vi.advanceTimersByTime(60_000);
    expect(store.getState().toasts).toHaveLength(1);
  });

  it('ignores a dismissal of an id that is not there, also when the timer fires late', async () => {
    const store = await freshStore();
    const id = store.getState().toast({ tone: 'info', title: 'Gone soon' });
    store.getState().dismissToast(id);
    const before = store.getState().toasts;
    store.getState().dismissToast('toast-99');
    vi.advanceTimersByTime(5000);
    expect(store.getState().toasts).toBe(before);
  });
});

describe('start-up', () => {
  it('stores the bootstrap and its settings, and applies them to the document', async () => {
    const fake = installFakeBridge(() => bootstrapAnswer);
    const store = await freshStore();
    await store.getState().init();
    const state = store.getState();
    expect(fake.calls).toEqual([{ command: 'app_bootstrap', args: {} }]);
    expect(state.ready).toBe(true);
    expect(state.bootstrap).toBe(bootstrapAnswer);
    expect(state.settings).toBe(settings);
    expect(document.documentElement.style.getPropertyValue('--ui-scale')).toBe('1.2');
    expect(document.documentElement.classList.contains('reduce-motion')).toBe(true);
  });

  it('is ready with one danger toast and no bootstrap when app_bootstrap fails', async () => {
    installFakeBridge(() => {
      throw { code: 'internal', message: 'The database is locked.', hint: 'Close other copies.' };
    });
    const store = await freshStore();
    await expect(store.getState().init()).resolves.toBeUndefined();
    const state = store.getState();
    expect(state.ready).toBe(true);
    expect(state.bootstrap).toBeUndefined();
    expect(state.toasts).toEqual([
      {
        id: 'toast-1',
        tone: 'danger',
        title: 'Tamber could not finish starting up',
        description: 'The database is locked.',
      },
    ]);
  });
});

describe('saving settings', () => {
  it('keeps what the backend answers, then refreshes the bootstrap', async () => {
    const clamped = { ...settings, uiScale: 1.4, reducedMotion: false };
    const refreshed = { ...bootstrapAnswer, settings: clamped, sandboxed: false };
    const fake = installFakeBridge((command) => (command === 'settings_save' ? clamped : refreshed));
    const store = await freshStore();
    await store.getState().saveSettings({ ...settings, uiScale: 3 });
    expect(fake.calls.map((call) => call.command)).toEqual(['settings_save', 'app_bootstrap']);
    expect(fake.calls[0].args).toEqual({ settings: { ...settings, uiScale: 3 } });
    expect(store.getState().settings).toEqual(clamped);
    expect(store.getState().bootstrap).toBe(refreshed);
    expect(document.documentElement.style.getPropertyValue('--ui-scale')).toBe('1.4');
    expect(document.documentElement.classList.contains('reduce-motion')).toBe(false);
  });

  it('holds the saved settings when only the refresh fails, and rejects to the caller', async () => {
    const failure = { code: 'database', message: 'The local application database could not be updated.', hint: null };
    installFakeBridge((command) => {
      if (command === 'settings_save') return settings;
      throw failure;
    });
    const store = await freshStore();
    await expect(store.getState().saveSettings(settings)).rejects.toBe(failure);
    expect(store.getState().settings).toBe(settings);
    expect(store.getState().toasts).toEqual([]);
  });

  it('leaves the store as it was when the save fails', async () => {
    installFakeBridge(() => {
      throw 'invalid args `settings` for command `settings_save`';
    });
    const store = await freshStore();
    await expect(store.getState().saveSettings(settings)).rejects.toMatch(/invalid args/);
    expect(store.getState().settings).toBeUndefined();
  });
});

describe('applied pack theme', () => {
  const palette = {
    primary: '#22d3ee',
    secondary: '#a78bfa',
    background: '#000000',
    surface: '#111111',
    text: '#ffffff',
    muted: '#888888',
  };

  it('recolours the accent unless the settings forbid it', async () => {
    const store = await freshStore();
    store.getState().setAppliedTheme({ palette });
    const style = document.documentElement.style;
    expect(style.getPropertyValue('--app-accent')).toBe('#22d3ee');
    expect(style.getPropertyValue('--app-accent-strong')).toBe('#22d3ee');
    expect(style.getPropertyValue('--app-accent-soft')).toBe('#a78bfa');

    store.setState({ settings: { ...settings, packAccentInApp: false } });
    store.getState().setAppliedTheme({ palette });
    expect(style.getPropertyValue('--app-accent')).toBe('');
    expect(store.getState().appliedTheme).toEqual({ palette });
  });
});
