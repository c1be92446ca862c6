import { formatRelativeTime } from '../frame/format';
import type { StagedLibrary } from '../frame/types';
import { Badge, Card } from '../kit';

function titleCase(text: string): string {
  return text.replace(/(^|\s)(\S)/g, (_, space: string, letter: string) => space + letter.toUpperCase());
}

export function LibraryCard({ library }: { library: StagedLibrary }) {
  return (
    <Card className="p-5">
      <h2 className="mb-3 font-semibold text-base-100">Your Tamber library</h2>
      <div className="flex flex-col divide-y divide-base-700/50">
        {library.entries.map((entry, index) => (
          <div key={index} className="flex items-center justify-between gap-3 py-2">
            <div className="min-w-0">
              <p className="text-sm wrap-anywhere text-base-100">{titleCase(`${entry.kind} from ${entry.packName}`)}</p>
              <p className="text-xs text-base-300">
                {entry.items.length === 1 ? '1 item' : `${entry.items.length} items`} ·{' '}
                {formatRelativeTime(entry.stagedAt)}
              </p>
            </div>
            {entry.sandboxed && <Badge tone="info">Simulated</Badge>}
          </div>
        ))}
      </div>
    </Card>
  );
}
