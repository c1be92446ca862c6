import { Search, SlidersHorizontal, X } from 'lucide-react';
import { memo, useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation, useNavigationType, useSearchParams } from 'react-router';
import { FilterChip } from '../catalogue/FilterChip';
import { PackCardSkeleton, packGridClass } from '../catalogue/PackCard';
import {
  activeFilterCount,
  initialSearchQuery,
  searchSortOptions,
  toggleCategory,
} from '../catalogue/searchQuery';
import { useReturnToCard, type ReturnToCard } from '../catalogue/returnToCard';
import { WindowedPackGrid } from '../catalogue/WindowedPackGrid';
import { commandApi } from '../frame/commands';
import { errorMessage } from '../frame/errors';
import { plural } from '../frame/format';
import { categoryLabelFor } from '../frame/labels';
import { useAppStore } from '../frame/store';
import type { CatalogQuery, PackSummary } from '../frame/types';
import { Button, EmptyState, Input, mergeClassNames, Select } from '../kit';

// Marks the address changes the page makes itself, so that only a search
// started elsewhere (the header) replaces the text typed here.
const ownWrite = { searchPage: true };

// A key typed in a burst follows the one before it within about this many ms.
const typingGapMs = 100;
// Answers of this many characters and more (some hundreds of packs) take the
// page's thread long enough to parse for a key typed meanwhile to wait.
const largeAnswerLength = 1_000_000;

/**
 * For a search started by a key typed at `typedAt`: a large answer is parsed
 * no sooner than a burst's next key would have come, so a key that does come
 * calls the search off before its parse holds the page, and the keys are
 * drawn in the field as they are typed. A small answer is parsed at once.
 */
function typingRoom(typedAt: number) {
  return (length: number) => {
    const left = typedAt + typingGapMs - performance.now();
    if (length < largeAnswerLength || left <= 0) return undefined;
    return new Promise<void>((resolve) => setTimeout(resolve, left));
  };
}

