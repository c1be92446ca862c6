import { mergeClassNames } from './mergeClassNames';

export interface SwitchProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  /** The change it asked for is being saved: like a busy Button, presses are ignored and focus stays. */
  loading?: boolean;
  label: string;
}

/** Holds no state: a click asks the owner for the opposite of `checked`. */
export function Switch({ checked, onChange, disabled, loading, label }: SwitchProps) {
  const busy = loading && !disabled;
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-label={label}
      disabled={disabled}
      aria-busy={busy || undefined}
      aria-disabled={busy || undefined}
      onClick={() => busy || onChange(!checked)}
      className={mergeClassNames(
        'relative inline-flex h-6 w-11 shrink-0 items-center rounded-full transition-colors duration-200',
        'disabled:opacity-50 disabled:pointer-events-none aria-disabled:opacity-50',
        checked ? 'bg-[var(--app-accent)]' : 'bg-base-700',
      )}
    >
      <span
        className={mergeClassNames(
          'inline-block size-5 rounded-full bg-white shadow transition-transform duration-200',
          checked ? 'translate-x-[22px]' : 'translate-x-0.5',
        )}
      />
    </button>
  );
}
