import { MonitorCheck } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { InstalledState, RestoreOutcome } from '../frame/types';
import { ActivePackCard, type ActivePackWork } from '../installed/ActivePackCard';
import { DesktopLayerCard } from '../installed/DesktopLayerCard';
import { HistorySection } from '../installed/HistorySection';
import { LibraryCard } from '../installed/LibraryCard';
import { Button, EmptyState, Spinner } from '../kit';

/** What is applied now, the desktop layer, the staged library and every install before. */
export function InstalledPage() {
  const navigate = useNavigate();
  const toast = useAppStore((s) => s.toast);
  const [state, setState] = useState<InstalledState | null>(null);
  const [loading, setLoading] = useState(true);
  const [running, setRunning] = useState<ActivePackWork>();

  const load = useCallback(async () => {
    try {
      setState(await commandApi.installed.state());
    } catch (error) {
      toast({ tone: 'danger', title: 'Could not load installed state', description: errorMessage(error) });
    }
    setLoading(false);
  }, [toast]);

  useEffect(() => {
    void load();
  }, [load]);

  const runRestore = async (work: ActivePackWork, failureTitle: string, action: () => Promise<RestoreOutcome>) => {
    setRunning(work);
    try {
      const answer = await action();
      toast({ tone: answer.status === 'restored' ? 'success' : 'warning', title: answer.message });
      await load();
    } catch (error) {
      toast({ tone: 'danger', title: failureTitle, description: errorMessage(error), hint: errorHint(error) });
    }
    setRunning(undefined);
  };

  if (loading) {
    return (
      <div className="flex justify-center py-24">
        <Spinner className="h-6 w-6 text-[var(--app-accent)]" />
      </div>
    );
  }
  if (!state) return null;
  const layer = state.desktopLayer;
  return (
    <div className="flex flex-col gap-6">
      <header>
        <h1 tabIndex={-1} className="text-2xl font-bold text-base-50">Installed</h1>
        <p className="text-sm text-base-300">{state.modeNotice}</p>
      </header>
      {layer.widgetCount + layer.overlayCount > 0 && <DesktopLayerCard status={layer} onChanged={() => void load()} />}
      <div data-focus-list="applied">
        {state.pack ? (
          <ActivePackCard
            state={state}
            pack={state.pack}
            running={running}
            // The applied pack's own restore point, not the newest unrestored one:
            // with automatic snapshots off that would belong to an older install.
            onRestore={(snapshotId) => void runRestore('restore', 'Restore failed', () => commandApi.snapshots.restore(snapshotId))}
            onUninstall={() => void runRestore('uninstall', 'Uninstall failed', () => commandApi.install.uninstall(state.pack!.id))}
          />
        ) : (
          <EmptyState
            icon={<MonitorCheck className="size-8" />}
            title="No pack is currently applied"
            description="Apply a pack from Discover or your Library. Your current setup is always saved first."
            action={
              <Button variant="primary" onClick={() => void navigate('/')}>
                Browse packs
              </Button>
            }
          />
        )}
      </div>
      {state.stagedLibrary.entries.length > 0 && <LibraryCard library={state.stagedLibrary} />}
      <HistorySection history={state.history} />
    </div>
  );
}