export function SearchPage() {
  const toast = useAppStore((state) => state.toast);
  const [params, setParams] = useSearchParams();
  const location = useLocation();
  const [query, setQuery] = useState<CatalogQuery>(() => initialSearchQuery(params));
  const [results, setResults] = useState<PackSummary[]>([]);
  const [categories, setCategories] = useState<string[]>([]);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    commandApi.catalog.categories().then(setCategories, () => {});
  }, []);

  // When the field's text was last changed by a key, until a search takes it.
  const typedAt = useRef<number>(undefined);

  const queryText = JSON.stringify(query);
  useEffect(() => {
    // Only the newest search counts. The one before it is called off as this
    // one starts (and any on leaving the page): its answer, with a large
    // catalogue megabytes of text, is then neither read nor parsed, and its
    // refusal is no failure to report.
    const search = new AbortController();
    const typed = typedAt.current;
    typedAt.current = undefined;
    setLoading(true);
    const options = { signal: search.signal, beforeParse: typed === undefined ? undefined : typingRoom(typed) };
    commandApi.catalog.search(JSON.parse(queryText) as CatalogQuery, options).then(
      (answer) => {
        if (search.signal.aborted) return;
        setResults(answer);
        setLoading(false);
      },
      (error: unknown) => {
        if (search.signal.aborted) return;
        toast({ tone: 'danger', title: 'Search failed', description: errorMessage(error) });
        setLoading(false);
      },
    );
    return () => search.abort();
  }, [queryText, toast]);

  const search = query.search ?? '';
  const addressText = params.get('q') ?? '';

  // The page keeps `q` in the address in step with its text.
  useEffect(() => {
    if (addressText === search) return;
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        if (search) next.set('q', search);
        else next.delete('q');
        return next;
      },
      { replace: true, state: ownWrite },
    );
    // Only a change of the text writes the address.
  }, [search]);

  // A search from the header while the page is open arrives as a new address,
  // and so does Back or Forward to an entry of this page: the text follows it.
  const navigationType = useNavigationType();
  const fromOutside = navigationType === 'POP' || (location.state as typeof ownWrite | null)?.searchPage !== true;
  useEffect(() => {
    if (!fromOutside) return;
    setQuery((current) => (current.search === addressText ? current : { ...current, search: addressText }));
    // Keyed on the navigation: each outside search is taken once.
  }, [location.key]);

  // Both stable, so the results are not drawn again for them.
  const { onOpen, takeReturn } = useReturnToCard();

  const update = (change: Partial<CatalogQuery>) => setQuery((current) => ({ ...current, ...change }));
  const selected = query.categories ?? [];
  const filterCount = activeFilterCount(query);

  // Stable, so a heart pressed draws its own card again and no other.
  const toggleFavorite = useCallback(
    (packId: string) =>
      commandApi.catalog.toggleFavorite(packId).then(
        () =>
          setResults((current) =>
            current.map((pack) => (pack.id === packId ? { ...pack, favorite: !pack.favorite } : pack)),
          ),
        () => {},
      ),
    [],
  );

  // Typing never waits for the cards: the field shows each key at once, and
  // the results are drawn when there is time, a newer answer taking over from
  // an older one still being drawn.
  const shown = useDeferredValue(useMemo(() => ({ loading, results }), [loading, results]));
  // Once the answer has come, the placeholders still showing stand still until
  // its cards replace them: a shimmer would have the window painted again
  // between every slice of that drawing. (The `!` outweighs the skeleton's
  // own animation, which is declared outside Tailwind's layers.)
  const answered = shown.loading && !loading;

  return (
    <div className="space-y-5">
      <h1 tabIndex={-1} className="sr-only">
        Search
      </h1>
      <div className="flex gap-3">
        <div className="relative flex-1">
          <Search className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-base-300" />
          <Input
            autoFocus
            aria-label="Search"
            value={search}
            onChange={(event) => {
              typedAt.current = performance.now();
              update({ search: event.target.value });
            }}
            placeholder="Search packs, creators, tags…"
            className="pl-9"
          />
        </div>
        <Select aria-label="Sort" value={query.sort ?? 'trending'} onChange={(event) => update({ sort: event.target.value })}>
          {searchSortOptions.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </Select>
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <span className="mr-1 inline-flex items-center gap-1.5 text-[13px] font-medium text-base-300">
          <SlidersHorizontal className="size-3.5" /> Filters
        </span>
        <FilterChip active={query.interactiveOnly === true} onClick={() => update({ interactiveOnly: !query.interactiveOnly })}>
          Interactive
        </FilterChip>
        <span aria-hidden="true" className="mx-1 h-5 w-px bg-base-700" />
        {categories.map((category) => (
          <FilterChip
            key={category}
            active={selected.includes(category)}
            onClick={() => update({ categories: toggleCategory(selected, category) })}
          >
            {categoryLabelFor(category)}
          </FilterChip>
        ))}
        {filterCount > 0 && (
          <Button
            variant="ghost"
            size="sm"
            icon={<X className="size-3.5" />}
            onClick={() => update({ interactiveOnly: false, categories: [] })}
          >
            Clear
          </Button>
        )}
      </div>

      <SearchResults
        loading={shown.loading}
        answered={answered}
        results={shown.results}
        onToggleFavorite={toggleFavorite}
        onOpen={onOpen}
        takeReturn={takeReturn}
      />
    </div>
  );
}

const SearchResults = memo(function SearchResults({
  loading,
  answered,
  results,
  onToggleFavorite,
  onOpen,
  takeReturn,
}: {
  loading: boolean;
  answered: boolean;
  results: PackSummary[];
  onToggleFavorite: (packId: string) => Promise<unknown>;
} & ReturnToCard) {
  if (loading) {
    return (
      <div className={mergeClassNames(packGridClass, answered && '[&_.lmk-skeleton]:[animation-play-state:paused]!')}>
        {Array.from({ length: 8 }, (_, index) => (
          <PackCardSkeleton key={index} />
        ))}
      </div>
    );
  }
  if (results.length === 0) {
    return (
      <EmptyState
        icon={<Search className="size-8" />}
        title="No packs match those filters"
        description="Try removing a filter or searching for something broader."
      />
    );
  }
  return (
    <div className="space-y-3">
      <p className="text-[13px] text-base-300">{plural(results.length, 'pack')}</p>
      <WindowedPackGrid packs={results} onToggleFavorite={onToggleFavorite} onOpen={onOpen} takeReturn={takeReturn} />
    </div>
  );
});
