import { FileDown, Play, RotateCcw, Sparkles, Trash2 } from 'lucide-react';
import type { Ref } from 'react';
import type { PackOrigin } from '../frame/types';
import { Button } from '../kit';

/** The actions that run for a moment, one at a time. */
export type PackWork = 'export' | 'restore' | 'uninstall' | 'remove';

export interface PackActionsProps {
  installed: boolean;
  busy: boolean;
  /** Which action keeps the page busy: its button keeps focus, the others are disabled. */
  running?: PackWork;
  origin: PackOrigin;
  onApply: () => void;
  onPreview: () => void;
  /** Puts back the setup from before the applied pack; absent when it has no restore point. */
  onRestore?: () => void;
  onExport: () => void;
  /** Takes the applied pack off this PC again. */
  onUninstall: () => void;
  /** Deletes the pack from the library; absent for built-in packs. */
  onRemove?: () => void;
  /** Given the apply button, "Preview & apply" or "Reapply", whichever is shown. */
  applyRef?: Ref<HTMLButtonElement>;
}

export function PackActions({
  installed,
  busy,
  running,
  origin,
  onApply,
  onPreview,
  onRestore,
  onExport,
  onUninstall,
  onRemove,
  applyRef,
}: PackActionsProps) {
  const blockedBy = (work: PackWork) => busy && running !== work;
  const workState = (work: PackWork) => ({ loading: busy && running === work, disabled: blockedBy(work) });
  if (installed) {
    return (
      <div className="space-y-2.5">
        <div className={onRestore ? 'grid grid-cols-2 gap-2.5' : 'grid grid-cols-1 gap-2.5'}>
          <Button ref={applyRef} variant="primary" icon={<Sparkles className="size-4" />} onClick={onApply} disabled={busy}>
            Reapply
          </Button>
          {onRestore && (
            <Button
              variant="secondary"
              icon={<RotateCcw className="size-4" />}
              loading={busy}
              disabled={blockedBy('restore')}
              onClick={onRestore}
            >
              Restore Previous
            </Button>
          )}
        </div>
        <div className="flex flex-wrap gap-2">
          <Button variant="subtle" size="sm" icon={<FileDown className="size-3.5" />} onClick={onExport} {...workState('export')}>
            Export
          </Button>
          {onRemove && (
            <Button variant="subtle" size="sm" icon={<Trash2 className="size-3.5" />} onClick={onUninstall} {...workState('uninstall')}>
              Uninstall
            </Button>
          )}
        </div>
      </div>
    );
  }
  return (
    <div className="space-y-2.5">
      <Button
        ref={applyRef}
        variant="primary"
        size="lg"
        icon={<Play className="size-4.5" />}
        onClick={onApply}
        disabled={busy}
        className="w-full"
      >
        Preview & apply
      </Button>
      <div className="flex flex-wrap gap-2">
        <Button variant="secondary" size="sm" icon={<Play className="size-3.5" />} onClick={onPreview}>
          Interactive preview
        </Button>
        {origin !== 'bundled' && (
          <Button variant="subtle" size="sm" icon={<FileDown className="size-3.5" />} onClick={onExport} {...workState('export')}>
            Export
          </Button>
        )}
        {onRemove && (
          <Button variant="subtle" size="sm" icon={<Trash2 className="size-3.5" />} onClick={onRemove} {...workState('remove')}>
            Remove
          </Button>
        )}
      </div>
    </div>
  );
}
