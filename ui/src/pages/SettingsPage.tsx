import {
  Camera,
  Download,
  HardDrive,
  Info,
  Palette,
  Settings,
  ShieldAlert,
  Store,
  Terminal,
  type LucideIcon,
} from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { errorMessage } from '../frame/errors';
import { settingsSaveWork, useSharedWork } from '../frame/sharedWork';
import { useAppStore } from '../frame/store';
import type { AppSettings, AppTheme } from '../frame/types';
import { mergeClassNames, Slider, Spinner } from '../kit';
import { AboutSection, DeveloperSection, StorageSection } from '../settings/MaintenanceSections';
import { FolderRow, SelectRow, SettingRow, SwitchRow } from '../settings/rows';
import { EnableSystemChangesDialog, SafetySection } from '../settings/SafetySection';
import { SettingsSection } from '../settings/SettingsSection';
import { SnapshotsSection } from '../settings/SnapshotsSection';
import { useDebouncedCall } from '../settings/useDebouncedSave';

type SectionId =
  'general' | 'appearance' | 'safety' | 'snapshots' | 'storage' | 'downloads' | 'marketplace' | 'developer' | 'about';

export const settingsSections: { id: SectionId; label: string; Icon: LucideIcon }[] = [
  { id: 'general', label: 'General', Icon: Settings },
  { id: 'appearance', label: 'Appearance', Icon: Palette },
  { id: 'safety', label: 'Installation Safety', Icon: ShieldAlert },
  { id: 'snapshots', label: 'Snapshots', Icon: Camera },
  { id: 'storage', label: 'Storage', Icon: HardDrive },
  { id: 'downloads', label: 'Downloads', Icon: Download },
  { id: 'marketplace', label: 'Marketplace', Icon: Store },
  { id: 'developer', label: 'Developer', Icon: Terminal },
  { id: 'about', label: 'About', Icon: Info },
];

const themeOptions = [
  { value: 'midnight', label: 'Midnight' },
  { value: 'carbon', label: 'Carbon' },
  { value: 'system', label: 'Follow system' },
];

const sortOptions = [
  { value: 'trending', label: 'Trending' },
  { value: 'newest', label: 'Newest' },
  { value: 'mostDownloaded', label: 'Most downloaded' },
];

