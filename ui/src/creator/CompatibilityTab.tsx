import { Check, CircleAlert } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { commandApi } from '../frame/commands';
import { errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { ValidationIssue, ValidationReport } from '../frame/types';
import { Button, Card, mergeClassNames, Spinner } from '../kit';
import { plural } from './editing';

export function IssueList({
  title,
  tone,
  issues,
}: {
  title: string;
  tone: 'danger' | 'warning';
  issues: ValidationIssue[];
}) {
  return (
    <Card className="flex flex-col gap-3 p-5">
      <h2 className="text-[15px] font-semibold text-base-50">{title}</h2>
      {issues.map((issue, index) => (
        <div key={`${issue.field}-${index}`} className="flex gap-3 rounded-lg border border-base-700/60 p-3">
          <CircleAlert
            className={mergeClassNames('mt-0.5 size-4 shrink-0', tone === 'danger' ? 'text-danger' : 'text-warning')}
          />
          <div className="min-w-0">
            <p className="text-sm wrap-anywhere text-base-100">{issue.message}</p>
            <p className="font-mono text-[12px] wrap-anywhere text-base-300">{issue.field}</p>
            {issue.hint && <p className="mt-1 text-[12px] wrap-anywhere text-base-300">{issue.hint}</p>}
          </div>
        </div>
      ))}
    </Card>
  );
}

export function CompatibilityTab({ projectId }: { projectId: string }) {
  const toast = useAppStore((state) => state.toast);
  const [report, setReport] = useState<ValidationReport>();
  const [checking, setChecking] = useState(false);
  // Set at the press, before a render could show the button busy.
  const checkingNow = useRef(false);

  const check = useCallback(async () => {
    if (checkingNow.current) return;
    checkingNow.current = true;
    setChecking(true);
    try {
      setReport(await commandApi.creator.validate(projectId));
    } catch (error) {
      toast({ tone: 'danger', title: errorMessage(error) });
    } finally {
      checkingNow.current = false;
      setChecking(false);
    }
  }, [projectId, toast]);

  useEffect(() => {
    void check();
  }, [check]);

  if (!report)
    return (
      <div className="flex justify-center py-16">
        <Spinner className="size-6 text-[var(--app-accent)]" />
      </div>
    );

  return (
    <div className="flex flex-col gap-4">
      <Card
        className={mergeClassNames(
          'flex items-center justify-between gap-3 p-5',
          report.valid ? 'border-positive/50' : 'border-danger/50',
        )}
      >
        <p
          className={mergeClassNames(
            'flex items-center gap-2 text-sm font-medium',
            report.valid ? 'text-positive' : 'text-danger',
          )}
        >
          {report.valid ? <Check className="size-4" /> : <CircleAlert className="size-4" />}
          {report.valid ? 'This pack is valid' : `${plural(report.errors.length, 'problem')} to fix`}
        </p>
        <Button variant="ghost" size="sm" loading={checking} onClick={() => void check()}>
          Re-check
        </Button>
      </Card>
      {report.errors.length > 0 && <IssueList title="Errors" tone="danger" issues={report.errors} />}
      {report.warnings.length > 0 && <IssueList title="Notes" tone="warning" issues={report.warnings} />}
    </div>
  );
}
