// The demo's own event channel: what the backend would send to the page's
// listeners, such as the progress of an install.

type Listener = (payload: unknown) => void;

const listeners = new Map<string, Set<Listener>>();

export function demoListen(event: string, listener: Listener): () => void {
  const set = listeners.get(event) ?? new Set<Listener>();
  listeners.set(event, set);
  set.add(listener);
  return () => {
    set.delete(listener);
  };
}

export function demoEmit(event: string, payload: unknown): void {
  for (const listener of [...(listeners.get(event) ?? [])]) listener(payload);
}
