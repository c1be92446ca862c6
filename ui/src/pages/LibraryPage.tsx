import { Download, Hammer, LayoutGrid, Library, List } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { PackCardSkeleton, packGridClass, packListClass, packPath, type PackCardLayout } from '../catalogue/PackCard';
import { useReturnToCard } from '../catalogue/returnToCard';
import { WindowedPackGrid } from '../catalogue/WindowedPackGrid';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { FolderButton } from '../frame/FolderButton';
import { packImportWork, useSharedWork } from '../frame/sharedWork';
import { useAppStore } from '../frame/store';
import type { CatalogQuery, PackSummary } from '../frame/types';
import { Button, mergeClassNames, EmptyState, SegmentedControl, Select } from '../kit';
import { scrollParentOf } from '../kit/scrollParent';

type LibraryTab = 'all' | 'favorites' | 'imported' | 'created';
type LibrarySort = 'name' | 'newest' | 'highestRated';

export const libraryTabs: { value: LibraryTab; label: string; query: CatalogQuery }[] = [
  { value: 'all', label: 'All', query: {} },
  { value: 'favorites', label: 'Favourites', query: { onlyFavorites: true } },
  { value: 'imported', label: 'Imported', query: { origins: ['imported'] } },
  { value: 'created', label: 'Created', query: { origins: ['created'] } },
];

const librarySortOptions: { value: LibrarySort; label: string }[] = [
  { value: 'name', label: 'Name' },
  { value: 'newest', label: 'Newest' },
  { value: 'highestRated', label: 'Highest rated' },
];

const layoutOptions = [
  { value: 'grid' as const, label: '', icon: <LayoutGrid className="size-4" aria-label="Grid" /> },
  { value: 'list' as const, label: '', icon: <List className="size-4" aria-label="List" /> },
];