export function SettingsPage() {
  const storeSettings = useAppStore((state) => state.settings);
  const bootstrap = useAppStore((state) => state.bootstrap);
  const saveSettings = useAppStore((state) => state.saveSettings);
  const toast = useAppStore((state) => state.toast);
  const [local, setLocal] = useState<AppSettings | undefined>(storeSettings);
  const [section, setSection] = useState<SectionId>('general');
  const [confirmOpen, setConfirmOpen] = useState(false);
  const localRef = useRef(local);

  const persist = useCallback(async () => {
    const settings = localRef.current;
    if (!settings) return;
    try {
      await saveSettings(settings);
    } catch (error) {
      toast({ tone: 'danger', title: 'Could not save settings', description: errorMessage(error) });
    }
  }, [saveSettings, toast]);

  // A dragged slider shows every step at once but saves only where it comes to rest.
  const debounced = useDebouncedCall(() => void persist());

  useEffect(() => {
    // While a slider's value waits to be saved, an older answer must not pull it back.
    if (debounced.pending()) return;
    localRef.current = storeSettings;
    setLocal(storeSettings);
  }, [storeSettings, debounced]);

  const change = (partial: Partial<AppSettings>) => {
    if (!localRef.current) return;
    const next = { ...localRef.current, ...partial };
    localRef.current = next;
    setLocal(next);
  };

  /** Saves at once; the whole local copy goes, so a waiting slider value goes with it. */
  const saveNow = async (partial: Partial<AppSettings>) => {
    change(partial);
    debounced.cancel();
    await persist();
  };

  /**
   * A switch's change: dropped while a save runs, when its switches are busy,
   * so a double click is one change. A choice from a list sets a value rather
   * than flipping one, so it is never dropped (`saveNow`).
   */
  const { run: runSave } = useSharedWork(settingsSaveWork);
  const update = (partial: Partial<AppSettings>) => void runSave(() => saveNow(partial));

  const updateSoon = (partial: Partial<AppSettings>) => {
    change(partial);
    debounced.schedule();
  };

  if (!local || !bootstrap)
    return (
      <div className="flex justify-center py-32">
        <Spinner className="size-8 text-[var(--app-accent)]" />
      </div>
    );

  return (
    <div className="grid gap-6 md:grid-cols-[13rem_minmax(0,1fr)]">
      {/* Out of the grid's flow: the sections' own cards carry the visible titles. */}
      <h1 tabIndex={-1} className="sr-only">
        Settings
      </h1>
      {/* Beside the content the list stays in view as the section scrolls; above it (a narrow or
          zoomed window) it wraps into rows that scroll away with the page, since a pinned list
          without a column of its own would be drawn over the section's controls. */}
      <div
        role="group"
        className="flex h-fit flex-wrap gap-1 md:sticky md:top-0 md:flex-col md:flex-nowrap"
        aria-label="Settings sections"
      >
        {settingsSections.map(({ id, label, Icon }) => (
          <button
            key={id}
            type="button"
            aria-current={section === id ? 'page' : undefined}
            onClick={() => setSection(id)}
            className={mergeClassNames(
              'flex items-center gap-2.5 rounded-lg px-3 py-2 text-left text-sm transition-colors',
              section === id ? 'bg-[var(--app-accent)]/15 text-base-50' : 'text-base-300 hover:bg-base-800',
            )}
          >
            <Icon className="size-4" /> {label}
          </button>
        ))}
      </div>
      <div className="min-w-0">
        {section === 'general' && (
          <SettingsSection title="General">
            <SwitchRow
              label="Confirm before applying a pack"
              description="Show the plan and ask before making any change"
              checked={local.confirmBeforeApplying}
              onChange={(confirmBeforeApplying) => update({ confirmBeforeApplying })}
            />
            <SwitchRow
              label="Launch on startup"
              description="Placeholder — not yet wired to the OS"
              planned
              checked={local.launchOnStartup}
              onChange={(launchOnStartup) => update({ launchOnStartup })}
            />
            <SwitchRow
              label="Automatic updates"
              description="Placeholder — the remote marketplace is planned"
              planned
              checked={local.automaticUpdates}
              onChange={(automaticUpdates) => update({ automaticUpdates })}
            />
          </SettingsSection>
        )}
        {section === 'appearance' && (
          <SettingsSection title="Appearance">
            <SelectRow
              label="Theme"
              value={local.theme}
              options={themeOptions}
              onChange={(theme) => void saveNow({ theme: theme as AppTheme })}
            />
            <SettingRow label="UI scale" description={`${Math.round(local.uiScale * 100)}%`}>
              <Slider
                aria-label="UI scale"
                className="max-w-56"
                value={local.uiScale}
                min={0.85}
                max={1.4}
                step={0.05}
                onChange={(uiScale) => updateSoon({ uiScale })}
              />
            </SettingRow>
            <SwitchRow
              label="Reduced motion"
              description="Minimise animations across the app"
              checked={local.reducedMotion}
              onChange={(reducedMotion) => update({ reducedMotion })}
            />
            <SwitchRow
              label="Apply pack accent to Tamber"
              description="Let an applied pack recolour the interface"
              checked={local.packAccentInApp}
              onChange={(packAccentInApp) => update({ packAccentInApp })}
            />
          </SettingsSection>
        )}
        {section === 'safety' && (
          <SafetySection local={local} update={update} onRequestSystemChanges={() => setConfirmOpen(true)} />
        )}
        {section === 'snapshots' && <SnapshotsSection local={local} update={updateSoon} />}
        {section === 'storage' && <StorageSection />}
        {section === 'downloads' && (
          <SettingsSection title="Downloads">
            <FolderRow label="Download folder" description="Where exported packs are saved" folderKey="downloads" />
            <FolderRow
              label="Pack storage folder"
              description="Where imported and created packs live"
              folderKey="packs"
            />
          </SettingsSection>
        )}
        {section === 'marketplace' && (
          <SettingsSection title="Marketplace">
            <SelectRow
              label="Default sort"
              value={local.defaultSort}
              options={sortOptions}
              onChange={(defaultSort) => void saveNow({ defaultSort })}
            />
          </SettingsSection>
        )}
        {section === 'developer' && <DeveloperSection local={local} update={update} />}
        {section === 'about' && <AboutSection appVersion={bootstrap.appVersion} environment={bootstrap.environment} />}
      </div>
      <EnableSystemChangesDialog
        open={confirmOpen}
        onClose={() => setConfirmOpen(false)}
        onConfirm={() => {
          setConfirmOpen(false);
          update({ allowSystemChanges: true, sandboxMode: false });
        }}
      />
    </div>
  );
}
