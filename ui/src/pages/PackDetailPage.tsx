import { Heart } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { useParams } from 'react-router';
import { commandApi } from '../frame/commands';
import { errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { PackDetail } from '../frame/types';
import { cn } from '../kit';
import { PagePlaceholder } from './PagePlaceholder';

/** Until the full pack page lands: the pack's name and its favourite toggle. */
export function PackDetailPage() {
  const { packId = '' } = useParams();
  const toast = useAppStore((state) => state.toast);
  const [detail, setDetail] = useState<PackDetail>();

  const load = useCallback(
    () =>
      commandApi.catalog.pack(packId).then(setDetail, (error: unknown) => {
        toast({ tone: 'danger', title: 'Could not load this pack', description: errorMessage(error) });
      }),
    [packId, toast],
  );

  useEffect(() => {
    setDetail(undefined);
    void load();
  }, [load]);

  const favorite = detail?.summary.favorite ?? false;
  const toggleFavorite = () => {
    commandApi.catalog.toggleFavorite(packId).then(load, () => {});
  };

  return (
    <PagePlaceholder
      name="The pack page"
      heading={detail?.summary.name ?? 'Pack'}
      subtitle={detail?.summary.tagline ?? undefined}
      actions={
        detail && (
          <button
            type="button"
            aria-label="Favourite"
            aria-pressed={favorite}
            onClick={toggleFavorite}
            className="inline-flex size-10 shrink-0 items-center justify-center rounded-lg border border-base-700/60 bg-base-850 text-base-300 transition-colors hover:bg-base-800"
          >
            <Heart className={cn('size-4.5', favorite && 'fill-danger text-danger')} />
          </button>
        )
      }
    />
  );
}
