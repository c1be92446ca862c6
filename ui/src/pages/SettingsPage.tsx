import { Camera, Settings as SettingsIcon } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { AppSettings } from '../frame/types';
import { cn, EmptyState, Spinner } from '../kit';
import { SnapshotsSection } from '../settings/SnapshotsSection';

interface SectionEntry {
  id: string;
  label: string;
  icon: ReactNode;
}

const sections: SectionEntry[] = [
  { id: 'general', label: 'General', icon: <SettingsIcon className="h-4 w-4" /> },
  { id: 'snapshots', label: 'Snapshots', icon: <Camera className="h-4 w-4" /> },
];

export function SettingsPage() {
  const settings = useAppStore((s) => s.settings);
  const saveSettings = useAppStore((s) => s.saveSettings);
  const toast = useAppStore((s) => s.toast);
  const [section, setSection] = useState('general');
  const [local, setLocal] = useState<AppSettings | undefined>(settings);
  useEffect(() => {
    if (settings) setLocal((current) => current ?? settings);
  }, [settings]);

  // Shows the change at once and saves the whole record.
  const update = (partial: Partial<AppSettings>) => {
    if (!local) return;
    const next = { ...local, ...partial };
    setLocal(next);
    saveSettings(next).catch((error: unknown) =>
      toast({ tone: 'danger', title: 'Could not save settings', description: errorMessage(error) }),
    );
  };

  return (
    <div className="flex flex-col gap-6">
      <h1 className="text-2xl font-semibold tracking-tight text-base-50">Settings</h1>
      <div className="flex flex-col gap-6 md:flex-row">
        <div className="flex shrink-0 flex-row gap-1 md:w-48 md:flex-col" role="tablist" aria-label="Settings sections">
          {sections.map((entry) => (
            <button
              key={entry.id}
              type="button"
              role="tab"
              onClick={() => setSection(entry.id)}
              aria-selected={section === entry.id}
              className={cn(
                'flex items-center gap-2 rounded-lg px-3 py-2 text-left text-sm',
                section === entry.id ? 'bg-base-800 text-base-50' : 'text-base-300 hover:bg-base-850',
              )}
            >
              {entry.icon}
              {entry.label}
            </button>
          ))}
        </div>
        <div className="min-w-0 flex-1">
          {!local ? (
            <Spinner className="h-5 w-5 text-[var(--app-accent)]" />
          ) : section === 'snapshots' ? (
            <SnapshotsSection local={local} update={update} />
          ) : (
            <EmptyState title="General settings are on their way" description="This section is not part of this build yet." />
          )}
        </div>
      </div>
    </div>
  );
}
