// The little state more than one page needs: start-up, the last bootstrap
// answer, the settings in force, and the visible toasts. Pages read one field
// per selector and call the actions; only the store calls app_bootstrap and
// settings_save.

import { create } from 'zustand';
import { commandApi } from './commands';
import { errorMessage } from './errors';
import { applyPackAccent, applySettingsToDocument, type AppliedTheme } from './theme';
import type { AppBootstrap, AppSettings } from './types';

export type ToastTone = 'info' | 'success' | 'warning' | 'danger';

export interface Toast {
  id: string;
  tone: ToastTone;
  title: string;
  description?: string;
  hint?: string | null;
}

export type ToastFields = Omit<Toast, 'id'>;

export interface AppStore {
  ready: boolean;
  bootstrap?: AppBootstrap;
  settings?: AppSettings;
  appliedTheme: AppliedTheme;
  toasts: Toast[];
  /** Runs the start-up call; never rejects, and sets `ready` either way. */
  init: () => Promise<void>;
  refreshBootstrap: () => Promise<void>;
  /** Keeps what the backend answers, not what was sent: it fills defaults and clamps. */
  saveSettings: (settings: AppSettings) => Promise<void>;
  setAppliedTheme: (theme: AppliedTheme) => void;
  /** Raises a toast and returns its id; all but danger toasts leave after five seconds. */
  toast: (fields: ToastFields) => string;
  dismissToast: (id: string) => void;
}

const toastLifetimeMs = 5000;

// Shared by the whole page, so ids are never reused, also after dismissal.
let toastCounter = 0;

export const useAppStore = create<AppStore>()((set, get) => ({
  ready: false,
  bootstrap: undefined,
  settings: undefined,
  appliedTheme: {},
  toasts: [],

  init: async () => {
    try {
      const bootstrap = await commandApi.bootstrap();
      set({ bootstrap, settings: bootstrap.settings, ready: true });
      applySettingsToDocument(bootstrap.settings);
    } catch (error) {
      set({ ready: true });
      get().toast({ tone: 'danger', title: 'Tamber could not finish starting up', description: errorMessage(error) });
    }
  },

  refreshBootstrap: async () => {
    const bootstrap = await commandApi.bootstrap();
    set({ bootstrap, settings: bootstrap.settings });
    applySettingsToDocument(bootstrap.settings);
  },

  saveSettings: async (settings) => {
    const saved = await commandApi.settings.save(settings);
    set({ settings: saved });
    applySettingsToDocument(saved);
    await get().refreshBootstrap();
  },

  setAppliedTheme: (theme) => {
    set({ appliedTheme: theme });
    applyPackAccent(theme, get().settings?.packAccentInApp ?? true);
  },

  toast: (fields) => {
    toastCounter += 1;
    const id = `toast-${toastCounter}`;
    set((state) => ({ toasts: [...state.toasts, { ...fields, id }] }));
    if (fields.tone !== 'danger') setTimeout(() => get().dismissToast(id), toastLifetimeMs);
    return id;
  },

  dismissToast: (id) => {
    if (!get().toasts.some((toast) => toast.id === id)) return;
    set((state) => ({ toasts: state.toasts.filter((toast) => toast.id !== id) }));
  },
}));
