import type { ReactNode } from 'react';

export interface EmptyStateProps {
  icon?: ReactNode;
  title: string;
  description?: ReactNode;
  action?: ReactNode;
}

export function EmptyState({ icon, title, description, action }: EmptyStateProps) {
  return (
    <div className="flex flex-col items-center justify-center rounded-[var(--radius-panel)] border border-dashed border-base-700/60 bg-base-900/40 px-6 py-16 text-center">
      {icon && <div className="mb-4 text-base-500">{icon}</div>}
      {/* Where focus goes when the last item of a list is taken away. */}
      <h3 tabIndex={-1} className="text-base font-semibold text-base-200">{title}</h3>
      {description && <p className="mt-1.5 max-w-sm text-sm text-base-400">{description}</p>}
      {action && <div className="mt-5">{action}</div>}
    </div>
  );
}
