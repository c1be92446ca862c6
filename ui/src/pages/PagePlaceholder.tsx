import { Construction } from 'lucide-react';
import type { ReactNode } from 'react';
import { EmptyState } from '../kit';

/** Stands in for a page that is not built yet, so the route shows which page it is. */
export function PagePlaceholder({ name, children }: { name: string; children?: ReactNode }) {
  return (
    <div className="space-y-6">
      <h1 className="text-2xl font-semibold tracking-tight text-base-50">{name}</h1>
      <EmptyState
        icon={<Construction className="size-8" />}
        title={`${name} is on its way`}
        description="This page is not part of this build yet."
      />
      {children}
    </div>
  );
}
