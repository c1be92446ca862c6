import { motion } from 'framer-motion';
import { Download, Play, Sparkles, Star } from 'lucide-react';
import { ArtworkRenderer, PlaceholderArtwork } from '../artwork/ArtworkRenderer';
import { assetUrl } from '../frame/commands';
import { formatCompactCount, formatRating } from '../frame/format';
import type { PackSummary } from '../frame/types';
import { Badge, Button } from '../kit';

// The page background fades the picture out on the left and at the bottom, so the text reads.
const sideFade =
  'linear-gradient(to right, var(--app-background), color-mix(in srgb, var(--app-background) 80%, transparent), transparent)';
const bottomFade = 'linear-gradient(to top, color-mix(in srgb, var(--app-background) 90%, transparent), transparent)';

/** Prefers the pack's image, then its artwork, then the neutral placeholder. */
export function PackBackdrop({ pack }: { pack: PackSummary }) {
  const image = assetUrl(pack.imagePath);
  if (image) return <img src={image} alt="" className="block h-full w-full object-cover" />;
  if (pack.artwork) return <ArtworkRenderer spec={pack.artwork} />;
  return <PlaceholderArtwork seed={1} />;
}

export function FeaturedHero({ pack, onOpen }: { pack: PackSummary; onOpen: () => void }) {
  return (
    <motion.section
      initial={{ opacity: 0, y: 8 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ duration: 0.35, ease: 'easeOut' }}
      className="relative flex min-h-[280px] overflow-hidden rounded-[var(--radius-panel)] border border-base-800 bg-base-900"
    >
      <div className="absolute inset-0">
        <PackBackdrop pack={pack} />
      </div>
      <div className="absolute inset-0" style={{ background: sideFade }} />
      <div className="absolute inset-0" style={{ background: bottomFade }} />
      <div className="relative mt-auto flex min-w-0 flex-col items-start gap-3 p-8">
        <div className="flex flex-wrap gap-1.5">
          <Badge tone="accent" icon={<Sparkles className="size-3" />}>
            Featured transformation
          </Badge>
          {pack.interactive && <Badge tone="info">Interactive</Badge>}
        </div>
        <div className="max-w-full">
          <h1 tabIndex={-1} className="text-4xl font-bold tracking-tight wrap-anywhere text-base-50">{pack.name}</h1>
          <p className="mt-1 text-sm wrap-anywhere text-base-300">by {pack.creator.name}</p>
        </div>
        <p className="max-w-[36rem] text-[15px] leading-relaxed text-base-200">{pack.tagline ?? pack.description}</p>
        <div className="mt-1 flex items-center gap-5">
          <Button variant="primary" size="lg" icon={<Play className="size-4.5" />} onClick={onOpen}>
            Preview & apply
          </Button>
          <span className="inline-flex items-center gap-1.5 text-sm text-base-200">
            <Star className="size-4 fill-warning text-warning" />
            {formatRating(pack.ratingAverage)}
          </span>
          <span className="inline-flex items-center gap-1.5 text-sm text-base-200">
            <Download className="size-4" />
            {formatCompactCount(pack.downloadCount)}
          </span>
        </div>
      </div>
    </motion.section>
  );
}
