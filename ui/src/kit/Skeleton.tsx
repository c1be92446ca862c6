import { mergeClassNames } from './mergeClassNames';

/** A shimmering placeholder block; the caller gives its size. */
export function Skeleton({ className }: { className?: string }) {
  return <div className={mergeClassNames('lmk-skeleton rounded-lg', className)} />;
}
