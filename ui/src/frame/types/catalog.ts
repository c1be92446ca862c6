// Answers of the catalogue, preview and validation commands. Optional values
// arrive as null here: the backend writes every key of these records.

import type {
  AccentPalette,
  ArtworkSpec,
  ComponentTarget,
  ComponentType,
  CursorRole,
  IconSlot,
  OverlayConfig,
  PackManifest,
  Platform,
  PreviewLayout,
  PreviewScene,
  SoundEvent,
  TypographyPreset,
  WidgetConfig,
} from './manifest';

export type PackOrigin = 'bundled' | 'imported' | 'created';
export type ValidationState = 'valid' | 'validWithWarnings' | 'invalid' | 'unknown';
export type ComponentSupport = 'systemApply' | 'appOwned' | 'previewOnly' | 'unavailable';
export type SortKey = 'trending' | 'newest' | 'name' | 'highestRated' | 'mostDownloaded';

export interface CreatorSummary {
  id: string;
  name: string;
  bio: string | null;
  url: string | null;
  joinedAt: string;
  packCount: number;
}

export interface PackSummary {
  id: string;
  name: string;
  version: string;
  description: string;
  origin: PackOrigin;
  creator: CreatorSummary;
  tags: string[];
  categories: string[];
  platforms: Platform[];
  interactive: boolean;
  ratingAverage: number;
  ratingCount: number;
  downloadCount: number;
  featured: boolean;
  staffPick: boolean;
  publishedAt: string;
  updatedAt: string;
  sizeBytes: number;
  sizeDisplay: string;
  tagline: string | null;
  artwork: ArtworkSpec | null;
  imagePath: string | null;
  favorite: boolean;
  installed: boolean;
  validationState: ValidationState;
  compatible: boolean;
}

export interface DiscoverSection {
  id: string;
  title: string;
  subtitle: string;
  packs: PackSummary[];
}

export interface DiscoverFeed {
  featured: PackSummary | null;
  sections: DiscoverSection[];
  totalPacks: number;
}

/** Every key may be left out; the backend applies its default. */
export interface CatalogQuery {
  search?: string | null;
  categories?: string[];
  tags?: string[];
  platforms?: Platform[];
  interactiveOnly?: boolean;
  sort?: string | null;
  origins?: PackOrigin[];
  onlyFavorites?: boolean;
  onlyInstalled?: boolean;
  limit?: number | null;
}

export interface ComponentChange {
  componentId: string;
  componentType: ComponentType;
  label: string;
  target: ComponentTarget;
  support: ComponentSupport;
  explanation: string;
  interactive: boolean;
}

export interface PackPermission {
  id: string;
  label: string;
  explanation: string;
}

export interface VersionEntry {
  version: string;
  date: string;
  notes: string;
}

export interface PackDetail {
  summary: PackSummary;
  manifest: PackManifest;
  changes: ComponentChange[];
  permissions: PackPermission[];
  versionHistory: VersionEntry[];
  screenshots: ArtworkSpec[];
  related: PackSummary[];
  creatorPackCount: number;
}

export interface PreviewWidget {
  componentId: string;
  title: string;
  config: WidgetConfig;
  implemented: boolean;
  note: string | null;
}

export interface PreviewOverlay {
  componentId: string;
  title: string;
  config: OverlayConfig;
}

export interface PreviewSound {
  event: SoundEvent;
  label: string;
  path: string | null;
  available: boolean;
}

export interface PreviewCursor {
  role: CursorRole;
  label: string;
  path: string | null;
  available: boolean;
}

export interface PreviewIcon {
  slot: IconSlot;
  label: string;
  path: string | null;
  available: boolean;
}

export interface PackPreview {
  packId: string;
  packName: string;
  scenes: PreviewScene[];
  layout: PreviewLayout;
  wallpaper: ArtworkSpec | null;
  wallpaperImage: string | null;
  lockScreen: ArtworkSpec | null;
  widgets: PreviewWidget[];
  overlays: PreviewOverlay[];
  /** Never null from the backend; the browser demo leaves it out for a pack without colours. */
  palette: AccentPalette | null;
  typography: TypographyPreset | null;
  sounds: PreviewSound[];
  cursors: PreviewCursor[];
  icons: PreviewIcon[];
  changes: ComponentChange[];
  simulationNotice: string;
}

export interface ValidationIssue {
  field: string;
  code: string;
  message: string;
  hint?: string | null;
}

export interface ValidationReport {
  valid: boolean;
  errors: ValidationIssue[];
  warnings: ValidationIssue[];
  applicableComponents: string[];
  previewOnlyComponents: string[];
  checkedAt: string;
}
