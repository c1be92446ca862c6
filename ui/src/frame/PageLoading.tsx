import { PackCardSkeleton, packGridClass } from '../catalogue/PackCard';
import { mergeClassNames, Skeleton, Spinner } from '../kit';

// What a page's place shows while the page's code is still being fetched: the
// same loading state the page itself shows while its data loads.

/** The centred spinner of the pages that show one while they load. */
export function SpinnerLoading({ size = 'large' }: { size?: 'large' | 'small' }) {
  return (
    <div className={mergeClassNames('flex justify-center', size === 'large' ? 'py-32' : 'py-24')}>
      <Spinner className={mergeClassNames('text-[var(--app-accent)]', size === 'large' ? 'size-8' : 'size-6')} />
    </div>
  );
}

/** The grid of pack card skeletons of the pages that list packs. */
export function PackGridLoading() {
  return (
    <div className={packGridClass}>
      {Array.from({ length: 8 }, (_, index) => (
        <PackCardSkeleton key={index} />
      ))}
    </div>
  );
}

/** A pack's page while it loads: the back link, the preview and the pack's facts. */
export function PackDetailLoading() {
  return (
    <div className="space-y-6">
      <Skeleton className="h-5 w-20" />
      <div className="grid grid-cols-[minmax(0,1fr)] gap-6 lg:grid-cols-[minmax(0,1.4fr)_minmax(0,1fr)]">
        <Skeleton className="aspect-[16/10] rounded-2xl" />
        <div className="space-y-4">
          <Skeleton className="h-8 w-2/3" />
          <Skeleton className="h-4 w-1/3" />
          <Skeleton className="h-24" />
          <Skeleton className="h-12" />
        </div>
      </div>
    </div>
  );
}
