import { motion } from 'framer-motion';
import { CircleAlert, Info, ShieldCheck, Sparkles } from 'lucide-react';
import { supportLabelFor } from '../frame/labels';
import type { CompatibilityReport, InstallPlan } from '../frame/types';
import { Badge, Button, mergeClassNames, type BadgeTone } from '../kit';

function supportTone(support: string): BadgeTone {
  if (support === 'systemApply') return 'positive';
  if (support === 'appOwned') return 'accent';
  return 'warning';
}

export interface InstallPlanStepProps {
  report: CompatibilityReport;
  plan: InstallPlan;
}

export function InstallPlanStep({ report, plan }: InstallPlanStepProps) {
  const issues = report.issues.filter((issue) => issue.severity !== 'note');
  return (
    <motion.div className="flex flex-col gap-4" initial={{ opacity: 0, y: 8 }} animate={{ opacity: 1, y: 0 }}>
      <div
        className={mergeClassNames(
          'flex gap-3 rounded-xl border p-3 text-sm',
          plan.sandboxed ? 'border-info/30 bg-info/10 text-info' : 'border-warning/30 bg-warning/10 text-warning',
        )}
      >
        <ShieldCheck className="mt-0.5 h-4 w-4 shrink-0" />
        <div className="min-w-0">
          <p className="font-medium">{plan.sandboxed ? 'Safe Simulation Mode' : 'System changes enabled'}</p>
          <p className="wrap-anywhere text-base-300">{report.modeNotice}</p>
        </div>
      </div>
      {issues.map((issue, index) => (
        <div key={index} className="flex gap-3 text-sm" data-testid="compatibility-issue">
          {issue.severity === 'blocking' ? (
            <CircleAlert className="mt-0.5 h-4 w-4 shrink-0 text-danger" />
          ) : (
            <Info className="mt-0.5 h-4 w-4 shrink-0 text-warning" />
          )}
          <div className="min-w-0">
            <p className="font-medium wrap-anywhere text-base-100">{issue.title}</p>
            <p className="wrap-anywhere text-base-300">{issue.detail}</p>
          </div>
        </div>
      ))}
      <div className="flex items-baseline justify-between">
        <h3 className="text-sm font-semibold text-base-100">
          {plan.effectiveCount === 1 ? '1 change will be made' : `${plan.effectiveCount} changes will be made`}
        </h3>
        <span className="text-xs text-base-300">These exact steps will run</span>
      </div>
      {/* Focusable, so a keyboard can scroll a plan longer than the box. */}
      <ul
        tabIndex={0}
        aria-label="Planned steps"
        className="flex max-h-64 flex-col gap-2 overflow-y-auto rounded-lg pr-1"
      >
        {plan.operations.map((operation) => (
          <li
            key={operation.id}
            className="flex items-center justify-between gap-3 rounded-lg border border-base-700/60 px-3 py-2"
          >
            <div className="min-w-0">
              {/* A pack's name may run 80 letters without a space. */}
              <p className="text-sm font-medium wrap-anywhere text-base-100">{operation.title}</p>
              <p className="text-xs wrap-anywhere text-base-300">{operation.detail}</p>
            </div>
            <Badge tone={supportTone(operation.support)}>{supportLabelFor(operation.support)}</Badge>
          </li>
        ))}
        {plan.skipped.map((skipped) => (
          <li
            key={skipped.componentId}
            className="flex items-center justify-between gap-3 rounded-lg border border-dashed border-base-700/60 px-3 py-2"
          >
            <p className="min-w-0 text-xs wrap-anywhere text-base-300">{skipped.reason}</p>
            <Badge>Skipped</Badge>
          </li>
        ))}
      </ul>
    </motion.div>
  );
}

export interface InstallPlanActionsProps {
  report: CompatibilityReport;
  plan: InstallPlan;
  /** Whether a snapshot will be saved before the install (automatic snapshots on). */
  snapshotFirst: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

/** The plan's footer, kept in view under the scrolling plan. */
export function InstallPlanActions({ report, plan, snapshotFirst, onCancel, onConfirm }: InstallPlanActionsProps) {
  return (
    <>
      <p className="mr-auto text-xs text-base-300">
        {snapshotFirst
          ? 'A snapshot is saved first, so this is fully reversible.'
          : 'Automatic snapshots are switched off; this install cannot be rolled back.'}
      </p>
      <Button variant="ghost" onClick={onCancel}>
        Cancel
      </Button>
      <Button variant="primary" icon={<Sparkles className="h-4 w-4" />} disabled={!report.compatible} onClick={onConfirm}>
        {plan.sandboxed ? 'Simulate apply' : 'Apply now'}
      </Button>
    </>
  );
}
