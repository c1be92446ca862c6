import { MousePointer2, Play, Square, Volume2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { ComponentChangeRow } from '../catalogue/ComponentChangeRow';
import { assetUrl } from '../frame/commands';
import type { PackPreview, PreviewSound } from '../frame/types';
import { Input, mergeClassNames } from '../kit';
import { cursorValue } from './sceneGeometry';

export function PreviewChangesTab({ preview, className }: { preview: PackPreview; className?: string }) {
  return (
    <div
      role="region"
      aria-label="Changes"
      tabIndex={0}
      className={mergeClassNames(
        'max-h-[420px] divide-y divide-base-800 overflow-y-auto rounded-xl border border-base-700/60 bg-base-900/40',
        className,
      )}>
      {preview.changes.map((change) => (
        <ComponentChangeRow key={change.componentId} change={change} />
      ))}
    </div>
  );
}

function EmptyTab({ icon, text }: { icon?: ReactNode; text: string }) {
  return (
    <div className="flex h-64 flex-col items-center justify-center gap-3 rounded-xl border border-dashed border-base-700/60 bg-base-900/40 text-sm text-base-300">
      {icon}
      {text}
    </div>
  );
}

function SoundRow({ sound }: { sound: PreviewSound }) {
  const [playing, setPlaying] = useState(false);
  const play = () => {
    const url = assetUrl(sound.path);
    if (!url) return;
    // A new element per click, so one sound never cuts another short.
    const audio = new Audio(url);
    audio.onended = () => setPlaying(false);
    audio.onerror = () => setPlaying(false);
    setPlaying(true);
    audio.play().catch(() => setPlaying(false));
  };
  return (
    <div className="flex items-center gap-3 rounded-xl border border-base-700/60 bg-base-900/40 px-4 py-3">
      <Volume2 className="size-4 shrink-0 text-base-300" />
      <span className="min-w-0 flex-1 truncate text-sm text-base-100">{sound.label}</span>
      <button
        type="button"
        aria-label={`Play ${sound.label}`}
        disabled={!sound.available}
        onClick={play}
        className="inline-flex size-8 items-center justify-center rounded-full bg-[var(--app-accent)] text-white transition-[filter] hover:brightness-110 disabled:opacity-40"
      >
        {playing ? <Square className="size-3 fill-current" /> : <Play className="ml-0.5 size-3.5 fill-current" />}
      </button>
    </div>
  );
}

export function PreviewSoundsTab({ preview }: { preview: PackPreview }) {
  if (preview.sounds.length === 0) return <EmptyTab text="This pack does not include a sound scheme." />;
  return (
    <div className="grid grid-cols-2 gap-2.5">
      {preview.sounds.map((sound) => (
        <SoundRow key={sound.event} sound={sound} />
      ))}
    </div>
  );
}

export function CursorPlayground({ preview }: { preview: PackPreview }) {
  const { cursors, palette } = preview;
  if (cursors.length === 0) {
    return (
      <EmptyTab
        icon={<MousePointer2 className="size-10 text-base-600" />}
        text="This pack does not include a cursor set."
      />
    );
  }
  const primary = palette?.primary ?? '#8b5cf6';
  const available = cursors.filter((cursor) => cursor.available && assetUrl(cursor.path));
  return (
    <div className="space-y-4">
      <div
        className="flex h-64 flex-col items-center justify-center gap-4 rounded-xl border border-base-700/60 p-5"
        style={{
          background: `linear-gradient(135deg, ${palette?.background ?? '#12141c'}, ${palette?.surface ?? '#1a1d26'})`,
          cursor: cursorValue(cursors, 'arrow', assetUrl),
        }}
      >
        <p className="text-center text-sm text-white/80">
          Move your mouse here — the pack's real cursors are live. Hover the button and the text field.
        </p>
        <div className="flex items-center gap-3">
          <button
            type="button"
            className="h-9 rounded-lg px-4 text-[13px] font-medium text-white"
            style={{ background: primary, cursor: cursorValue(cursors, 'hand', assetUrl) }}
          >
            A link (hand cursor)
          </button>
          <Input
            aria-label="Try the text cursor"
            defaultValue="Type here — I-beam cursor"
            className="h-9 w-56"
            style={{ cursor: cursorValue(cursors, 'iBeam', assetUrl) }}
          />
        </div>
        {available.length > 0 && (
          <div className="grid w-full grid-cols-6 gap-2">
            {available.map((cursor) => (
              <div key={cursor.role} className="flex flex-col items-center gap-1">
                <img src={assetUrl(cursor.path)} alt="" className="h-7 object-contain" />
                <span className="truncate text-[10px] text-white/60">{cursor.label}</span>
              </div>
            ))}
          </div>
        )}
      </div>
      <div className="grid grid-cols-2 gap-2.5 sm:grid-cols-3">
        {cursors.map((cursor) => {
          const url = cursor.available ? assetUrl(cursor.path) : undefined;
          return (
            <div key={cursor.role} className="flex items-center gap-3 rounded-xl border border-base-700/60 bg-base-900/40 px-3 py-2.5">
              {url ? (
                <img src={url} alt="" className="size-6 object-contain" />
              ) : (
                <MousePointer2 className="size-5" style={{ color: primary }} />
              )}
              <span className="truncate text-[13px] text-base-200">{cursor.label}</span>
            </div>
          );
        })}
      </div>
    </div>
  );
}
