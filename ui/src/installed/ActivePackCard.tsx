import { motion } from 'framer-motion';
import { Check, Clock, Eye, Layers, RotateCcw, ShieldCheck, Trash2 } from 'lucide-react';
import { useNavigate } from 'react-router';
import { formatRelativeTime } from '../frame/format';
import type { InstalledState, PackSummary } from '../frame/types';
import { Badge, Button, Card } from '../kit';

export type ActivePackWork = 'restore' | 'uninstall';

export interface ActivePackCardProps {
  state: InstalledState;
  pack: PackSummary;
  /** The action under way: its button keeps focus while it runs, the other is disabled. */
  running?: ActivePackWork;
  onRestore: (snapshotId: string) => void;
  onUninstall: () => void;
}

export function ActivePackCard({ state, pack, running, onRestore, onUninstall }: ActivePackCardProps) {
  const navigate = useNavigate();
  const workState = (work: ActivePackWork) => ({
    loading: running !== undefined,
    disabled: running !== undefined && running !== work,
  });
  const { snapshot } = state;
  return (
    <motion.div data-focus-item={pack.id} initial={{ opacity: 0, y: 8 }} animate={{ opacity: 1, y: 0 }}>
      <Card className="overflow-hidden" data-testid="active-pack">
        <div className="flex items-center gap-4 bg-gradient-to-r from-[var(--app-accent)]/10 to-transparent p-5">
          <div className="flex h-11 w-11 shrink-0 items-center justify-center rounded-xl bg-[var(--app-accent)]/15 text-[var(--app-accent-soft)]">
            <Check className="h-5 w-5" />
          </div>
          <div className="min-w-0">
            <div className="flex flex-wrap items-center gap-2">
              <h2 className="min-w-0 text-lg font-semibold wrap-anywhere text-base-50">{pack.name}</h2>
              <Badge tone="positive">Active</Badge>
              {state.sandboxed && (
                <Badge tone="info" icon={<ShieldCheck className="h-3 w-3" />}>
                  Simulated
                </Badge>
              )}
            </div>
            <p className="text-sm text-base-300">
              v{state.packVersion} · applied {formatRelativeTime(state.installedAt)}
            </p>
          </div>
        </div>
        <div className="grid grid-cols-1 gap-6 p-5 md:grid-cols-2">
          <div>
            <h3 className="mb-2 flex items-center gap-2 text-sm font-medium text-base-200">
              <Layers className="h-4 w-4" /> Active components
            </h3>
            <div className="flex flex-wrap gap-1.5">
              {state.components.map((component, index) => (
                <span key={index} className="rounded-md bg-base-750 px-2 py-0.5 text-xs text-base-200">
                  {component}
                </span>
              ))}
            </div>
          </div>
          <div>
            <h3 className="mb-2 flex items-center gap-2 text-sm font-medium text-base-200">
              <Clock className="h-4 w-4" /> Snapshot
            </h3>
            {snapshot ? (
              <div className="text-sm">
                <div className="flex items-center gap-2">
                  <span className="truncate text-base-100">{snapshot.label}</span>
                  {snapshot.status === 'complete' ? (
                    <Badge tone="positive">Complete</Badge>
                  ) : (
                    <Badge tone="warning">Damaged</Badge>
                  )}
                </div>
                <p className="text-base-300">
                  {snapshot.items.length} items saved · {snapshot.sizeDisplay}
                </p>
              </div>
            ) : (
              <p className="text-sm text-base-300">No snapshot recorded for this install.</p>
            )}
          </div>
        </div>
        <div className="flex flex-wrap gap-2 border-t border-base-700/50 p-5">
          {snapshot && (
            <Button
              variant="primary"
              icon={<RotateCcw className="h-4 w-4" />}
              {...workState('restore')}
              onClick={() => onRestore(snapshot.id)}
            >
              Restore Previous Setup
            </Button>
          )}
          <Button variant="secondary" onClick={() => void navigate(`/pack/${pack.id}`)}>
            Reapply
          </Button>
          <Button variant="subtle" icon={<Eye className="h-4 w-4" />} onClick={() => void navigate('/settings')}>
            Open snapshot
          </Button>
          <Button variant="danger" icon={<Trash2 className="h-4 w-4" />} {...workState('uninstall')} onClick={onUninstall}>
            Uninstall
          </Button>
        </div>
      </Card>
    </motion.div>
  );
}
