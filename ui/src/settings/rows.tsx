import type { ReactNode } from 'react';
import { errorMessage } from '../frame/errors';
import { FolderButton } from '../frame/FolderButton';
import { settingsSaveWork, useSharedWork } from '../frame/sharedWork';
import { useAppStore } from '../frame/store';
import type { AppDirectoryKey } from '../frame/types';
import { Badge, Select, Switch } from '../kit';

export function SettingRow({ label, description, children }: { label: ReactNode; description?: ReactNode; children?: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4 py-3">
      <div className="min-w-0">
        <div className="flex items-center gap-2 text-sm font-medium text-base-100">{label}</div>
        {description && <p className="mt-0.5 text-[12px] text-base-300">{description}</p>}
      </div>
      {children}
    </div>
  );
}

export interface SwitchRowProps {
  label: string;
  description: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  planned?: boolean;
}

export function SwitchRow({ label, description, checked, onChange, planned }: SwitchRowProps) {
  const { busy } = useSharedWork(settingsSaveWork);
  return (
    <SettingRow
      label={
        <>
          {label}
          {planned && <Badge>Planned</Badge>}
        </>
      }
      description={description}
    >
      <Switch label={label} checked={checked} onChange={onChange} loading={busy} />
    </SettingRow>
  );
}

export interface SelectRowProps {
  label: string;
  value: string;
  options: { value: string; label: string }[];
  onChange: (value: string) => void;
}

export function SelectRow({ label, value, options, onChange }: SelectRowProps) {
  return (
    <SettingRow label={label}>
      <Select aria-label={label} value={value} onChange={(e) => onChange(e.target.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </Select>
    </SettingRow>
  );
}

export function FolderRow({ label, description, folderKey }: { label: string; description: string; folderKey: AppDirectoryKey }) {
  const toast = useAppStore((state) => state.toast);
  return (
    <SettingRow label={label} description={description}>
      <FolderButton size="sm" folderKey={folderKey} onFailure={(error) => toast({ tone: 'danger', title: errorMessage(error) })}>
        Open
      </FolderButton>
    </SettingRow>
  );
}