export function LibraryPage() {
  const navigate = useNavigate();
  const toast = useAppStore((state) => state.toast);
  const [results, setResults] = useState<PackSummary[]>([]);
  const [loading, setLoading] = useState(true);
  const [layout, setLayout] = useState<PackCardLayout>('grid');
  const [tab, setTab] = useState<LibraryTab>('all');
  const [sort, setSort] = useState<LibrarySort>('name');
  // A favourite toggled reloads the list with its placeholders. From the press
  // until the reload is drawn the list keeps its height, so the page is never
  // cut short under the reader, and the placeholders stand where the reader
  // is looking, at `top` below the list's start; the list is then drawn again
  // where it was (focus goes on along it, see the frame's listFocus).
  // Meanwhile the list also opts out of scroll anchoring: anchored to the
  // focused button, the browser throws the page to the top when the
  // placeholders replace it.
  const [held, setHeld] = useState<{ height: number; top: number; reloaded: boolean }>();
  const list = useRef<HTMLDivElement>(null);
  const { onOpen, takeReturn } = useReturnToCard();

  const load = useCallback(async () => {
    setLoading(true);
    const tabQuery = libraryTabs.find((entry) => entry.value === tab)!.query;
    try {
      setResults(await commandApi.catalog.search({ ...tabQuery, sort }));
    } catch (error) {
      toast({ tone: 'danger', title: 'Could not load your library', description: errorMessage(error) });
    }
    setLoading(false);
  }, [tab, sort, toast]);

  useEffect(() => {
    void load();
  }, [load]);

  // One import at a time, whichever of the page's buttons or the header's started it.
  const { busy: importing, run: runImport } = useSharedWork(packImportWork);
  const importPack = () =>
    void runImport(async () => {
      try {
        const result = await commandApi.packs.import();
        if (!result) return;
        toast({ tone: 'success', title: result.message });
        void navigate(packPath(result.packId));
      } catch (error) {
        toast({ tone: 'danger', title: 'Import failed', description: errorMessage(error), hint: errorHint(error) });
      }
    });

  const toggleFavorite = useCallback(
    (packId: string) => {
      const shown = list.current;
      const hidden = shown ? scrollParentOf(shown).getBoundingClientRect().top - shown.getBoundingClientRect().top : 0;
      setHeld({ height: shown?.offsetHeight ?? 0, top: Math.max(0, hidden), reloaded: false });
      return commandApi.catalog.toggleFavorite(packId).then(
        () => {
          setHeld((current) => current && { ...current, reloaded: true });
          return load();
        },
        () => setHeld(undefined),
      );
    },
    [load],
  );

  useEffect(() => {
    if (loading || !held?.reloaded) return;
    setHeld(undefined);
  }, [loading, held]);

  const importAction = (
    <Button variant="primary" icon={<Download className="size-4" />} loading={importing} onClick={importPack}>
      Import a pack
    </Button>
  );
  const emptyStates: Record<LibraryTab, { icon: ReactNode; title: string; description: string; action: ReactNode }> = {
    created: {
      icon: <Hammer className="size-8" />,
      title: 'No created packs yet',
      description: 'Build your own aesthetic in the pack creator.',
      action: (
        <Button variant="primary" icon={<Hammer className="size-4" />} onClick={() => void navigate('/create')}>
          Open the creator
        </Button>
      ),
    },
    imported: {
      icon: <Library className="size-8" />,
      title: 'No imported packs yet',
      description: 'Import a .lumekit file to add it here.',
      action: importAction,
    },
    all: {
      icon: <Library className="size-8" />,
      title: 'Your library is empty',
      description: 'Import a .lumekit file or build a pack in the creator to see it here.',
      action: importAction,
    },
    favorites: {
      icon: <Library className="size-8" />,
      title: 'Your library is empty',
      description: 'Tap the heart on any pack to keep it here.',
      action: importAction,
    },
  };

  const listClass = mergeClassNames(
    layout === 'grid' ? packGridClass : packListClass,
    held && '[overflow-anchor:none]',
  );
  const listHeight = { minHeight: held?.height };
  const placeholdersPlace = { ...listHeight, paddingTop: held?.top };

  return (
    <div className="space-y-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 tabIndex={-1} className="text-2xl font-semibold tracking-tight text-base-50">Your library</h1>
          <p className="mt-1 text-sm text-base-300">Every pack on this PC: built in, imported and made by you.</p>
        </div>
        <div className="flex flex-wrap items-center gap-2">
          <FolderButton variant="secondary" folderKey="packs">
            Pack folder
          </FolderButton>
          <Button variant="primary" icon={<Download className="size-4" />} loading={importing} onClick={importPack}>
            Import pack
          </Button>
        </div>
      </div>

      <div className="flex flex-wrap items-center justify-between gap-3">
        <div role="tablist" aria-label="Library lists" className="flex flex-wrap gap-2">
          {libraryTabs.map((entry) => (
            <button
              key={entry.value}
              type="button"
              role="tab"
              aria-selected={tab === entry.value}
              onClick={() => setTab(entry.value)}
              className={mergeClassNames(
                'h-8 rounded-full border px-4 text-[13px] font-medium transition-colors',
                tab === entry.value
                  ? 'border-[var(--app-accent)]/40 bg-[var(--app-accent)]/15 text-[var(--app-accent-soft)]'
                  : 'border-base-800 bg-base-850 text-base-300 hover:text-base-200',
              )}
            >
              {entry.label}
            </button>
          ))}
        </div>
        <div className="flex items-center gap-2">
          <Select aria-label="Sort" value={sort} onChange={(event) => setSort(event.target.value as LibrarySort)}>
            {librarySortOptions.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </Select>
          <SegmentedControl value={layout} options={layoutOptions} onChange={setLayout} />
        </div>
      </div>

      <div data-focus-list="library">
        {loading ? (
          <div className={listClass} style={placeholdersPlace}>
            {Array.from({ length: 6 }, (_, index) => (
              <PackCardSkeleton key={index} layout={layout} />
            ))}
          </div>
        ) : results.length === 0 ? (
          <EmptyState {...emptyStates[tab]} />
        ) : (
          <div ref={list} style={listHeight}>
            <WindowedPackGrid
              packs={results}
              layout={layout}
              onToggleFavorite={toggleFavorite}
              onOpen={onOpen}
              takeReturn={takeReturn}
            />
          </div>
        )}
      </div>
    </div>
  );
}
