// Form controls: each passes its ref and every other attribute to its element.
//
// The text fields take their size from their styles, never from what they hold,
// and lay out inside themselves (CSS size and layout containment): a key typed
// into one then lays out that field alone, not the page around it, which in
// WebKitGTK's window otherwise costs more than the time between two keys. So a
// textarea's height comes from its classes (min-h-20 holds three rows), not rows.

import type { ComponentProps } from 'react';
import { mergeClassNames } from './mergeClassNames';

export function Input({ className, ...rest }: ComponentProps<'input'>) {
  return (
    <input
      {...rest}
      className={mergeClassNames(
        'h-10 w-full rounded-lg border border-base-600/60 bg-base-900 px-3 text-sm text-base-100 [contain:size_layout]',
        'placeholder:text-base-400 transition-colors',
        'focus:border-[var(--app-accent)]/60 focus:outline-none focus-visible:outline-none',
        className,
      )}
    />
  );
}

export function Textarea({ className, ...rest }: ComponentProps<'textarea'>) {
  return (
    <textarea
      {...rest}
      className={mergeClassNames(
        'w-full rounded-lg border border-base-600/60 bg-base-900 px-3 py-2 text-sm text-base-100 [contain:size_layout]',
        'placeholder:text-base-400 transition-colors resize-y min-h-20',
        'focus:border-[var(--app-accent)]/60 focus:outline-none',
        className,
      )}
    />
  );
}

// The native arrow differs per platform; this chevron matches the kit's muted text.
const selectChevron =
  "url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 12 12'%3E%3Cpolyline points='3,4.5 6,7.5 9,4.5' fill='none' stroke='%236b7488' stroke-width='1.5'/%3E%3C/svg%3E\")";

export function Select({ className, style, ...rest }: ComponentProps<'select'>) {
  return (
    <select
      {...rest}
      style={{
        backgroundImage: selectChevron,
        backgroundRepeat: 'no-repeat',
        backgroundPosition: 'right 0.6rem center',
        backgroundSize: '12px 12px',
        ...style,
      }}
      className={mergeClassNames(
        'h-10 appearance-none rounded-lg border border-base-600/60 bg-base-900 px-3 pr-8 text-sm text-base-100',
        'transition-colors focus:border-[var(--app-accent)]/60 focus:outline-none cursor-pointer',
        className,
      )}
    />
  );
}

export function FieldLabel({ className, ...rest }: ComponentProps<'label'>) {
  return <label {...rest} className={mergeClassNames('text-[13px] font-medium text-base-300', className)} />;
}
