import { useEffect, useState } from 'react';
import type { Location } from 'react-router';
import type { Piece } from './onDemand';

// A move to a page whose code is still on the way keeps the page the user is
// on until the code has arrived, then draws the new page at once: no loading
// state flashes by for the few milliseconds the code takes, and the page that
// goes away is taken down once, together with the new one's arrival, instead
// of once for the loading state and again for the page. Code that takes longer
// than `loadingAfterMs` (or fails) lets the new page's place show its loading
// state (or its error) as before.

/** How long the page stays put while the next page's code is on the way. */
export const loadingAfterMs = 120;

/** The location to draw: `location` once the code of its pages is at hand, else the one drawn before. */
export function useReadyLocation(
  location: Location,
  piecesOf: (location: Location) => readonly Piece<object>[],
  waitMs = loadingAfterMs,
): Location {
  const [shown, setShown] = useState(location);
  const awaited = piecesOf(location).filter((piece) => !piece.loaded());
  // Asked for while drawing, so the code is on its way at the step itself.
  for (const piece of awaited) piece.fetch().catch(() => {});
  const ready = awaited.length === 0;
  if (ready && shown !== location) setShown(location);

  useEffect(() => {
    if (ready) return;
    let current = true;
    const reveal = () => current && setShown(location);
    Promise.all(awaited.map((piece) => piece.fetch())).then(reveal, reveal);
    const timer = window.setTimeout(reveal, waitMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
    // `awaited` follows from `location`.
  }, [location, ready, waitMs]);

  return ready ? location : shown;
}
