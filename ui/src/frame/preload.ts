import { whenIdle } from './whenIdle';

// Once the first page has loaded, the code of the other pages and dialogs is
// fetched in the window's idle time, one piece at a time, so that a page opens
// as quickly the first time as the next. The first page carries none of it; a
// piece opened before its turn is simply fetched then, and one that fails is
// left to its opening, which shows why.

/** After the page's load event: the page's own code is in, and its first drawing done. */
export function afterLoad(): Promise<void> {
  if (document.readyState === 'complete') return Promise.resolve();
  return new Promise((resolve) => addEventListener('load', () => resolve(), { once: true }));
}

/** Anything whose code can be fetched ahead: a page's or a dialog's piece. */
export interface Fetchable {
  fetch(): Promise<unknown>;
}

/** Fetches each piece in turn, each in an idle moment. Answers a function that stops before the next. */
export function preloadWhenIdle(pieces: readonly Fetchable[]): () => void {
  let cancel = () => {};
  let stopped = false;
  const next = (index: number) => {
    const piece = pieces[index];
    if (stopped || !piece) return;
    cancel = whenIdle(() => {
      void piece
        .fetch()
        .catch(() => {})
        .then(() => next(index + 1));
    });
  };
  next(0);
  return () => {
    stopped = true;
    cancel();
  };
}
