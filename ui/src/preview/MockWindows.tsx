import { motion, useMotionValue } from 'framer-motion';
import { FileText, Folder, X } from 'lucide-react';
import type { AccentPalette, MockWindow } from '../frame/types';
import { windowDragLimits, withAlpha, type Size } from './sceneGeometry';
import { kindIconFor } from './sceneIcons';

export const frameColours = (palette: AccentPalette | null | undefined) => ({
  border: palette ? withAlpha(palette.primary, '40') : '#33415580',
  surface: palette?.surface ?? '#1a1d26',
  titleBackground: palette?.background ?? '#12141c',
  titleText: palette?.text ?? '#e2e8f0',
});

export function MockWindowBody({ kind, palette }: { kind: string; palette: AccentPalette | null | undefined }) {
  const text = palette?.text ?? '#94a3b8';
  const accent = palette?.primary ?? '#8b5cf6';
  if (kind === 'terminal') {
    return (
      <div
        className="h-full space-y-0.5 p-3 font-mono text-[10px] leading-relaxed"
        style={{ color: accent, background: palette?.background ?? '#0a0d12' }}
      >
        <p>
          <span className="opacity-60">~/repos $</span> lumekits apply orbital-night
        </p>
        <p className="opacity-80">✓ snapshot saved</p>
        <p className="opacity-80">✓ wallpaper applied</p>
        <p>
          ~/repos $ <span className="animate-pulse">▋</span>
        </p>
      </div>
    );
  }
  if (kind === 'editor') {
    return (
      <div className="h-full space-y-0.5 p-3 font-mono text-[10px] leading-relaxed" style={{ color: text }}>
        {['fn main() {', '  transform_desktop();', '}'].map((line, index) => (
          <p key={index} className="flex gap-2 whitespace-pre">
            <span className="opacity-35">{index + 1}</span>
            {line}
          </p>
        ))}
      </div>
    );
  }
  return (
    <div className="grid grid-cols-4 gap-2 p-3">
      {Array.from({ length: 8 }, (_, index) => (
        <div key={index} className="flex flex-col items-center gap-1">
          <Folder className="size-6 opacity-80" style={{ color: accent }} />
          <span className="text-[8px] opacity-70" style={{ color: text }}>
            Item {index + 1}
          </span>
        </div>
      ))}
    </div>
  );
}

export interface MockWindowFrameProps {
  window: MockWindow;
  surface: Size;
  palette: AccentPalette | null | undefined;
  interactive: boolean;
  zIndex: number;
  onRaise: () => void;
  onClose: () => void;
  /** The drag's end: the displacement in pixels, already kept within limits. */
  onMoved: (dx: number, dy: number) => void;
}

/** A pretend application window: placed by fractions of the scene, draggable within limits, closable. */
export function MockWindowFrame({ window, surface, palette, interactive, zIndex, onRaise, onClose, onMoved }: MockWindowFrameProps) {
  const x = useMotionValue(0);
  const y = useMotionValue(0);
  const left = window.x * surface.width;
  const top = window.y * surface.height;
  const width = window.width * surface.width;
  const colours = frameColours(palette);
  const KindIcon = kindIconFor(window.kind);

  const endDrag = () => {
    const dx = x.get();
    const dy = y.get();
    // The position moves into the window's fractions; the drag offset starts again from zero.
    x.set(0);
    y.set(0);
    onMoved(dx, dy);
  };

  return (
    <motion.div
      data-mock-window={window.id}
      drag={interactive}
      dragMomentum={false}
      dragElastic={0}
      dragConstraints={windowDragLimits(left, top, width, surface)}
      onPointerDown={interactive ? onRaise : undefined}
      onDragEnd={endDrag}
      className="absolute flex flex-col overflow-hidden rounded-lg border shadow-[0_24px_48px_-12px_rgba(0,0,0,0.7)]"
      style={{
        x,
        y,
        left,
        top,
        width,
        height: window.height * surface.height,
        zIndex,
        borderColor: colours.border,
        background: colours.surface,
        cursor: interactive ? 'grab' : undefined,
      }}
    >
      <div
        className="flex h-8 shrink-0 items-center gap-2 px-2.5 text-[11px] font-medium"
        style={{ background: colours.titleBackground, color: colours.titleText }}
      >
        <KindIcon className="size-3.5 shrink-0" />
        <span className="min-w-0 flex-1 truncate">{window.title}</span>
        <button
          type="button"
          aria-label="Close"
          onPointerDown={(event) => event.stopPropagation()}
          onClick={(event) => {
            event.stopPropagation();
            onClose();
          }}
          className="rounded p-0.5 opacity-70 transition-opacity hover:bg-white/10 hover:opacity-100"
        >
          <X className="size-3.5" />
        </button>
      </div>
      <div className="min-h-0 flex-1">
        <MockWindowBody kind={window.kind} palette={palette} />
      </div>
    </motion.div>
  );
}

/** The window a desktop icon opens on double click: eight files, centred over everything. */
export function MockFolderWindow({
  label,
  palette,
  onClose,
}: {
  label: string;
  palette: AccentPalette | null | undefined;
  onClose: () => void;
}) {
  const colours = frameColours(palette);
  return (
    <div className="pointer-events-none absolute inset-0 z-[60] flex items-center justify-center">
      <motion.div
        data-mock-folder=""
        role="dialog"
        aria-label={label}
        initial={{ opacity: 0, scale: 0.95 }}
        animate={{ opacity: 1, scale: 1 }}
        exit={{ opacity: 0, scale: 0.95 }}
        transition={{ duration: 0.15 }}
        onClick={(event) => event.stopPropagation()}
        className="pointer-events-auto w-80 overflow-hidden rounded-lg border shadow-[0_24px_48px_-12px_rgba(0,0,0,0.75)]"
        style={{ borderColor: colours.border, background: colours.surface }}
      >
        <div
          className="flex h-9 items-center gap-2 px-3 text-xs font-medium"
          style={{ background: colours.titleBackground, color: colours.titleText }}
        >
          <Folder className="size-4" />
          <span className="flex-1 truncate">{label}</span>
          <button type="button" aria-label="Close" onClick={onClose} className="rounded p-0.5 opacity-70 hover:bg-white/10 hover:opacity-100">
            <X className="size-3.5" />
          </button>
        </div>
        <div className="grid grid-cols-4 gap-3 p-4">
          {Array.from({ length: 8 }, (_, index) => (
            <div key={index} className="flex flex-col items-center gap-1">
              <FileText className="size-7 opacity-80" style={{ color: palette?.primary ?? '#8b5cf6' }} />
              <span className="text-[9px]" style={{ color: palette?.text ?? '#94a3b8' }}>
                File {index + 1}
              </span>
            </div>
          ))}
        </div>
      </motion.div>
    </div>
  );
}
