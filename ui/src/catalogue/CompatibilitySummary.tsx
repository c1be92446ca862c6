import { ShieldCheck } from 'lucide-react';
import { useEffect, useState } from 'react';
import { commandApi } from '../frame/commands';
import type { CompatibilityReport } from '../frame/types';
import { Badge, mergeClassNames, Skeleton } from '../kit';

/** This PC's verdict on the pack, asked once per pack; until it arrives (or if it fails) a placeholder. */
export function CompatibilitySummary({ packId }: { packId: string }) {
  const [report, setReport] = useState<{ packId: string; report: CompatibilityReport }>();

  useEffect(() => {
    let current = true;
    commandApi.install.compatibility(packId).then(
      (answer) => current && setReport({ packId, report: answer }),
      () => {},
    );
    return () => {
      current = false;
    };
  }, [packId]);

  if (!report || report.packId !== packId) return <Skeleton className="h-12 rounded-xl" />;
  const { compatible, summary, sandboxed } = report.report;
  return (
    <div
      className={mergeClassNames(
        'flex items-center gap-3 rounded-xl border px-4 py-3',
        compatible ? 'border-positive/30 bg-positive/10' : 'border-danger/30 bg-danger/10',
      )}
    >
      <ShieldCheck className={mergeClassNames('size-5 shrink-0', compatible ? 'text-positive' : 'text-danger')} />
      <p className="min-w-0 flex-1 text-sm text-base-100">{summary}</p>
      {sandboxed && <Badge tone="info">Safe Simulation</Badge>}
    </div>
  );
}
