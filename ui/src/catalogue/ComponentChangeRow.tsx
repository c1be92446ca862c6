import { supportLabelFor } from '../frame/labels';
import type { ComponentChange } from '../frame/types';
import { Badge, type BadgeTone } from '../kit';

const supportTones: Record<string, BadgeTone> = {
  systemApply: 'positive',
  appOwned: 'accent',
  previewOnly: 'warning',
};

export const supportTone = (support: string): BadgeTone =>
  Object.hasOwn(supportTones, support) ? supportTones[support] : 'neutral';

/** One component of a pack: what it is, what it would do here, and how far it reaches. */
export function ComponentChangeRow({ change }: { change: ComponentChange }) {
  return (
    <div className="flex items-start justify-between gap-4 px-4 py-3">
      <div className="min-w-0">
        <p className="flex flex-wrap items-center gap-2 text-sm font-medium text-base-100">
          {change.label}
          {change.interactive && <Badge tone="accent">Interactive</Badge>}
        </p>
        <p className="mt-0.5 text-[13px] leading-snug text-base-300">{change.explanation}</p>
      </div>
      <Badge tone={supportTone(change.support)} className="mt-0.5 shrink-0">
        {supportLabelFor(change.support)}
      </Badge>
    </div>
  );
}
