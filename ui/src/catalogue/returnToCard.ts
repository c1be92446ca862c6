import { useCallback, useEffect, useRef, useState } from 'react';
import { useLocation } from 'react-router';

// Back (or Forward) to a list of cards shows the card the reader opened from
// it, where it stood, with focus on it, as a long list would otherwise open at
// its top and leave the reader to find their place again. The card is kept
// per history entry, so each entry returns to its own card; a list drawn
// again in another order (a page that starts with its own tab and sort) still
// finds the card wherever it now stands, and one that no longer holds it
// opens at its top as usual.

/** A card opened from a list: the pack, and where the card's top stood below the top of the scrolling area. */
export interface OpenedCard {
  packId: string;
  offset: number;
}

// By the history entry's key, which the router keeps with the entry, so Back
// and Forward find it again. Entries are few and small.
const openedFrom = new Map<string, OpenedCard>();

export interface ReturnToCard {
  /** Keeps the card opened from the list shown now. */
  onOpen: (card: OpenedCard) => void;
  /**
   * The card to show again, once: the list calls it when it is first drawn.
   * Nothing once the reader has pressed or typed anything on the page, or
   * when this entry was not left through one of its cards.
   */
  takeReturn: () => OpenedCard | undefined;
}

/** What a page with a list of cards needs to return the reader to the card they opened. */
export function useReturnToCard(): ReturnToCard {
  const { key } = useLocation();
  // The key of the entry shown when a card is opened (a page that writes its
  // own address, as Search does with its text, replaces its entry as it goes).
  const entry = useRef(key);
  entry.current = key;
  const [pending] = useState(() => ({ card: openedFrom.get(key) }));

  useEffect(() => {
    // The reader who presses or types before the list is drawn has moved on.
    const drop = () => {
      pending.card = undefined;
    };
    document.addEventListener('pointerdown', drop, true);
    document.addEventListener('keydown', drop, true);
    return () => {
      document.removeEventListener('pointerdown', drop, true);
      document.removeEventListener('keydown', drop, true);
    };
  }, [pending]);

  const onOpen = useCallback((card: OpenedCard) => {
    openedFrom.set(entry.current, card);
  }, []);
  const takeReturn = useCallback(() => {
    const card = pending.card;
    pending.card = undefined;
    return card;
  }, [pending]);
  return { onOpen, takeReturn };
}

/**
 * The card's top below the top of the scrolling area that shows it again:
 * where it stood, moved just enough for the whole card to be seen when it fits.
 */
export function returnOffset(card: OpenedCard, cardHeight: number, areaHeight: number): number {
  if (cardHeight >= areaHeight) return 0;
  return Math.min(Math.max(card.offset, 0), areaHeight - cardHeight);
}
