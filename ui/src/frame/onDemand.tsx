import { useEffect, useState, type ComponentType } from 'react';

// Code fetched the first time it is drawn. React's own lazy components are
// not used: React holds back the content behind a Suspense fallback for some
// 300 ms after the fallback appeared, which would make every first opening
// that much slower than the next.

/** A component whose code is fetched on demand, once; a failed fetch is tried again at the next drawing. */
export interface Piece<P> {
  fetch(): Promise<ComponentType<P>>;
  /** The component once its code has arrived. */
  loaded(): ComponentType<P> | undefined;
}

export function onDemand<P>(load: () => Promise<ComponentType<P>>): Piece<P> {
  let component: ComponentType<P> | undefined;
  let pending: Promise<ComponentType<P>> | undefined;
  return {
    fetch() {
      pending ??= load().then(
        (loaded) => (component = loaded),
        (error: unknown) => {
          pending = undefined;
          throw error;
        },
      );
      return pending;
    },
    loaded: () => component,
  };
}

/**
 * The piece's component, or nothing while its code is on the way. A fetch that
 * fails is thrown while drawing, so the nearest error boundary shows its reason.
 */
export function usePiece<P>(piece: Piece<P>): ComponentType<P> | undefined {
  // Read from the piece at each drawing, so a drawing for another piece never shows this one's.
  const component = piece.loaded();
  const [, arrived] = useState(0);
  const [failure, setFailure] = useState<{ piece: Piece<P>; error: unknown }>();
  const failed = failure?.piece === piece;
  // Asked for while drawing, as React's own lazy components do, so the code
  // travels while the loading state is drawn; the effect below takes the answer.
  if (!component && !failed) piece.fetch().catch(() => {});
  useEffect(() => {
    if (component || failed) return;
    let current = true;
    piece.fetch().then(
      () => current && arrived((count) => count + 1),
      (error: unknown) => current && setFailure({ piece, error }),
    );
    return () => {
      current = false;
    };
  }, [piece, component, failed]);
  if (failed) throw failure.error;
  return component;
}
