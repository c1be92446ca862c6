import { ShieldAlert, TriangleAlert } from 'lucide-react';
import { settingsSaveWork, useSharedWork } from '../frame/sharedWork';
import type { AppSettings } from '../frame/types';
import { Button, Card, mergeClassNames, Modal, Switch } from '../kit';
import { SwitchRow } from './rows';
import { SettingsSection } from './SettingsSection';

export interface SettingsUpdateProps {
  local: AppSettings;
  update: (partial: Partial<AppSettings>) => void;
}

export function SafetySection({
  local,
  update,
  onRequestSystemChanges,
}: SettingsUpdateProps & { onRequestSystemChanges: () => void }) {
  const { busy: saving } = useSharedWork(settingsSaveWork);
  return (
    <div className="flex flex-col gap-4">
      <Card
        className={mergeClassNames(
          'flex items-start gap-4 p-5',
          local.sandboxMode ? 'border-info/50' : 'border-warning/50',
        )}
      >
        <ShieldAlert
          className={mergeClassNames('mt-0.5 size-5 shrink-0', local.sandboxMode ? 'text-info' : 'text-warning')}
        />
        <div className="flex-1">
          <div className="flex items-center justify-between gap-3">
            <h2 className="text-[15px] font-semibold text-base-50">Safe Simulation Mode</h2>
            <Switch
              label="Safe Simulation Mode"
              checked={local.sandboxMode}
              loading={saving}
              onChange={(on) => update(on ? { sandboxMode: true, allowSystemChanges: false } : { sandboxMode: false })}
            />
          </div>
          <p className="mt-1 text-[13px] text-base-300">
            When on, installs run and are recorded in full, but nothing outside Tamber is modified. This is the default
            and the safest way to explore.
          </p>
        </div>
      </Card>
      <Card className="flex items-start gap-4 p-5">
        <TriangleAlert className="mt-0.5 size-5 shrink-0 text-danger" />
        <div className="flex-1">
          <div className="flex items-center justify-between gap-3">
            <h2 className="text-[15px] font-semibold text-base-50">Allow real system changes</h2>
            <Switch
              label="Allow system changes"
              checked={local.allowSystemChanges && !local.sandboxMode}
              loading={saving}
              onChange={(on) => (on ? onRequestSystemChanges() : update({ allowSystemChanges: false }))}
            />
          </div>
          <p className="mt-1 text-[13px] text-base-300">
            Developer setting. With this on and Safe Simulation off, applying a pack will change your actual Windows
            wallpaper, accent colour and light/dark mode, cursors, sounds and desktop icons. Everything else stays
            inside Tamber.
          </p>
        </div>
      </Card>
      <SettingsSection title="Failure handling">
        <SwitchRow
          label="Automatically create snapshots"
          description="Save your setup before each install"
          checked={local.automaticSnapshots}
          onChange={(automaticSnapshots) => update({ automaticSnapshots })}
        />
        <SwitchRow
          label="Roll back on failure"
          description="Undo completed steps if an install fails partway"
          checked={local.rollbackOnFailure}
          onChange={(rollbackOnFailure) => update({ rollbackOnFailure })}
        />
      </SettingsSection>
    </div>
  );
}

export function EnableSystemChangesDialog({
  open,
  onClose,
  onConfirm,
}: {
  open: boolean;
  onClose: () => void;
  onConfirm: () => void;
}) {
  return (
    <Modal
      open={open}
      onClose={onClose}
      size="sm"
      title="Enable real system changes?"
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            Keep it safe
          </Button>
          <EnableButton onConfirm={onConfirm} />
        </>
      }
    >
      <div className="flex gap-3 rounded-lg border border-warning/40 bg-warning/10 p-3 text-[13px] text-warning">
        <TriangleAlert className="mt-0.5 size-4 shrink-0" />
        This turns off Safe Simulation Mode. Applying a pack will change your actual Windows desktop wallpaper,
        accent colour and light/dark mode, cursors, sounds and desktop icons. A snapshot is still saved first, so you
        can always restore your previous setup.
      </div>
    </Modal>
  );
}

/**
 * Busy while the change saves, as the dialog leaves: a second click on its way
 * out does nothing. It reads the busy state itself, since a leaving dialog
 * keeps the footer it was last given.
 */
function EnableButton({ onConfirm }: { onConfirm: () => void }) {
  const { busy } = useSharedWork(settingsSaveWork);
  return (
    <Button variant="danger" loading={busy} onClick={onConfirm}>
      Enable system changes
    </Button>
  );
}
