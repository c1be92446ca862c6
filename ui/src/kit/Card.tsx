import type { ComponentProps } from 'react';
import { cn } from './cn';

export function Card({ className, ...rest }: ComponentProps<'div'>) {
  return (
    <div
      {...rest}
      className={cn(
        'rounded-[var(--radius-panel)] border border-base-700/50 bg-base-850 shadow-[var(--shadow-panel)]',
        className,
      )}
    />
  );
}
