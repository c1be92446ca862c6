import { TriangleAlert, X } from 'lucide-react';
import { Button } from '../kit';

export interface InstallFailure {
  message: string;
  hint?: string | null;
}

export function InstallFailedStep({ failure, onClose }: { failure: InstallFailure; onClose: () => void }) {
  return (
    <div className="flex flex-col items-center gap-4 py-2 text-center">
      <div className="flex h-16 w-16 items-center justify-center rounded-full bg-danger/15">
        <TriangleAlert className="h-8 w-8 text-danger" />
      </div>
      <div className="max-w-full min-w-0">
        <h3 className="text-lg font-semibold text-base-50">This pack was not applied</h3>
        <p className="text-sm wrap-anywhere text-base-300">{failure.message}</p>
        {failure.hint && <p className="mt-1 text-xs wrap-anywhere text-base-300">{failure.hint}</p>}
      </div>
      <Button variant="secondary" icon={<X className="h-4 w-4" />} onClick={onClose}>
        Close
      </Button>
    </div>
  );
}
