import { Download } from 'lucide-react';
import { useNavigate } from 'react-router';
import { Button } from '../kit';
import { commandApi } from './commands';
import { errorHint, errorMessage } from './errors';
import { plural } from './format';
import { packImportWork, useSharedWork } from './sharedWork';
import { useAppStore } from './store';

/**
 * "Import Pack": the backend shows the open dialog; a cancelled dialog shows
 * nothing. Busy while any import runs, also one the Library page started.
 */
export function ImportButton() {
  const navigate = useNavigate();
  const toast = useAppStore((state) => state.toast);
  const { busy, run } = useSharedWork(packImportWork);

  const importPack = () =>
    run(async () => {
      try {
        const result = await commandApi.packs.import();
        if (result) {
          const notes = result.validation.warnings.length;
          toast(
            notes > 0
              ? { tone: 'warning', title: result.message, description: `Imported with ${plural(notes, 'note')}.` }
              : { tone: 'success', title: result.message, description: `${plural(result.fileCount, 'file')}, ${result.sizeDisplay}.` },
          );
          void navigate(`/pack/${encodeURIComponent(result.packId)}`);
        }
      } catch (error) {
        toast({ tone: 'danger', title: 'Import failed', description: errorMessage(error), hint: errorHint(error) });
      }
    });

  return (
    <Button
      onClick={() => void importPack()}
      loading={busy}
      icon={<Download className="size-4" />}
      className="h-9 gap-2 border-base-700/60 bg-base-800 px-3 text-[13px] text-base-200 transition-colors hover:bg-base-750"
    >
      {/* In a header squeezed by the expanded sidebar at a high zoom, the icon alone says it. */}
      <span className="@max-xs:sr-only">Import Pack</span>
    </Button>
  );
}
