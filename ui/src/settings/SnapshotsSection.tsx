import { Trash2 } from 'lucide-react';
import { useCallback, useEffect, useId, useRef, useState } from 'react';
import { commandApi } from '../frame/commands';
import { errorMessage } from '../frame/errors';
import { formatRelativeTime } from '../frame/format';
import { snapshotRenameWork, useSharedWork } from '../frame/sharedWork';
import { useAppStore } from '../frame/store';
import type { AppSettings, SnapshotSummary } from '../frame/types';
import { Badge, Button, Card, Input, Modal, Slider, Spinner } from '../kit';
import { SettingsSection } from './SettingsSection';

export interface SnapshotsSectionProps {
  local: AppSettings;
  update: (partial: Partial<AppSettings>) => void;
}

/** A restore or a delete that is running, and on which snapshot. */
interface SnapshotWork {
  snapshotId: string;
  action: 'restore' | 'delete';
}

function SnapshotRow({
  snapshot,
  work,
  onRename,
  onRestore,
  onDelete,
}: {
  snapshot: SnapshotSummary;
  work?: SnapshotWork;
  onRename: () => void;
  onRestore: () => void;
  onDelete: () => void;
}) {
  // The button that started the work is busy and keeps focus; the others wait, disabled.
  const state = (action: SnapshotWork['action']) => {
    const mine = work?.snapshotId === snapshot.id && work.action === action;
    return { loading: mine, disabled: work !== undefined && !mine };
  };
  return (
    // Takes focus itself when a snapshot before it is deleted (see listFocus).
    <div
      className="flex items-center gap-3 rounded-xl border border-base-700/50 p-3"
      data-testid="snapshot-row"
      data-focus-item={snapshot.id}
      tabIndex={-1}
      role="group"
      aria-label={snapshot.label}
    >
      <div className="min-w-0 flex-1">
        <div className="flex min-w-0 items-center gap-2">
          <span className="truncate text-sm font-medium text-base-100">{snapshot.label}</span>
          {snapshot.status === 'complete' ? <Badge tone="positive">Complete</Badge> : <Badge tone="warning">Damaged</Badge>}
          {snapshot.restoreStatus !== 'notRestored' && <Badge>Restored</Badge>}
        </div>
        <p className="text-xs text-base-300">
          {formatRelativeTime(snapshot.createdAt)} · {snapshot.items.length} items · {snapshot.sizeDisplay}
        </p>
      </div>
      <Button size="sm" variant="ghost" onClick={onRename}>
        Rename
      </Button>
      <Button size="sm" variant="ghost" onClick={onRestore} {...state('restore')}>
        Restore
      </Button>
      <Button
        size="sm"
        variant="ghost"
        aria-label="Delete snapshot"
        icon={<Trash2 className="h-4 w-4" />}
        onClick={onDelete}
        {...state('delete')}
      />
    </div>
  );
}

/** How many snapshots to keep, and the saved ones: rename, restore, delete. */
export function SnapshotsSection({ local, update }: SnapshotsSectionProps) {
  const toast = useAppStore((s) => s.toast);
  const [snapshots, setSnapshots] = useState<SnapshotSummary[] | null>(null);
  const [editing, setEditing] = useState<SnapshotSummary | null>(null);
  const [label, setLabel] = useState('');
  const renameForm = useId();
  // A held Enter repeats: one rename at a time, its Save busy meanwhile.
  const { busy: renaming, run: runRename } = useSharedWork(snapshotRenameWork);
  // One restore or delete at a time, through the reload of the list that
  // follows it; the ref is set at the press, before any render could show it.
  const [work, setWork] = useState<SnapshotWork>();
  const working = useRef(false);

  const failed = useCallback((error: unknown) => toast({ tone: 'danger', title: errorMessage(error) }), [toast]);
  const load = useCallback(() => commandApi.snapshots.list().then(setSnapshots, failed), [failed]);
  useEffect(() => {
    void load();
  }, [load]);

  const runWork = async (next: SnapshotWork, action: () => Promise<void>) => {
    if (working.current) return;
    working.current = true;
    setWork(next);
    try {
      await action();
      await load();
    } catch (error) {
      failed(error);
    } finally {
      working.current = false;
      setWork(undefined);
    }
  };

  const remove = (snapshot: SnapshotSummary) =>
    runWork({ snapshotId: snapshot.id, action: 'delete' }, async () => {
      await commandApi.snapshots.remove(snapshot.id);
      toast({ tone: 'success', title: 'Snapshot deleted' });
    });

  const restore = (snapshot: SnapshotSummary) =>
    runWork({ snapshotId: snapshot.id, action: 'restore' }, async () => {
      const answer = await commandApi.snapshots.restore(snapshot.id);
      toast({ tone: answer.status === 'restored' ? 'success' : 'warning', title: answer.message });
    });

  const rename = () =>
    runRename(async () => {
      if (!editing) return;
      try {
        // Sent as typed: the engine trims and checks the label and answers.
        await commandApi.snapshots.rename(editing.id, label);
        setEditing(null);
        void load();
      } catch (error) {
        failed(error);
      }
    });

  return (
    <div className="flex flex-col gap-4">
      <SettingsSection title="Snapshots">
        <div className="flex items-center justify-between gap-4 py-3">
          <div>
            <p className="text-sm text-base-100">Keep at most</p>
            <p className="text-xs text-base-300">{local.snapshotLimit} snapshots</p>
          </div>
          <Slider
            className="w-48"
            aria-label="Keep at most"
            min={1}
            max={100}
            value={Math.min(100, local.snapshotLimit)}
            onChange={(value) => update({ snapshotLimit: value })}
          />
        </div>
      </SettingsSection>
      <Card className="p-5" data-focus-list="snapshots">
        <h2 tabIndex={-1} className="mb-3 text-[15px] font-semibold text-base-50">Saved snapshots</h2>
        {snapshots === null ? (
          <div className="flex justify-center py-4">
            <Spinner className="h-5 w-5 text-[var(--app-accent)]" />
          </div>
        ) : snapshots.length === 0 ? (
          <p className="py-6 text-center text-sm text-base-300">
            No snapshots yet. One is saved automatically before each install.
          </p>
        ) : (
          <div className="flex flex-col gap-2">
            {snapshots.map((snapshot) => (
              <SnapshotRow
                key={snapshot.id}
                snapshot={snapshot}
                work={work}
                onRename={() => {
                  setLabel(snapshot.label);
                  setEditing(snapshot);
                }}
                onRestore={() => void restore(snapshot)}
                onDelete={() => void remove(snapshot)}
              />
            ))}
          </div>
        )}
      </Card>
      <Modal
        open={editing !== null}
        onClose={() => setEditing(null)}
        title="Rename snapshot"
        size="sm"
        footer={
          <>
            <Button variant="ghost" onClick={() => setEditing(null)}>
              Cancel
            </Button>
            {/* The form's own submit button, so Enter in the field does what Save does. */}
            <Button variant="primary" type="submit" form={renameForm} loading={renaming}>
              Save
            </Button>
          </>
        }
      >
        <form
          id={renameForm}
          onSubmit={(event) => {
            event.preventDefault();
            void rename();
          }}
        >
          <Input aria-label="Snapshot label" autoFocus value={label} onChange={(event) => setLabel(event.target.value)} />
        </form>
      </Modal>
    </div>
  );
}
