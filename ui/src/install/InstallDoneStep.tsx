import { motion } from 'framer-motion';
import { Check, ListChecks, RotateCcw, Star } from 'lucide-react';
import { useState } from 'react';
import type { InstallOutcome } from '../frame/types';
import { Button, mergeClassNames } from '../kit';
import { LogBox } from './LogBox';

export interface InstallDoneStepProps {
  outcome: InstallOutcome;
  /** Whether the change log is open; its toggle is in the footer. */
  showLog: boolean;
}

export function InstallDoneStep({ outcome, showLog }: InstallDoneStepProps) {
  const [rating, setRating] = useState(0);
  return (
    <motion.div
      className="flex flex-col items-center gap-4 text-center"
      initial={{ opacity: 0, scale: 0.97 }}
      animate={{ opacity: 1, scale: 1 }}
    >
      <div className="flex h-16 w-16 items-center justify-center rounded-full bg-positive/15">
        <motion.span
          initial={{ scale: 0 }}
          animate={{ scale: 1 }}
          transition={{ type: 'spring', stiffness: 300, damping: 18, delay: 0.1 }}
        >
          <Check className="h-8 w-8 text-positive" />
        </motion.span>
      </div>
      <div>
        <h3 className="text-lg font-semibold text-base-50">Applied successfully</h3>
        <p className="text-sm wrap-anywhere text-base-300">{outcome.message}</p>
      </div>
      {outcome.sandboxed && (
        <p className="rounded-lg border border-info/30 bg-info/10 px-3 py-2 text-sm text-info">
          Simulated safely — your real desktop was not changed.
        </p>
      )}
      <div className="flex flex-col items-center gap-1">
        <p className="text-xs text-base-300">Rate this pack</p>
        <div className="flex gap-1">
          {[1, 2, 3, 4, 5].map((n) => (
            <button
              key={n}
              type="button"
              aria-label={`${n} stars`}
              aria-pressed={n <= rating}
              onClick={() => setRating(n)}
              className="rounded p-0.5"
            >
              <Star
                className={mergeClassNames('h-5 w-5', n <= rating ? 'fill-warning text-warning' : 'text-base-500')}
              />
            </button>
          ))}
        </div>
      </div>
      {showLog && (
        <LogBox lines={outcome.log} label="Changes made" className="max-h-40 w-full shrink-0" />
      )}
    </motion.div>
  );
}

export interface InstallDoneActionsProps {
  canRestore: boolean;
  restoring: boolean;
  showLog: boolean;
  onRestore: () => void;
  onToggleLog: () => void;
  onDone: () => void;
}

/** The done step's footer, kept in view when the change log makes the body scroll. */
export function InstallDoneActions({ canRestore, restoring, showLog, onRestore, onToggleLog, onDone }: InstallDoneActionsProps) {
  return (
    <div className="flex w-full flex-col gap-2">
      {canRestore && (
        <Button variant="primary" size="lg" icon={<RotateCcw className="h-4 w-4" />} loading={restoring} onClick={onRestore}>
          Restore Previous Setup
        </Button>
      )}
      <div className="flex gap-2">
        <Button
          className="flex-1"
          variant="secondary"
          icon={<ListChecks className="h-4 w-4" />}
          aria-expanded={showLog}
          onClick={onToggleLog}
        >
          {showLog ? 'Hide changes' : 'View changes'}
        </Button>
        <Button className="flex-1" variant="ghost" onClick={onDone}>
          Done
        </Button>
      </div>
    </div>
  );
}
