import { motion } from 'framer-motion';
import { RotateCcw, Sparkles } from 'lucide-react';
import type { InstallProgress } from '../frame/types';
import { mergeClassNames } from '../kit';
import { progressFigure } from './progressFigure';

export function InstallProgressStep({ progress, packName }: { progress: InstallProgress | null; packName: string }) {
  const figure = progressFigure(progress);
  return (
    <div className="flex flex-col items-center gap-4 py-6 text-center" data-testid="install-progress">
      <div className="relative flex h-16 w-16 items-center justify-center">
        <motion.div
          className={mergeClassNames(
            'absolute inset-0 rounded-full border-2 border-t-transparent',
            figure.rollingBack ? 'border-warning' : 'border-[var(--app-accent)]',
          )}
          animate={{ rotate: 360 }}
          transition={{ duration: 1, ease: 'linear', repeat: Infinity }}
        />
        {figure.rollingBack ? (
          <RotateCcw className="h-6 w-6 text-warning" />
        ) : (
          <Sparkles className="h-6 w-6 text-[var(--app-accent)]" />
        )}
      </div>
      <div className="max-w-full">
        <h3 className="text-lg font-semibold wrap-anywhere text-base-50">
          {figure.rollingBack ? 'Rolling back safely' : `Transforming into ${packName}`}
        </h3>
        <p className="text-sm text-base-300" data-testid="install-progress-message">
          {figure.text}
        </p>
      </div>
      <div className="h-2 w-full max-w-md overflow-hidden rounded-full bg-base-750">
        <motion.div
          data-testid="install-progress-bar"
          data-percent={figure.percent}
          className={mergeClassNames(
            'h-full rounded-full',
            figure.rollingBack ? 'bg-warning' : 'bg-[var(--app-accent)]',
          )}
          initial={{ width: 0 }}
          animate={{ width: `${figure.percent}%` }}
          transition={{ type: 'spring', stiffness: 120, damping: 20 }}
        />
      </div>
      {figure.stepLine && <p className="text-xs text-base-300">{figure.stepLine}</p>}
    </div>
  );
}
