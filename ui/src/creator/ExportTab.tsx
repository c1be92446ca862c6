import { Package, TriangleAlert } from 'lucide-react';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { CreatorProject } from '../frame/types';
import { Button, Card } from '../kit';

export interface ExportTabProps {
  project: CreatorProject;
  /** A change to the project runs (this export or another): the button is busy. */
  busy: boolean;
  /** Saves unsaved manifest edits first and reloads the project after the change. */
  runChange: (change: () => Promise<void>) => Promise<boolean>;
}

export function ExportTab({ project, busy, runChange }: ExportTabProps) {
  const toast = useAppStore((state) => state.toast);
  const valid = project.validation?.valid === true;

  const exportPack = async () => {
    try {
      await runChange(async () => {
        const result = await commandApi.creator.export(project.id);
        if (result) toast({ tone: 'success', title: result.message });
      });
    } catch (error) {
      toast({ tone: 'danger', title: 'Export failed', description: errorMessage(error), hint: errorHint(error) });
    }
  };

  return (
    <Card className="flex flex-col gap-4 p-5">
      <div>
        <h2 className="text-[15px] font-semibold text-base-50">Export as .lumekit</h2>
        <p className="mt-1 text-[13px] text-base-300">
          Bundle this project into a single .lumekit archive that anyone can import. It is validated on the way out, so a
          pack that exports is a pack that installs.
        </p>
      </div>
      {!valid && (
        <div className="flex items-center gap-2 rounded-lg border border-warning/40 bg-warning/10 p-3 text-sm text-warning">
          <TriangleAlert className="size-4 shrink-0" />
          Fix the validation issues in Compatibility before exporting.
        </div>
      )}
      {project.lastExportName && (
        <p className="text-[13px] wrap-anywhere text-base-300">Last exported as {project.lastExportName}.</p>
      )}
      <div>
        <Button
          variant="primary"
          size="lg"
          icon={<Package className="size-5" />}
          disabled={!valid}
          loading={busy}
          onClick={() => void exportPack()}
        >
          Export .lumekit
        </Button>
      </div>
    </Card>
  );
}
