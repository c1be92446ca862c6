import { useCallback, useEffect, useMemo, useRef } from 'react';

export interface DebouncedCall {
  /** Runs `run` once calls have stopped for the delay (restarting the wait on each call). */
  schedule: () => void;
  /** Forgets a waiting call; true when one was waiting. */
  cancel: () => boolean;
  pending: () => boolean;
}

/**
 * Coalesces a burst of changes (a dragged slider) into one call made after the
 * last of them. `run` reads the latest state itself, so the final value is what
 * gets saved; a call still waiting when the component goes away runs at once.
 */
export function useDebouncedCall(run: () => void, delayMs = 300): DebouncedCall {
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const runRef = useRef(run);
  runRef.current = run;

  const cancel = useCallback(() => {
    const waiting = timer.current !== undefined;
    clearTimeout(timer.current);
    timer.current = undefined;
    return waiting;
  }, []);

  useEffect(
    () => () => {
      if (cancel()) runRef.current();
    },
    [cancel],
  );

  return useMemo(
    () => ({
      schedule: () => {
        clearTimeout(timer.current);
        timer.current = setTimeout(() => {
          timer.current = undefined;
          runRef.current();
        }, delayMs);
      },
      cancel,
      pending: () => timer.current !== undefined,
    }),
    [cancel, delayMs],
  );
}
