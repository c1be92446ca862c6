import type { ReactNode } from 'react';
import { mergeClassNames } from './mergeClassNames';

export const badgeTones = {
  neutral: 'bg-base-750 text-base-200 border-base-600/50',
  accent: 'bg-[var(--app-accent)]/15 text-[var(--app-accent-soft)] border-[var(--app-accent)]/30',
  positive: 'bg-positive/15 text-positive border-positive/30',
  warning: 'bg-warning/15 text-warning border-warning/30',
  danger: 'bg-danger/15 text-danger border-danger/30',
  info: 'bg-info/15 text-info border-info/30',
  outline: 'bg-transparent text-base-300 border-base-600/60',
} as const;

export type BadgeTone = keyof typeof badgeTones;

export interface BadgeProps {
  tone?: BadgeTone;
  icon?: ReactNode;
  className?: string;
  children?: ReactNode;
}

export function Badge({ tone = 'neutral', icon, className, children }: BadgeProps) {
  return (
    <span
      className={mergeClassNames(
        'inline-flex items-center gap-1 rounded-md border px-2 py-0.5 text-[11px] font-medium leading-tight whitespace-nowrap',
        badgeTones[tone],
        className,
      )}
    >
      {icon}
      {children}
    </span>
  );
}
