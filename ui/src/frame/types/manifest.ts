// The pack manifest as it crosses the command boundary and stands in the built-in
// catalogue: keys camelCase, words as their JSON texts. Optional fields are left
// out rather than written as null, and lists the reader defaults may be missing.

export type Platform = 'windows' | 'linux' | 'macos';
export type ComponentPlatform = Platform | 'shared';

export type ComponentType =
  | 'wallpaper'
  | 'lockScreenWallpaper'
  | 'cursorSet'
  | 'soundScheme'
  | 'iconSet'
  | 'desktopWidget'
  | 'desktopOverlay'
  | 'accentPalette'
  | 'typographyPreset'
  | 'taskbarAppearance'
  | 'startMenuAppearance'
  | 'windowAppearance';

export type ComponentTarget =
  | 'desktop'
  | 'lockScreen'
  | 'systemCursors'
  | 'systemSounds'
  | 'desktopIcons'
  | 'desktopLayer'
  | 'appTheme'
  | 'taskbar'
  | 'startMenu'
  | 'windowFrames';

export type PermissionScope =
  | 'wallpaper'
  | 'lockScreen'
  | 'cursor'
  | 'sound'
  | 'icons'
  | 'widget'
  | 'overlay'
  | 'accent'
  | 'typography'
  | 'taskbar'
  | 'startMenu'
  | 'windowAppearance';

export type CursorRole =
  | 'arrow'
  | 'help'
  | 'appStarting'
  | 'wait'
  | 'crosshair'
  | 'iBeam'
  | 'no'
  | 'sizeNs'
  | 'sizeWe'
  | 'sizeNwse'
  | 'sizeNesw'
  | 'sizeAll'
  | 'upArrow'
  | 'hand';

export type IconSlot =
  | 'thisPc'
  | 'recycleBinEmpty'
  | 'recycleBinFull'
  | 'userFolder'
  | 'network'
  | 'controlPanel'
  | 'folder'
  | 'documents'
  | 'downloads'
  | 'music'
  | 'pictures'
  | 'videos';

export type SoundEvent =
  | 'startup'
  | 'notification'
  | 'error'
  | 'deviceConnect'
  | 'deviceDisconnect'
  | 'emptyRecycleBin'
  | 'menuOpen'
  | 'windowMinimize';

export type FontFamily =
  | 'systemSans'
  | 'systemSerif'
  | 'systemMono'
  | 'geometric'
  | 'humanist'
  | 'condensed'
  | 'rounded'
  | 'slab';

export type ArtworkPatternKind =
  | 'grid'
  | 'rings'
  | 'scanlines'
  | 'topography'
  | 'particles'
  | 'arcs'
  | 'hexes'
  | 'circuit'
  | 'waves'
  | 'stars'
  | 'shelves'
  | 'bloom';

export interface ArtworkStop {
  color: string;
  at: number;
}

export interface ArtworkSpec {
  angle: number;
  stops: ArtworkStop[];
  pattern: ArtworkPatternKind;
  accents: string[];
  intensity: number;
  vignette: number;
  seed: number;
}

export interface AccentPalette {
  primary: string;
  secondary: string;
  background: string;
  surface: string;
  text: string;
  muted: string;
}

export interface TypographyPreset {
  display: FontFamily;
  body: FontFamily;
  mono: FontFamily;
  scale: number;
  letterSpacing: number;
}

export interface CursorBinding {
  role: CursorRole;
  source: string;
}

export interface IconBinding {
  slot: IconSlot;
  source: string;
}

export interface SoundBinding {
  event: SoundEvent;
  source: string;
}

export type WidgetType =
  | 'clock'
  | 'date'
  | 'systemStats'
  | 'musicVisualizer'
  | 'weather'
  | 'notes'
  | 'calendar'
  | 'shortcutPanel'
  | 'decorativeObject'
  | 'particleField'
  | 'desktopPet';

export type WidgetAnchor =
  | 'topLeft'
  | 'topCenter'
  | 'topRight'
  | 'centerLeft'
  | 'center'
  | 'centerRight'
  | 'bottomLeft'
  | 'bottomCenter'
  | 'bottomRight';

export type WidgetAnimation = 'none' | 'float' | 'pulse' | 'drift' | 'orbit' | 'fade' | 'sweep';
export type WidgetInteraction = 'hover' | 'click' | 'drag' | 'edit';
export type WidgetStyle = 'glass' | 'solid' | 'outline' | 'bare';

export interface WidgetAppearance {
  surface: WidgetStyle;
  accent: string;
  background: string;
  foreground: string;
  cornerRadius: number;
  opacity: number;
  font?: FontFamily;
}

export interface WidgetConfig {
  type: WidgetType;
  position: { x: number; y: number; anchor: WidgetAnchor };
  size: { width: number; height: number };
  appearance: WidgetAppearance;
  animation?: WidgetAnimation;
  interactions?: WidgetInteraction[];
  settings?: Record<string, unknown>;
}

export type OverlayKind = 'scanlines' | 'vignette' | 'grain' | 'rain' | 'snow' | 'aurora' | 'grid' | 'bokeh';

export interface OverlayConfig {
  kind: OverlayKind;
  color: string;
  opacity: number;
  speed: number;
  density: number;
}

export interface PackComponent {
  id: string;
  type: ComponentType;
  platform: ComponentPlatform;
  target: ComponentTarget;
  label?: string;
  source?: string;
  artwork?: ArtworkSpec;
  widget?: WidgetConfig;
  overlay?: OverlayConfig;
  palette?: AccentPalette;
  typography?: TypographyPreset;
  sounds?: SoundBinding[];
  icons?: IconBinding[];
  cursors?: CursorBinding[];
  notes?: string;
}

export interface PreviewScene {
  id: string;
  name: string;
  image?: string;
  artwork?: ArtworkSpec;
  description?: string;
}

export type TaskbarPosition = 'bottom' | 'top' | 'left';

export interface TaskbarStyle {
  position: TaskbarPosition;
  height: number;
  opacity: number;
  blur: number;
  cornerRadius: number;
  floating?: boolean;
  background: string;
  foreground: string;
}

export type MockWindowKind = 'explorer' | 'terminal' | 'editor' | 'media' | 'settings' | 'browser';

export interface MockWindow {
  id: string;
  title: string;
  kind: MockWindowKind;
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface MockIcon {
  id: string;
  label: string;
  slot: IconSlot;
}

export interface PreviewLayout {
  icons?: MockIcon[];
  windows?: MockWindow[];
  taskbar: TaskbarStyle;
}

export interface PackAuthor {
  id: string;
  name: string;
  url?: string;
  bio?: string;
}

export interface PackManifest {
  schemaVersion: number;
  id: string;
  name: string;
  version: string;
  description: string;
  author: PackAuthor;
  license: string;
  supportedPlatforms: Platform[];
  tags?: string[];
  minimumAppVersion: string;
  thumbnail?: string;
  artwork?: ArtworkSpec;
  previewScenes?: PreviewScene[];
  previewLayout?: PreviewLayout;
  permissions?: PermissionScope[];
  components?: PackComponent[];
}
