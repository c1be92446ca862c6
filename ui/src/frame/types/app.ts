// Answers of the start-up, settings and maintenance commands, and the failure
// object every command may reject with.

import type { ComponentSupport } from './catalog';
import type { ComponentType, Platform } from './manifest';

/** A command failure as the backend sends it; pages show message and hint, never branch on code. */
export interface AppErrorPayload {
  code: string;
  message: string;
  hint: string | null;
}

export type AppTheme = 'midnight' | 'carbon' | 'system';

export interface AppSettings {
  launchOnStartup: boolean;
  automaticUpdates: boolean;
  confirmBeforeApplying: boolean;
  theme: AppTheme;
  uiScale: number;
  reducedMotion: boolean;
  packAccentInApp: boolean;
  downloadDirectory?: string | null;
  packStorageDirectory?: string | null;
  sandboxMode: boolean;
  allowSystemChanges: boolean;
  automaticSnapshots: boolean;
  rollbackOnFailure: boolean;
  snapshotLimit: number;
  defaultSort: string;
  verboseLogging: boolean;
}

export interface EnvironmentInfo {
  platform: Platform;
  label: string;
  available: boolean;
  notes: string[];
  displayWidth: number;
  displayHeight: number;
}

export interface CapabilityEntry {
  componentType: ComponentType;
  label: string;
  support: ComponentSupport;
  explanation: string;
}

export interface StorageInfo {
  packsBytes: number;
  snapshotsBytes: number;
  cacheBytes: number;
  logsBytes: number;
  totalDisplay: string;
  packsDisplay: string;
  snapshotsDisplay: string;
  cacheDisplay: string;
  logsDisplay: string;
}

export interface AppBootstrap {
  appVersion: string;
  platform: Platform;
  environment: EnvironmentInfo;
  capabilityMatrix: CapabilityEntry[];
  settings: AppSettings;
  sandboxed: boolean;
  modeNotice: string;
  storage: StorageInfo;
}

export type LogLevel = 'debug' | 'info' | 'warn' | 'error';

export interface LogEntry {
  at: string;
  level: LogLevel;
  scope: string;
  message: string;
  detail?: string;
}

export type AppDirectoryKey = 'root' | 'packs' | 'created' | 'snapshots' | 'library' | 'downloads' | 'logs';

export interface AppDirectory {
  key: AppDirectoryKey;
  label: string;
  description: string;
}
