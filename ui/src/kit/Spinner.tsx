import { mergeClassNames } from './mergeClassNames';

/** A ring that takes its colour and size from the caller. */
export function Spinner({ className }: { className?: string }) {
  return (
    <span
      role="status"
      aria-label="Loading"
      className={mergeClassNames(
        'inline-block rounded-full border-2 border-current border-t-transparent animate-[lmk-spin_0.7s_linear_infinite]',
        className,
      )}
    />
  );
}
