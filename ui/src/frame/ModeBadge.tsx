import { ShieldCheck } from 'lucide-react';
import { useNavigate } from 'react-router';
import { Badge } from '../kit';
import { useAppStore } from './store';

/** Safe Simulation unless the bootstrap says system changes are on; leads to Settings. */
export function ModeBadge() {
  const navigate = useNavigate();
  const bootstrap = useAppStore((state) => state.bootstrap);
  const sandboxed = bootstrap?.sandboxed ?? true;
  return (
    <button
      type="button"
      title={bootstrap?.modeNotice}
      onClick={() => void navigate('/settings')}
      className="inline-flex h-9 items-center gap-1.5 rounded-lg px-1"
    >
      <Badge tone={sandboxed ? 'info' : 'warning'} icon={<ShieldCheck className="size-3" />}>
        {sandboxed ? 'Safe Simulation' : 'System changes on'}
      </Badge>
    </button>
  );
}
