import { Construction } from 'lucide-react';
import type { ReactNode } from 'react';
import { EmptyState } from '../kit';

export interface PagePlaceholderProps {
  /** The page's name, shown as its heading unless `heading` is given. */
  name: string;
  heading?: string;
  subtitle?: string;
  actions?: ReactNode;
}

/** Stands in for a page that is not built yet, so the route shows which page it is. */
export function PagePlaceholder({ name, heading = name, subtitle, actions }: PagePlaceholderProps) {
  return (
    <div className="space-y-6">
      <div className="flex items-start justify-between gap-4">
        <div className="min-w-0">
          <h1 tabIndex={-1} className="text-2xl font-semibold tracking-tight text-base-50">{heading}</h1>
          {subtitle && <p className="mt-1 text-sm text-base-300">{subtitle}</p>}
        </div>
        {actions}
      </div>
      <EmptyState
        icon={<Construction className="size-8" />}
        title={`${name} is on its way`}
        description="This page is not part of this build yet."
      />
    </div>
  );
}
