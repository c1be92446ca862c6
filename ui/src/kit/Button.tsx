import type { ComponentProps, MouseEvent, ReactNode } from 'react';
import { mergeClassNames } from './mergeClassNames';
import { Spinner } from './Spinner';

export const buttonVariants = {
  primary:
    'bg-[var(--app-accent)] text-white hover:brightness-110 active:brightness-95 shadow-[0_4px_16px_-8px_var(--app-accent)]',
  secondary: 'bg-base-750 text-base-100 hover:bg-base-700 border border-base-600/60',
  ghost: 'text-base-200 hover:bg-base-800 hover:text-base-50',
  danger: 'bg-danger/15 text-danger hover:bg-danger/25 border border-danger/30',
  subtle: 'bg-base-800/60 text-base-200 hover:bg-base-750 border border-base-700/50',
} as const;

export const buttonSizes = {
  sm: 'h-8 px-3 text-[13px] gap-1.5 rounded-lg',
  md: 'h-10 px-4 text-sm gap-2 rounded-lg',
  lg: 'h-12 px-6 text-[15px] gap-2.5 rounded-xl',
} as const;

/**
 * A busy button looks like a disabled one but still takes the pointer: a click
 * on it is ignored by the button itself and keeps focus there, where with no
 * pointer events it would fall to the page behind (and press whatever lies there).
 */
const busyOrDisabled = 'disabled:opacity-50 disabled:pointer-events-none aria-disabled:opacity-50';

export type ButtonVariant = keyof typeof buttonVariants;
export type ButtonSize = keyof typeof buttonSizes;

export type ButtonProps = ComponentProps<'button'> & {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /**
   * The button's own work is running: a spinner replaces the icon and presses
   * are ignored, but the button keeps keyboard focus (aria-disabled, not
   * `disabled`, which would drop focus to the page). `disabled` still wins.
   */
  loading?: boolean;
  icon?: ReactNode;
};

export function Button({
  variant = 'secondary',
  size = 'md',
  loading = false,
  icon,
  className,
  disabled,
  children,
  onClick,
  ...rest
}: ButtonProps) {
  const busy = loading && !disabled;
  const press = (event: MouseEvent<HTMLButtonElement>) => {
    // Also keeps a busy submit button from submitting its form.
    if (busy) event.preventDefault();
    else onClick?.(event);
  };
  return (
    <button
      {...rest}
      disabled={disabled}
      aria-disabled={busy || undefined}
      aria-busy={busy || undefined}
      onClick={press}
      className={mergeClassNames(
        'inline-flex items-center justify-center font-medium whitespace-nowrap transition-[filter,background-color,color,border-color] duration-150 select-none',
        busyOrDisabled,
        buttonSizes[size],
        buttonVariants[variant],
        className,
      )}
    >
      {loading ? <Spinner className="size-4" /> : icon}
      {children}
    </button>
  );
}
