import { FileDown, Trash2 } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { FolderButton } from '../frame/FolderButton';
import { useAppStore } from '../frame/store';
import type { AppDirectory, AppSettings, EnvironmentInfo, StorageInfo } from '../frame/types';
import { Button, Card, Spinner } from '../kit';
import { FolderRow, SettingRow, SwitchRow } from './rows';
import { SettingsSection } from './SettingsSection';

export function StorageSection() {
  const toast = useAppStore((state) => state.toast);
  const [info, setInfo] = useState<StorageInfo>();
  const [clearing, setClearing] = useState(false);

  useEffect(() => {
    commandApi.maintenance.storage().then(setInfo, (error) => toast({ tone: 'danger', title: errorMessage(error) }));
  }, [toast]);

  const clear = async () => {
    setClearing(true);
    try {
      setInfo(await commandApi.maintenance.clearCache());
      toast({ tone: 'success', title: 'Cache cleared' });
    } catch (error) {
      toast({ tone: 'danger', title: errorMessage(error) });
    } finally {
      setClearing(false);
    }
  };

  if (!info)
    return (
      <div className="flex justify-center py-16">
        <Spinner className="size-6 text-[var(--app-accent)]" />
      </div>
    );

  return (
    <SettingsSection title="Storage">
      <SettingRow label="Total used">
        <span className="text-sm font-semibold text-base-50" data-testid="storage-total">
          {info.totalDisplay}
        </span>
      </SettingRow>
      <SettingRow label="Packs">
        <span className="text-sm text-base-300">{info.packsDisplay}</span>
      </SettingRow>
      <SettingRow label="Snapshots">
        <span className="text-sm text-base-300">{info.snapshotsDisplay}</span>
      </SettingRow>
      <SettingRow label="Cache & thumbnails">
        <span className="text-sm text-base-300" data-testid="storage-cache">
          {info.cacheDisplay}
        </span>
      </SettingRow>
      <SettingRow label="Logs">
        <span className="text-sm text-base-300">{info.logsDisplay}</span>
      </SettingRow>
      <SettingRow label="Clear cache" description="Removes thumbnails and rendered wallpapers">
        <Button size="sm" icon={<Trash2 className="size-4" />} loading={clearing} onClick={() => void clear()}>
          Clear
        </Button>
      </SettingRow>
    </SettingsSection>
  );
}

export function DeveloperSection({ local, update }: { local: AppSettings; update: (partial: Partial<AppSettings>) => void }) {
  const toast = useAppStore((state) => state.toast);
  // Each export opens a save dialog: one at a time, checked at the press.
  const [exporting, setExporting] = useState(false);
  const exportingNow = useRef(false);
  const exportLogs = async () => {
    if (exportingNow.current) return;
    exportingNow.current = true;
    setExporting(true);
    try {
      const path = await commandApi.maintenance.exportLogs();
      if (path) toast({ tone: 'success', title: `Logs exported to ${path}` });
    } catch (error) {
      toast({ tone: 'danger', title: 'Could not export logs', description: errorMessage(error), hint: errorHint(error) });
    } finally {
      exportingNow.current = false;
      setExporting(false);
    }
  };
  return (
    <SettingsSection title="Developer">
      <SwitchRow
        label="Verbose logging"
        description="Record debug-level detail in the logs"
        checked={local.verboseLogging}
        onChange={(verboseLogging) => update({ verboseLogging })}
      />
      <SettingRow label="Export logs" description="Save the structured logs as JSONL">
        <Button size="sm" icon={<FileDown className="size-4" />} loading={exporting} onClick={() => void exportLogs()}>
          Export
        </Button>
      </SettingRow>
      <FolderRow label="Open app data directory" description="See where Tamber stores everything" folderKey="root" />
    </SettingsSection>
  );
}

export function AboutSection({ appVersion, environment }: { appVersion: string; environment: EnvironmentInfo }) {
  const [directories, setDirectories] = useState<AppDirectory[]>([]);
  useEffect(() => {
    commandApi.maintenance.directories().then(setDirectories, () => setDirectories([]));
  }, []);
  return (
    <div className="flex flex-col gap-4">
      <Card className="flex flex-col gap-2 p-5">
        <h2 className="text-[15px] font-semibold text-base-50">Tamber</h2>
        <p className="text-[13px] text-base-300">
          Version {appVersion} · {environment.label}
        </p>
        <p className="text-[13px] text-base-300">
          Preview, install, create, and share complete PC aesthetics as one reversible pack. Offline, safe, and reversible
          by design.
        </p>
        {environment.notes.map((note) => (
          <p key={note} className="text-[12px] text-base-300">
            • {note}
          </p>
        ))}
      </Card>
      <Card className="flex flex-col p-5">
        <h2 className="mb-2 text-[15px] font-semibold text-base-50">Where things live</h2>
        <div className="flex flex-col divide-y divide-base-700/50">
          {directories.map((directory) => (
            <SettingRow key={directory.key} label={directory.label} description={directory.description}>
              <FolderButton variant="ghost" size="sm" aria-label={`Open ${directory.label}`} folderKey={directory.key} />
            </SettingRow>
          ))}
        </div>
      </Card>
    </div>
  );
}
