import type { ComponentProps } from 'react';
import { mergeClassNames } from './mergeClassNames';

export function Card({ className, ...rest }: ComponentProps<'div'>) {
  return (
    <div
      {...rest}
      className={mergeClassNames(
        'rounded-[var(--radius-panel)] border border-base-700/50 bg-base-850 shadow-[var(--shadow-panel)]',
        className,
      )}
    />
  );
}
