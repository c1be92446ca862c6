import { motion } from 'framer-motion';
import { Check, Download, Heart, Monitor, Sparkles, Star } from 'lucide-react';
import { memo, type MouseEvent } from 'react';
import { Link } from 'react-router';
import { ArtworkRenderer, PlaceholderArtwork } from '../artwork/ArtworkRenderer';
import { assetUrl } from '../frame/commands';
import { formatCompactCount, formatRating } from '../frame/format';
import { platformLabelFor } from '../frame/labels';
import { favoriteWork, useSharedWork } from '../frame/sharedWork';
import type { PackSummary } from '../frame/types';
import { Badge, mergeClassNames, Skeleton } from '../kit';
import { keepWholeInView } from '../kit/wholeInView';

export type PackCardLayout = 'grid' | 'list';

/** The card grid of every catalogue page: 2, 3 or 4 columns with 16 px gaps. */
export const packGridClass = 'grid grid-cols-2 gap-4 sm:grid-cols-3 lg:grid-cols-4';

/** The cards of the list layout, one under another. */
export const packListClass = 'flex flex-col gap-2.5';

export const packPath = (packId: string) => `/pack/${encodeURIComponent(packId)}`;

/** The pack's picture: its image file, else its generated artwork, else a placeholder. */
export function PackCover({ pack, image }: { pack: PackSummary; image?: string }) {
  if (image)
    return <img src={image} alt="" loading="lazy" draggable={false} className="block h-full w-full object-cover" />;
  if (pack.artwork) return <ArtworkRenderer spec={pack.artwork} />;
  return <PlaceholderArtwork seed={pack.name.length} />;
}

export interface PackCardProps {
  pack: PackSummary;
  /** Answers when the change is made and shown; the heart is busy until then. */
  onToggleFavorite?: (packId: string) => Promise<unknown> | void;
  layout?: PackCardLayout;
}

const platformsText = (pack: PackSummary) => pack.platforms.map(platformLabelFor).join(', ');

function Stats({ pack }: { pack: PackSummary }) {
  return (
    <>
      <span className="inline-flex items-center gap-1">
        <Star className="size-3.5 fill-warning text-warning" />
        {formatRating(pack.ratingAverage)}
      </span>
      <span className="inline-flex items-center gap-1">
        <Download className="size-3.5" />
        {formatCompactCount(pack.downloadCount)}
      </span>
    </>
  );
}

const appliedBadge = (
  <Badge tone="positive" icon={<Check className="size-3" />}>
    Applied
  </Badge>
);

/**
 * The pack's name as a link whose click area, a stretched ::after, covers the
 * whole card (which must be `relative`): the link is named by the name alone,
 * and the card's other texts are read around it, as they are shown. Its focus
 * ring is drawn around the card.
 */
function PackLink({ pack }: { pack: PackSummary }) {
  return (
    <Link
      to={packPath(pack.id)}
      draggable={false}
      className="outline-none after:absolute after:inset-0 after:rounded-[var(--radius-card)] after:content-[''] focus-visible:after:outline-2 focus-visible:after:outline-solid focus-visible:after:-outline-offset-2 focus-visible:after:outline-[var(--app-accent)]"
    >
      {pack.name}
    </Link>
  );
}

/** A click on a part of the card drawn above its link's click area opens the pack as the link does. */
function openThroughLink(event: MouseEvent<HTMLElement>) {
  event.currentTarget.closest('[data-focus-item]')?.querySelector<HTMLAnchorElement>('a[href]')?.click();
}

