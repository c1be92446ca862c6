import {
  CirclePlay,
  FileText,
  Folder,
  Globe,
  Image,
  Monitor,
  Settings,
  Terminal,
  Trash2,
  Wifi,
  type LucideIcon,
} from 'lucide-react';
import type { IconSlot, MockIcon, MockWindowKind } from '../frame/types';

/** The "before" desktop: what a fresh Windows desktop shows. */
export const defaultDesktopIcons: MockIcon[] = [
  { id: 'b1', label: 'This PC', slot: 'thisPc' },
  { id: 'b2', label: 'Recycle Bin', slot: 'recycleBinEmpty' },
];

/** The picture of an icon slot when the pack brings no image for it. */
export const desktopIconGlyphs: Record<IconSlot, LucideIcon> = {
  thisPc: Monitor,
  recycleBinEmpty: Trash2,
  recycleBinFull: Trash2,
  userFolder: Folder,
  folder: Folder,
  downloads: Folder,
  network: Wifi,
  controlPanel: Settings,
  documents: FileText,
  music: CirclePlay,
  videos: CirclePlay,
  pictures: Image,
};

export const windowKindIcons: Record<MockWindowKind, LucideIcon> = {
  explorer: Folder,
  terminal: Terminal,
  editor: FileText,
  media: CirclePlay,
  settings: Settings,
  browser: Globe,
};

export const glyphFor = (slot: string): LucideIcon =>
  Object.hasOwn(desktopIconGlyphs, slot) ? desktopIconGlyphs[slot as IconSlot] : Folder;

export const kindIconFor = (kind: string): LucideIcon =>
  Object.hasOwn(windowKindIcons, kind) ? windowKindIcons[kind as MockWindowKind] : Folder;
