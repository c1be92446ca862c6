import { Check, ChevronRight, History, RotateCcw, X } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { formatDate, formatDuration } from '../frame/format';
import type { HistoryEntry } from '../frame/types';
import { Badge, Modal, type BadgeTone } from '../kit';
import { LogBox } from '../install/LogBox';

export const historyResultTones: Record<string, { tone: BadgeTone; box: string; icon: ReactNode }> = {
  completed: { tone: 'positive', box: 'bg-positive/15 text-positive', icon: <Check className="h-4 w-4" /> },
  failed: { tone: 'danger', box: 'bg-danger/15 text-danger', icon: <X className="h-4 w-4" /> },
  rolledBack: { tone: 'warning', box: 'bg-warning/15 text-warning', icon: <RotateCcw className="h-4 w-4" /> },
};

const otherResult = { tone: 'neutral' as BadgeTone, box: 'bg-warning/15 text-warning', icon: <RotateCcw className="h-4 w-4" /> };

function HistoryRow({ entry, onOpen }: { entry: HistoryEntry; onOpen: () => void }) {
  const look = Object.hasOwn(historyResultTones, entry.result) ? historyResultTones[entry.result] : otherResult;
  return (
    <button
      type="button"
      onClick={onOpen}
      data-testid="history-row"
      className="flex w-full items-center gap-3 rounded-xl border border-base-700/50 bg-base-850 p-3 text-left hover:bg-base-800"
    >
      <span className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg ${look.box}`}>{look.icon}</span>
      <span className="min-w-0 flex-1">
        <span className="flex flex-wrap items-center gap-2">
          <span className="min-w-0 font-medium wrap-anywhere text-base-100">{entry.packName}</span>
          <Badge tone={look.tone}>{entry.result === 'rolledBack' ? 'Rolled back' : entry.result}</Badge>
          {entry.sandboxed && <Badge tone="info">Simulated</Badge>}
        </span>
        <span className="block text-xs text-base-300">
          {formatDate(entry.startedAt)} · {formatDuration(entry.durationMs)}
        </span>
      </span>
      <ChevronRight className="h-4 w-4 text-base-500" />
    </button>
  );
}

export function HistorySection({ history }: { history: HistoryEntry[] }) {
  const [open, setOpen] = useState<HistoryEntry | null>(null);
  return (
    <section>
      <h2 className="mb-3 flex items-center gap-2 font-semibold text-base-100">
        <History className="h-4 w-4" /> Installation history
      </h2>
      {history.length === 0 ? (
        <p className="rounded-xl border border-dashed border-base-700/60 p-6 text-center text-sm text-base-300">
          Nothing has been applied yet.
        </p>
      ) : (
        <div className="flex flex-col gap-2">
          {history.map((entry) => (
            <HistoryRow key={entry.id} entry={entry} onOpen={() => setOpen(entry)} />
          ))}
        </div>
      )}
      <Modal
        open={open !== null}
        onClose={() => setOpen(null)}
        title={open ? `${open.packName} — installation log` : undefined}
        size="lg"
      >
        {open && (
          <div className="flex flex-col gap-3">
            <p className="text-sm wrap-anywhere text-base-300">{open.message}</p>
            <LogBox lines={open.log} label="Installation log" className="max-h-80" />
          </div>
        )}
      </Modal>
    </section>
  );
}
