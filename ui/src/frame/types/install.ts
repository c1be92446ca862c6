// Answers of the install, installed-state, snapshot and desktop-layer commands,
// and the payload of the "install://progress" event.

import type { ComponentChange, ComponentSupport, PackSummary } from './catalog';
import type { ComponentTarget, ComponentType, OverlayConfig, Platform, WidgetConfig } from './manifest';

export type InstallPhase =
  | 'idle'
  | 'validating'
  | 'checkingCompatibility'
  | 'preparingSnapshot'
  | 'applying'
  | 'completed'
  | 'failed'
  | 'rollingBack'
  | 'restored';

export interface InstallProgress {
  packId: string;
  phase: InstallPhase;
  current: number;
  total: number;
  message: string;
  operationTitle?: string | null;
}

export type InstallAction =
  | 'setWallpaper'
  | 'stageCursorSet'
  | 'stageSoundScheme'
  | 'stageIconSet'
  | 'activateWidget'
  | 'activateOverlay'
  | 'applyAppTheme'
  | 'applySystemAccent'
  | 'applySystemCursors'
  | 'applySystemSounds'
  | 'applySystemIcons'
  | 'recordOnly';

export interface PlannedOperation {
  id: string;
  componentId: string;
  componentType: ComponentType;
  target: ComponentTarget;
  action: InstallAction;
  support: ComponentSupport;
  title: string;
  detail: string;
  reversible: boolean;
  assetName: string | null;
  assetSize: string | null;
}

export interface SkippedComponent {
  componentId: string;
  componentType: ComponentType;
  reason: string;
  support: ComponentSupport;
}

export interface InstallPlan {
  packId: string;
  packName: string;
  packVersion: string;
  platform: Platform;
  sandboxed: boolean;
  touchesSystem: boolean;
  effectiveCount: number;
  operations: PlannedOperation[];
  skipped: SkippedComponent[];
}

export type IssueSeverity = 'blocking' | 'limitation' | 'note';

export interface CompatibilityIssue {
  severity: IssueSeverity;
  title: string;
  detail: string;
}

export interface CompatibilityReport {
  packId: string;
  packName: string;
  platform: Platform;
  platformLabel: string;
  compatible: boolean;
  summary: string;
  issues: CompatibilityIssue[];
  components: ComponentChange[];
  applicableCount: number;
  previewOnlyCount: number;
  skippedCount: number;
  sandboxed: boolean;
  modeNotice: string;
}

export type OperationStatus = 'applied' | 'recorded' | 'failed' | 'reverted';

export interface OperationRecord {
  operationId: string;
  componentId: string;
  title: string;
  action: InstallAction;
  status: OperationStatus;
  startedAt: string;
  finishedAt: string;
  message: string;
}

export interface InstallOutcome {
  packId: string;
  packName: string;
  phase: InstallPhase;
  success: boolean;
  sandboxed: boolean;
  snapshotId: string | null;
  operations: OperationRecord[];
  durationMs: number;
  message: string;
  log: string[];
}

export type RestoreStatus = 'notRestored' | 'restored' | 'partiallyRestored' | 'failed';
export type SnapshotStatus = 'complete' | 'damaged';

export interface RestoreOutcome {
  snapshotId: string;
  status: RestoreStatus;
  restored: string[];
  failed: string[];
  message: string;
}

export interface SnapshotSummary {
  id: string;
  createdAt: string;
  packId: string;
  packName: string;
  packVersion: string;
  label: string;
  sandboxed: boolean;
  components: string[];
  items: string[];
  log: string[];
  status: SnapshotStatus;
  restoreStatus: RestoreStatus;
  restoredAt: string | null;
  sizeBytes: number;
  sizeDisplay: string;
}

export interface RestorePlan {
  snapshotId: string;
  packName: string;
  steps: string[];
  status: SnapshotStatus;
  unavailable: string[];
}

export interface HistoryEntry {
  id: string;
  packId: string;
  packName: string;
  packVersion: string;
  startedAt: string;
  finishedAt: string;
  durationMs: number;
  result: string;
  snapshotId: string | null;
  sandboxed: boolean;
  message: string;
  operations: OperationRecord[];
  log: string[];
}

export interface StagedEntry {
  packId: string;
  packName: string;
  kind: 'cursors' | 'sounds' | 'icons';
  items: string[];
  sandboxed: boolean;
  stagedAt: string;
}

export interface StagedLibrary {
  entries: StagedEntry[];
}

export interface DesktopLayerStatus {
  visible: boolean;
  widgetCount: number;
  overlayCount: number;
  unsupportedWidgets: string[];
  available: boolean;
  notice: string;
}

export interface ActiveWidget {
  componentId: string;
  title: string;
  config: WidgetConfig;
}

export interface ActiveOverlay {
  componentId: string;
  title: string;
  config: OverlayConfig;
}

export interface DesktopLayerState {
  packId: string | null;
  widgets: ActiveWidget[];
  overlays: ActiveOverlay[];
}

export interface InstalledState {
  pack: PackSummary | null;
  installedAt: string | null;
  packVersion: string | null;
  snapshot: SnapshotSummary | null;
  components: string[];
  sandboxed: boolean;
  desktopLayer: DesktopLayerStatus;
  stagedLibrary: StagedLibrary;
  history: HistoryEntry[];
  modeNotice: string;
}
