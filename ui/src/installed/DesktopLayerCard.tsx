import { Monitor } from 'lucide-react';
import { useState } from 'react';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { DesktopLayerStatus } from '../frame/types';
import { Badge, Button, Card } from '../kit';

export function DesktopLayerCard({ status, onChanged }: { status: DesktopLayerStatus; onChanged: () => void }) {
  const toast = useAppStore((s) => s.toast);
  const [busy, setBusy] = useState(false);
  const toggle = async () => {
    setBusy(true);
    try {
      const answer = await commandApi.desktopLayer.setVisible(!status.visible);
      toast({ tone: 'info', title: answer.notice });
      onChanged();
    } catch (error) {
      toast({ tone: 'danger', title: 'Desktop layer', description: errorMessage(error), hint: errorHint(error) });
    } finally {
      setBusy(false);
    }
  };
  return (
    <Card className="flex items-center gap-4 p-5" data-testid="desktop-layer-card">
      <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-base-750 text-base-200">
        <Monitor className="h-5 w-5" />
      </div>
      <div className="min-w-0 flex-1">
        <p className="font-semibold text-base-100">Desktop layer</p>
        <p className="text-sm text-base-300">{status.notice}</p>
        {status.unsupportedWidgets.length > 0 && (
          <p className="text-sm text-warning">Preview only: {status.unsupportedWidgets.join(', ')}</p>
        )}
      </div>
      {status.available ? (
        <Button variant={status.visible ? 'secondary' : 'primary'} loading={busy} onClick={() => void toggle()}>
          {status.visible ? 'Hide layer' : 'Show on desktop'}
        </Button>
      ) : (
        <Badge>Windows only</Badge>
      )}
    </Card>
  );
}
