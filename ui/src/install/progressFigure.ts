import type { InstallPhase, InstallProgress } from '../frame/types';

export const installPhaseLabels: Partial<Record<InstallPhase, string>> = {
  validating: 'Validating the pack',
  checkingCompatibility: 'Checking compatibility',
  preparingSnapshot: 'Saving your current setup',
  applying: 'Applying changes',
  rollingBack: 'Undoing changes',
  completed: 'Done',
};

export interface ProgressFigure {
  percent: number;
  rollingBack: boolean;
  /** "Step n of m" while a planned step runs, else null. */
  stepLine: string | null;
  text: string;
}

/** What the progress step shows for the latest report (none yet counts as validating). */
export function progressFigure(progress: InstallProgress | null): ProgressFigure {
  const phase = progress?.phase ?? 'validating';
  const counting = phase === 'applying' && (progress?.total ?? 0) > 0;
  let percent = 60;
  if (counting) percent = Math.round((progress!.current / progress!.total) * 100);
  else if (phase === 'preparingSnapshot') percent = 25;
  else if (phase === 'validating' || phase === 'checkingCompatibility') percent = 10;
  return {
    percent,
    rollingBack: phase === 'rollingBack',
    stepLine: counting ? `Step ${progress!.current} of ${progress!.total}` : null,
    text: progress?.message || installPhaseLabels[phase] || 'Working…',
  };
}
