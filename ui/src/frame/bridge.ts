// The desktop hosts define one global object through which the page reaches the
// backend; an ordinary browser has none, and the page then runs its demo backend.

export interface BridgeEvent<T> {
  event: string;
  payload: T;
}

export interface TamberBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  listen<T>(event: string, handler: (event: BridgeEvent<T>) => void): Promise<() => void>;
  convertFileSrc(path: string): string;
}

declare global {
  interface Window {
    __TAMBER_BRIDGE__?: TamberBridge;
  }
}

/** True in an ordinary browser. Read at every call: tests and hosts may set the global late. */
export function isBrowserDemo(): boolean {
  return typeof window !== 'undefined' && !window.__TAMBER_BRIDGE__;
}

/** The host's bridge; only called outside the browser demo. */
export function bridge(): TamberBridge {
  const found = window.__TAMBER_BRIDGE__;
  if (!found) throw new Error('The Tamber bridge is not available in this window.');
  return found;
}
