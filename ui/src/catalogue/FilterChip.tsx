import type { ReactNode } from 'react';
import { mergeClassNames } from '../kit';

export interface FilterChipProps {
  active: boolean;
  onClick: () => void;
  children: ReactNode;
}

/**
 * A round pill that is either on (accent) or off (plain). A label wider than
 * the row ends in an ellipsis; the whole text stays in the button, so its
 * name is whole, and shows as a tooltip.
 */
export function FilterChip({ active, onClick, children }: FilterChipProps) {
  return (
    <button
      type="button"
      aria-pressed={active}
      onClick={onClick}
      title={typeof children === 'string' ? children : undefined}
      className={mergeClassNames(
        'inline-flex h-8 max-w-full min-w-0 items-center gap-1.5 rounded-full border px-3.5 text-[13px] font-medium transition-colors',
        active
          ? 'border-[var(--app-accent)]/40 bg-[var(--app-accent)]/15 text-[var(--app-accent-soft)]'
          : 'border-base-700 bg-base-850 text-base-300 hover:border-base-600 hover:text-base-100',
      )}
    >
      <span className="truncate">{children}</span>
    </button>
  );
}
