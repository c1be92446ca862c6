import { motion } from 'framer-motion';
import { BatteryFull, LayoutGrid, Power, Search, Volume2, Wifi } from 'lucide-react';
import { useEffect, useState } from 'react';
import type { AccentPalette, MockWindow, TaskbarStyle } from '../frame/types';
import { mergeClassNames } from '../kit';
import { alphaDigits, withAlpha } from './sceneGeometry';
import { kindIconFor } from './sceneIcons';

const twoDigits = (value: number) => String(value).padStart(2, '0');

/** The local time as HH:MM, refreshed every 30 seconds while shown. */
export function TaskbarClock() {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 30_000);
    return () => clearInterval(timer);
  }, []);
  return (
    <span className="text-[10px] font-medium tabular-nums">
      {twoDigits(now.getHours())}:{twoDigits(now.getMinutes())}
    </span>
  );
}

export interface MockTaskbarProps {
  /** The pack's taskbar, or nothing for the "before" view. */
  taskbar?: TaskbarStyle;
  windows: MockWindow[];
  startOpen: boolean;
  onToggleStart: () => void;
}

/** The taskbar always sits at the bottom, whatever position the pack asks for. */
export function MockTaskbar({ taskbar, windows, startOpen, onToggleStart }: MockTaskbarProps) {
  const floating = taskbar?.floating === true;
  const style = taskbar
    ? {
        height: Math.max(40, taskbar.height),
        background: withAlpha(taskbar.background, alphaDigits(taskbar.opacity)),
        color: taskbar.foreground,
        backdropFilter: taskbar.blur > 0 ? `blur(${taskbar.blur}px)` : undefined,
        borderRadius: floating ? taskbar.cornerRadius : 0,
      }
    : { height: 40, background: '#1c1c1ce6', color: '#e2e8f0', backdropFilter: 'blur(8px)' };

  return (
    <div
      data-mock-taskbar=""
      className={mergeClassNames(
        'absolute z-[70] flex items-center justify-between px-2',
        floating ? 'bottom-2 left-3 right-3' : 'inset-x-0 bottom-0',
      )}
      style={style}
    >
      <div className="flex items-center gap-1">
        <button
          type="button"
          aria-label="Start"
          aria-pressed={startOpen}
          onClick={(event) => {
            // The scene closes the menu on any click; this one must not reach it.
            event.stopPropagation();
            onToggleStart();
          }}
          className={mergeClassNames(
            'flex size-8 items-center justify-center rounded-md transition-colors hover:bg-white/10',
            startOpen && 'bg-white/15',
          )}
          style={{ cursor: 'var(--cur-hand, pointer)' }}
        >
          <LayoutGrid className="size-4" />
        </button>
        {windows.slice(0, 4).map((window) => {
          const KindIcon = kindIconFor(window.kind);
          return (
            <button
              key={window.id}
              type="button"
              title={window.title}
              className="flex size-8 items-center justify-center rounded-md transition-colors hover:bg-white/10"
              style={{ cursor: 'var(--cur-hand, pointer)' }}
            >
              <KindIcon className="size-4" />
            </button>
          );
        })}
      </div>
      <div className="flex items-center gap-2 pr-1 opacity-80">
        <Wifi className="size-3.5" />
        <Volume2 className="size-3.5" />
        <BatteryFull className="size-3.5" />
        <TaskbarClock />
      </div>
    </div>
  );
}

const startTiles = ['Files', 'Terminal', 'Browser', 'Editor', 'Media', 'Settings', 'Store', 'Photos'];

export function MockStartMenu({ palette }: { palette: AccentPalette | null | undefined }) {
  const primary = palette?.primary;
  return (
    <motion.div
      role="menu"
      aria-label="Start menu"
      initial={{ opacity: 0, y: 12, scale: 0.98 }}
      animate={{ opacity: 1, y: 0, scale: 1 }}
      exit={{ opacity: 0, y: 12, scale: 0.98 }}
      transition={{ type: 'spring', stiffness: 400, damping: 30 }}
      onClick={(event) => event.stopPropagation()}
      className="absolute bottom-14 left-1/2 z-[65] -ml-40 w-80 overflow-hidden rounded-xl border shadow-[0_24px_60px_-16px_rgba(0,0,0,0.8)] backdrop-blur-xl"
      style={{
        borderColor: primary ? withAlpha(primary, '40') : '#33415580',
        background: palette ? withAlpha(palette.background, 'f0') : '#0f1218f0',
        color: palette?.text ?? '#e2e8f0',
      }}
    >
      <div className="p-4">
        <div
          className="flex h-8 items-center gap-2 rounded-md px-3 text-[11px]"
          style={{ background: palette?.surface ?? '#1a1d26' }}
        >
          <Search className="size-3.5 opacity-60" />
          <span className="opacity-50">Type to search</span>
        </div>
        <div className="mt-4 grid grid-cols-4 gap-3">
          {startTiles.map((name) => (
            <div
              key={name}
              className="flex flex-col items-center gap-1.5"
              style={{ cursor: 'var(--cur-hand, pointer)' }}
            >
              <div
                className="flex size-9 items-center justify-center rounded-lg"
                style={{ background: withAlpha(primary ?? '#8b5cf6', '25') }}
              >
                <LayoutGrid className="size-4" style={{ color: primary ?? '#8b5cf6' }} />
              </div>
              <span className="text-[10px]">{name}</span>
            </div>
          ))}
        </div>
      </div>
      <div
        className="flex items-center justify-between border-t px-4 py-2.5"
        style={{ borderColor: withAlpha(primary ?? '#334155', '20') }}
      >
        <div className="flex items-center gap-2 text-[11px]">
          <span className="size-6 rounded-full" style={{ background: primary ?? '#8b5cf6' }} />
          You
        </div>
        <Power className="size-3.5 opacity-70" />
      </div>
    </motion.div>
  );
}
