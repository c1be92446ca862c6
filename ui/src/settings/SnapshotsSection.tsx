// Placeholder until the snapshots section lands: same props as the real one.
import type { AppSettings } from '../frame/types';
import { SettingsSection } from './SettingsSection';

export interface SnapshotsSectionProps {
  local: AppSettings;
  update: (partial: Partial<AppSettings>) => void;
}

export function SnapshotsSection(_props: SnapshotsSectionProps) {
  return (
    <SettingsSection title="Snapshots">
      <p className="py-3 text-sm text-base-400">Snapshots are listed here.</p>
    </SettingsSection>
  );
}
