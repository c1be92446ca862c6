import { ArrowRight } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { FeaturedHero } from '../catalogue/FeaturedHero';
import { PackCard, PackCardSkeleton, packGridClass, packPath } from '../catalogue/PackCard';
import { commandApi } from '../frame/commands';
import { errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { DiscoverFeed } from '../frame/types';
import { mergeClassNames, Skeleton } from '../kit';

const cardsPerSection = 4;

// The engine skips laying out and painting the cards out of sight, keeping
// their place at the size they last had (a card's usual height before that).
const offscreenCardsSkipped = '*:[content-visibility:auto] *:[contain-intrinsic-size:auto_280px]';

export function DiscoverPage() {
  const navigate = useNavigate();
  const toast = useAppStore((state) => state.toast);
  const [feed, setFeed] = useState<DiscoverFeed>();
  const [loading, setLoading] = useState(true);

  const load = useCallback(
    () =>
      commandApi.catalog.discover().then(setFeed, (error: unknown) => {
        toast({ tone: 'danger', title: 'Could not load the marketplace', description: errorMessage(error) });
      }),
    [toast],
  );

  useEffect(() => {
    void load().finally(() => setLoading(false));
  }, [load]);

  const toggleFavorite = (packId: string) =>
    commandApi.catalog.toggleFavorite(packId).then(load, (error: unknown) => {
      toast({ tone: 'danger', title: 'Could not update favourites', description: errorMessage(error) });
    });

  if (loading) {
    return (
      <div className="space-y-8">
        <Skeleton className="h-64 rounded-[var(--radius-panel)]" />
        <div className={packGridClass}>
          {Array.from({ length: 8 }, (_, index) => (
            <PackCardSkeleton key={index} />
          ))}
        </div>
      </div>
    );
  }
  if (!feed) return null;

  return (
    <div className="space-y-10">
      {feed.featured ? (
        <FeaturedHero pack={feed.featured} onOpen={() => void navigate(packPath(feed.featured!.id))} />
      ) : (
        // The featured pack's name is the page's main heading; without one the page still has one.
        <h1 tabIndex={-1} className="sr-only">
          Discover
        </h1>
      )}
      {feed.sections
        .filter((section) => section.packs.length > 0)
        .map((section) => (
          <section key={section.id} aria-labelledby={`section-${section.id}`} className="space-y-4">
            <div className="flex items-end justify-between gap-4">
              <div className="min-w-0">
                <h2 id={`section-${section.id}`} className="text-lg font-semibold tracking-tight text-base-50">
                  {section.title}
                </h2>
                <p className="text-[13px] text-base-300">{section.subtitle}</p>
              </div>
              <button
                type="button"
                onClick={() => void navigate(`/search?section=${encodeURIComponent(section.id)}`)}
                className="inline-flex shrink-0 items-center gap-1 rounded-md px-2 py-1 text-[13px] font-medium text-[var(--app-accent-soft)] transition-colors hover:bg-base-850 hover:text-base-50"
              >
                See all <ArrowRight className="size-3.5" />
              </button>
            </div>
            <div className={mergeClassNames(packGridClass, offscreenCardsSkipped)}>
              {section.packs.slice(0, cardsPerSection).map((pack) => (
                <PackCard key={pack.id} pack={pack} onToggleFavorite={toggleFavorite} />
              ))}
            </div>
          </section>
        ))}
      <p className="pb-2 text-center text-xs text-base-300">{feed.totalPacks} packs in your offline catalogue</p>
    </div>
  );
}
