import { cn } from './cn';

/** A shimmering placeholder block; the caller gives its size. */
export function Skeleton({ className }: { className?: string }) {
  return <div className={cn('lmk-skeleton rounded-lg', className)} />;
}