/** A card draws again only when its pack, its layout or its handler changes, not with the list around it. */
export const PackCard = memo(function PackCard({ pack, onToggleFavorite, layout = 'grid' }: PackCardProps) {
  const image = assetUrl(pack.imagePath);

  if (layout === 'list') {
    return (
      <div data-focus-item={pack.id} onFocus={keepWholeInView} className="group relative flex items-center gap-4 rounded-[var(--radius-card)] border border-base-800 bg-base-850 p-2.5 pr-4 shadow-[var(--shadow-card)] transition-colors hover:border-base-700">
        <div className="h-16 w-28 shrink-0 overflow-hidden rounded-lg bg-base-900">
          <PackCover pack={pack} image={image} />
        </div>
        <div className="min-w-0 flex-1">
          <p className="flex items-center gap-1.5 truncate text-sm font-semibold text-base-50">
            <span className="truncate">
              <PackLink pack={pack} />
            </span>
            {pack.interactive && <Sparkles className="size-3.5 shrink-0 text-[var(--app-accent-soft)]" />}
          </p>
          <p className="truncate text-[13px] text-base-300">{pack.creator.name}</p>
          <div className="mt-1 flex items-center gap-3 text-xs text-base-300">
            <Stats pack={pack} />
          </div>
        </div>
        {pack.installed && appliedBadge}
      </div>
    );
  }

  return (
    <motion.div
      data-focus-item={pack.id}
      // Its focus ring is drawn around the whole card, so Tab shows the whole card.
      onFocus={keepWholeInView}
      whileHover={{ y: -3 }}
      transition={{ type: 'spring', stiffness: 400, damping: 25 }}
      className="group relative flex flex-col overflow-hidden rounded-[var(--radius-card)] border border-base-800 bg-base-850 shadow-[var(--shadow-card)] transition-colors hover:border-base-700"
    >
      <div className="relative aspect-[16/10] overflow-hidden bg-base-900">
        <PackCover pack={pack} image={image} />
        <div className="pointer-events-none absolute inset-0 bg-gradient-to-t from-black/50 to-transparent" />
        {(pack.interactive || pack.staffPick) && (
          <div className="absolute left-2.5 top-2.5 flex flex-wrap gap-1.5 pr-12">
            {pack.interactive && (
              <Badge tone="accent" icon={<Sparkles className="size-3" />} className="backdrop-blur">
                Interactive
              </Badge>
            )}
            {pack.staffPick && (
              <Badge tone="info" className="backdrop-blur">
                Staff pick
              </Badge>
            )}
          </div>
        )}
        {pack.installed && <div className="absolute bottom-2.5 left-2.5">{appliedBadge}</div>}
      </div>
      <div className="flex flex-1 flex-col gap-0.5 p-3.5">
        <p className="truncate text-[15px] font-semibold text-base-50">
          <PackLink pack={pack} />
        </p>
        <p className="truncate text-[13px] text-base-300">{pack.creator.name}</p>
        {pack.tagline && <p className="mt-1 line-clamp-1 text-[13px] text-base-300">{pack.tagline}</p>}
        <div className="mt-auto flex items-center gap-3 pt-3 text-xs text-base-300">
          <Stats pack={pack} />
          {/* Above the link's click area, or its tooltip would never show; a click on it still opens the pack. */}
          <span
            className="relative ml-auto inline-flex min-w-0 cursor-pointer items-center gap-1"
            title={platformsText(pack)}
            onClick={openThroughLink}
          >
            <Monitor className="size-3.5 shrink-0" />
            <span className="truncate">{platformsText(pack)}</span>
          </span>
        </div>
      </div>
      {onToggleFavorite && <FavoriteButton pack={pack} onToggle={onToggleFavorite} />}
    </motion.div>
  );
});

function FavoriteButton({
  pack,
  onToggle,
}: {
  pack: PackSummary;
  onToggle: (packId: string) => Promise<unknown> | void;
}) {
  // Busy like the kit's buttons, and never disabled: a disabled heart would let
  // the click through to the card's link under it.
  const { busy, run } = useSharedWork(favoriteWork(pack.id));
  return (
    <button
      type="button"
      aria-label={pack.favorite ? 'Remove from favourites' : 'Add to favourites'}
      aria-busy={busy || undefined}
      aria-disabled={busy || undefined}
      onClick={() => void run(async () => onToggle(pack.id))}
      // After the link, so Tab reaches it second, and above the link's click area.
      className="absolute right-2.5 top-2.5 z-10 inline-flex size-8 items-center justify-center rounded-full bg-black/40 text-white backdrop-blur transition-colors hover:bg-black/60 aria-disabled:opacity-50"
    >
      <Heart className={mergeClassNames('size-4', pack.favorite ? 'fill-danger text-danger' : 'text-white')} />
    </button>
  );
}

export function PackCardSkeleton({ layout = 'grid' }: { layout?: PackCardLayout }) {
  if (layout === 'list') {
    return (
      <div className="flex items-center gap-4 rounded-[var(--radius-card)] border border-base-800 bg-base-850 p-2.5">
        <Skeleton className="h-16 w-28 shrink-0" />
        <div className="flex-1 space-y-2">
          <Skeleton className="h-3.5 w-1/3" />
          <Skeleton className="h-3 w-1/4" />
        </div>
      </div>
    );
  }
  return (
    <div className="overflow-hidden rounded-[var(--radius-card)] border border-base-800 bg-base-850">
      <Skeleton className="aspect-[16/10] rounded-none" />
      <div className="space-y-2 p-3.5">
        <Skeleton className="h-3.5 w-2/3" />
        <Skeleton className="h-3 w-1/3" />
      </div>
    </div>
  );
}
