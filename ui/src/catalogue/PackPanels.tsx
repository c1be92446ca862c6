import { Check, Clock, Layers } from 'lucide-react';
import type { ReactNode } from 'react';
import { ArtworkRenderer } from '../artwork/ArtworkRenderer';
import { formatDate, plural } from '../frame/format';
import type { PackDetail } from '../frame/types';
import { Card } from '../kit';
import { ComponentChangeRow } from './ComponentChangeRow';

function Panel({ title, icon, children }: { title: string; icon?: ReactNode; children: ReactNode }) {
  return (
    <Card className="overflow-hidden">
      <h2 className="flex items-center gap-2 border-b border-base-800 px-4 py-3 text-[15px] font-semibold text-base-50">
        {icon}
        {title}
      </h2>
      {children}
    </Card>
  );
}

export function IncludedComponents({ detail }: { detail: PackDetail }) {
  return (
    <Panel title="Included components" icon={<Layers className="size-4 text-[var(--app-accent-soft)]" />}>
      <div className="divide-y divide-base-800">
        {detail.changes.map((change) => (
          <ComponentChangeRow key={change.componentId} change={change} />
        ))}
      </div>
    </Panel>
  );
}

export function SystemChangesList({ detail }: { detail: PackDetail }) {
  return (
    <Panel title="Exact system changes">
      <div className="space-y-3 p-4">
        <ul className="space-y-2">
          {detail.permissions.map((permission) => (
            <li key={permission.id} className="flex items-start gap-2.5 text-[13px] leading-snug text-base-200">
              <Check className="mt-0.5 size-4 shrink-0 text-positive" />
              {permission.explanation}
            </li>
          ))}
        </ul>
        <p className="rounded-lg border border-base-700/60 bg-base-900/60 px-3 py-2.5 text-xs leading-relaxed text-base-300">
          Tamber only ever changes what is listed here, and saves a snapshot first so every change can be undone.
        </p>
      </div>
    </Panel>
  );
}

export function ScreenshotGallery({ detail }: { detail: PackDetail }) {
  if (detail.screenshots.length === 0) return null;
  return (
    <Panel title="Screenshots">
      <div className="grid grid-cols-2 gap-3 p-4">
        {detail.screenshots.map((spec, index) => (
          <div key={index} className="aspect-video overflow-hidden rounded-lg border border-base-800">
            <ArtworkRenderer spec={spec} />
          </div>
        ))}
      </div>
    </Panel>
  );
}

export function VersionHistoryCard({ detail }: { detail: PackDetail }) {
  if (detail.versionHistory.length === 0) return null;
  return (
    <Panel title="Version history" icon={<Clock className="size-4 text-base-300" />}>
      <ol className="space-y-3 p-4">
        {detail.versionHistory.map((entry) => (
          <li key={`${entry.version}-${entry.date}`} className="border-l-2 border-base-700 pl-3">
            <p className="flex items-baseline gap-2 text-[13px]">
              <span className="font-semibold text-base-100">v{entry.version}</span>
              <span className="text-base-300">{formatDate(entry.date)}</span>
            </p>
            <p className="mt-0.5 text-[13px] leading-snug text-base-300">{entry.notes}</p>
          </li>
        ))}
      </ol>
    </Panel>
  );
}

export function CreatorCard({ detail }: { detail: PackDetail }) {
  const { creator } = detail.summary;
  return (
    <Card className="p-4">
      <div className="flex items-center gap-3">
        <span
          className="flex size-11 shrink-0 items-center justify-center rounded-full text-lg font-bold text-white"
          style={{ background: 'linear-gradient(135deg, var(--app-accent), var(--app-accent-strong))' }}
        >
          {[...creator.name][0] ?? ''}
        </span>
        <div className="min-w-0">
          <p className="text-[15px] font-semibold wrap-anywhere text-base-50">{creator.name}</p>
          <p className="text-[13px] text-base-300">{plural(detail.creatorPackCount, 'pack')} in the catalogue</p>
        </div>
      </div>
      {creator.bio && <p className="mt-3 text-[13px] leading-relaxed text-base-300">{creator.bio}</p>}
    </Card>
  );
}
