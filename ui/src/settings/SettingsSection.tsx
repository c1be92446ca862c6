import type { ReactNode } from 'react';
import { Card } from '../kit';

/** A titled settings card whose rows are separated by thin dividers. */
export function SettingsSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Card className="p-5">
      <h2 className="mb-2 text-[15px] font-semibold text-base-50">{title}</h2>
      <div className="flex flex-col divide-y divide-base-700/50">{children}</div>
    </Card>
  );
}
