import { useEffect, type DependencyList } from 'react';

/**
 * Calls `draw` once, then on every display frame unless `still`; stops when the
 * component goes or a dependency changes.
 */
export function useFrameLoop(draw: () => void, still: boolean, deps: DependencyList): void {
  useEffect(() => {
    draw();
    if (still) return;
    let frame = requestAnimationFrame(function tick() {
      draw();
      frame = requestAnimationFrame(tick);
    });
    return () => cancelAnimationFrame(frame);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [still, ...deps]);
}
