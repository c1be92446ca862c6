import { motion } from 'framer-motion';
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { CompatibilityReport, InstallOutcome, InstallPlan, InstallProgress } from '../frame/types';
import { Modal, Spinner } from '../kit';
import { InstallDoneActions, InstallDoneStep } from './InstallDoneStep';
import { InstallFailedStep, type InstallFailure } from './InstallFailedStep';
import { InstallPlanActions, InstallPlanStep } from './InstallPlanStep';
import { InstallProgressStep } from './InstallProgressStep';

export interface InstallDialogProps {
  open: boolean;
  packId: string;
  packName: string;
  onClose: () => void;
  /**
   * Called when the applied state may have changed, so the page that opened
   * the dialog reloads; a restore waits for the reload it may answer.
   */
  onChanged: () => void | Promise<void>;
  /** The page's apply button, which focus goes back to when the control that opened the dialog is gone. */
  returnFocus?: RefObject<HTMLElement | null>;
}

type Step = 'checking' | 'plan' | 'applying' | 'done' | 'failed';

function failureOf(error: unknown): InstallFailure {
  return { message: errorMessage(error), hint: errorHint(error) };
}

/**
 * The modal through which a pack is applied: compatibility and the exact plan,
 * then the install with its live progress, then the outcome, from which the
 * setup saved just before can be put back.
 */
export function InstallDialog({ open, packId, packName, onClose, onChanged, returnFocus }: InstallDialogProps) {
  const toast = useAppStore((s) => s.toast);
  const automaticSnapshots = useAppStore((s) => s.settings?.automaticSnapshots ?? true);
  const [step, setStep] = useState<Step>('checking');
  const [report, setReport] = useState<CompatibilityReport | null>(null);
  const [plan, setPlan] = useState<InstallPlan | null>(null);
  const [progress, setProgress] = useState<InstallProgress | null>(null);
  const [outcome, setOutcome] = useState<InstallOutcome | null>(null);
  const [failure, setFailure] = useState<InstallFailure | null>(null);
  const [restoring, setRestoring] = useState(false);
  // Set at the press: a second Enter can come before the busy button is drawn.
  const restoringNow = useRef(false);
  const [showLog, setShowLog] = useState(false);
  const unsubscribe = useRef<(() => void) | null>(null);

  const stopListening = useCallback(() => {
    unsubscribe.current?.();
    unsubscribe.current = null;
  }, []);
  useEffect(() => stopListening, [stopListening]);

  useEffect(() => {
    if (!open) return;
    let current = true;
    setStep('checking');
    setOutcome(null);
    setFailure(null);
    setProgress(null);
    Promise.all([commandApi.install.compatibility(packId), commandApi.install.plan(packId)]).then(
      ([nextReport, nextPlan]) => {
        if (!current) return;
        setReport(nextReport);
        setPlan(nextPlan);
        setStep('plan');
      },
      (error) => {
        if (!current) return;
        setFailure(failureOf(error));
        setStep('failed');
      },
    );
    return () => {
      current = false;
    };
  }, [open, packId]);

  const apply = async () => {
    setStep('applying');
    setShowLog(false);
    setProgress({ packId, phase: 'validating', current: 0, total: plan?.effectiveCount ?? 0, message: 'Starting…' });
    stopListening();
    try {
      // Subscribing first means no report of this install is missed.
      unsubscribe.current = await commandApi.install.onProgress((report) => {
        if (report.packId === packId) setProgress(report);
      });
      const answer = await commandApi.install.apply(packId);
      setOutcome(answer);
      setStep('done');
    } catch (error) {
      setFailure(failureOf(error));
      setStep('failed');
    } finally {
      stopListening();
    }
    void onChanged();
  };

  // Restores the snapshot this install saved, never whichever one is newest:
  // with automatic snapshots off that would undo an older install.
  // The dialog closes only once the page has reloaded: the restore turns its
  // "Reapply" back into "Preview & apply", and focus is to land on the new
  // button, not on one about to go.
  const restore = async (snapshotId: string) => {
    if (restoringNow.current) return;
    restoringNow.current = true;
    setRestoring(true);
    try {
      const answer = await commandApi.snapshots.restore(snapshotId);
      toast({ tone: answer.status === 'restored' ? 'success' : 'warning', title: answer.message });
      await onChanged();
      onClose();
    } catch (error) {
      toast({ tone: 'danger', title: 'Restore failed', description: errorMessage(error), hint: errorHint(error) });
    } finally {
      restoringNow.current = false;
      setRestoring(false);
    }
  };

  const finish = () => {
    void onChanged();
    onClose();
  };

  let footer;
  if (step === 'plan' && report && plan) {
    footer = (
      <InstallPlanActions
        report={report}
        plan={plan}
        snapshotFirst={automaticSnapshots}
        onCancel={onClose}
        onConfirm={() => void apply()}
      />
    );
  } else if (step === 'done' && outcome) {
    footer = (
      <InstallDoneActions
        canRestore={Boolean(outcome.snapshotId)}
        restoring={restoring}
        showLog={showLog}
        onRestore={() => outcome.snapshotId && void restore(outcome.snapshotId)}
        onToggleLog={() => setShowLog((shown) => !shown)}
        onDone={finish}
      />
    );
  }

  return (
    <Modal
      open={open}
      onClose={onClose}
      title={step === 'done' ? undefined : `Apply ${packName}`}
      label="Applied successfully"
      size="lg"
      persistent={step === 'applying'}
      footer={footer}
      returnFocus={returnFocus}
    >
      {/* Each step fades in as it replaces the last. No exit fade: with quick
          answers a waiting exit can stall and leave the dialog on a finished step. */}
      <motion.div key={step} initial={{ opacity: 0 }} animate={{ opacity: 1 }} transition={{ duration: 0.15 }}>
          {step === 'checking' && (
            <div className="flex flex-col items-center gap-3 py-12 text-sm text-base-300">
              <Spinner className="h-6 w-6 text-[var(--app-accent)]" />
              Checking compatibility…
            </div>
          )}
          {step === 'plan' && report && plan && (
            <InstallPlanStep report={report} plan={plan} />
          )}
          {step === 'applying' && <InstallProgressStep progress={progress} packName={packName} />}
          {step === 'done' && outcome && (
            <InstallDoneStep outcome={outcome} showLog={showLog} />
          )}
          {step === 'failed' && failure && <InstallFailedStep failure={failure} onClose={onClose} />}
      </motion.div>
    </Modal>
  );
}
