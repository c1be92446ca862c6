// The demo's pack preview: what the simulated desktop draws, built from the
// manifest alone. File paths exist only for packs whose files ship with the page.

import type {
  AccentPalette,
  ArtworkSpec,
  PackManifest,
  PackPreview,
  PreviewCursor,
  PreviewIcon,
  PreviewLayout,
  PreviewOverlay,
  PreviewSound,
  PreviewWidget,
  TypographyPreset,
} from '../frame/types';
import { bySupport, componentTitle, demoComponentChanges } from './changes';
import { defaultPalette } from './labels';
import { demoPackAssetUrl, packCoverArtwork } from './summary';

function defaultLayout(palette: AccentPalette): PreviewLayout {
  return {
    icons: [
      { id: 'this-pc', label: 'This PC', slot: 'thisPc' },
      { id: 'documents', label: 'Documents', slot: 'documents' },
      { id: 'pictures', label: 'Pictures', slot: 'pictures' },
      { id: 'recycle-bin', label: 'Recycle Bin', slot: 'recycleBinEmpty' },
    ],
    windows: [{ id: 'explorer', title: 'Documents', kind: 'explorer', x: 0.26, y: 0.2, width: 0.44, height: 0.46 }],
    taskbar: {
      position: 'bottom',
      height: 48,
      opacity: 0.82,
      blur: 20,
      cornerRadius: 12,
      floating: false,
      background: palette.background,
      foreground: palette.text,
    },
  };
}

function packFile(packId: string, source: string) {
  const path = demoPackAssetUrl(packId, source) ?? null;
  return { path, available: path !== null };
}

export function demoBuildPreview(manifest: PackManifest): PackPreview {
  let wallpaper: ArtworkSpec | null = null;
  let wallpaperImage: string | null = null;
  let lockScreen: ArtworkSpec | null = null;
  let palette: AccentPalette | null = null;
  let typography: TypographyPreset | null = null;
  const widgets: PreviewWidget[] = [];
  const overlays: PreviewOverlay[] = [];
  const sounds: PreviewSound[] = [];
  const cursors: PreviewCursor[] = [];
  const icons: PreviewIcon[] = [];

  for (const component of manifest.components ?? []) {
    switch (component.type) {
      case 'wallpaper':
        if (!wallpaper && component.artwork) {
          wallpaper = component.artwork;
          wallpaperImage = demoPackAssetUrl(manifest.id, component.source) ?? null;
        }
        break;
      case 'lockScreenWallpaper':
        lockScreen = component.artwork ?? null;
        break;
      case 'desktopWidget':
        if (component.widget) {
          widgets.push({
            componentId: component.id,
            title: componentTitle(component),
            config: component.widget,
            implemented: true,
            note: null,
          });
        }
        break;
      case 'desktopOverlay':
        if (component.overlay) {
          overlays.push({ componentId: component.id, title: componentTitle(component), config: component.overlay });
        }
        break;
      case 'accentPalette':
        palette = component.palette ?? null;
        break;
      case 'typographyPreset':
        typography = component.typography ?? null;
        break;
      case 'soundScheme':
        for (const sound of component.sounds ?? []) {
          sounds.push({ event: sound.event, label: sound.event, ...packFile(manifest.id, sound.source) });
        }
        break;
      case 'cursorSet':
        for (const cursor of component.cursors ?? []) {
          cursors.push({ role: cursor.role, label: cursor.role, ...packFile(manifest.id, cursor.source) });
        }
        break;
      case 'iconSet':
        for (const icon of component.icons ?? []) {
          icons.push({ slot: icon.slot, label: icon.slot, ...packFile(manifest.id, icon.source) });
        }
        break;
      default:
        palette ??= component.palette ?? null;
    }
  }

  return {
    packId: manifest.id,
    packName: manifest.name,
    scenes: manifest.previewScenes ?? [],
    layout: manifest.previewLayout ?? defaultLayout(palette ?? defaultPalette),
    wallpaper: wallpaper ?? packCoverArtwork(manifest),
    wallpaperImage,
    lockScreen,
    widgets,
    overlays,
    palette,
    typography,
    sounds,
    cursors,
    icons,
    changes: demoComponentChanges(
      manifest,
      bySupport(
        'Shown in this preview. Applying it to your PC needs the Tamber desktop app.',
        'Reflected in this preview. Download Tamber to apply it to your PC.',
      ),
    ),
    simulationNotice: 'This is a live preview in your browser. Download Tamber to apply any of it to your real PC.',
  };
}
