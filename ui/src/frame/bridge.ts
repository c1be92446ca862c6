// The native side's bridge as the page sees it: the global that the host's
// bridge script defines (src/host/bridge.js). It is present only inside
// Tamber; without it the page runs in browser demo mode.

/** One event as the bridge hands it to a listener. */
export interface BridgeEvent<T = unknown> {
  event: string;
  payload: T;
}

/** What a caller may add to a command call. */
export interface InvokeOptions {
  /**
   * Once aborted, the caller no longer wants the answer: the call rejects with
   * the signal's reason, and an answer on its way is neither read nor parsed.
   */
  signal?: AbortSignal;
  /**
   * Called with the answer's length once its text has arrived; the text is
   * parsed once what this returns has settled, and not at all if `signal`
   * has been aborted meanwhile. Lets a caller keep a large parse, which holds
   * the page's thread, out of the way of input it expects.
   */
  beforeParse?: (length: number) => Promise<unknown> | void;
}

export interface TamberBridge {
  /**
   * Resolves with the command's JSON result; rejects with the AppError object
   * `{code, message, hint}` or with the bridge's refusal text.
   */
  invoke<T = unknown>(command: string, args?: Record<string, unknown>, options?: InvokeOptions): Promise<T>;
  /** Resolves once the page receives the event, with the function that stops listening. */
  listen<T = unknown>(event: string, handler: (event: BridgeEvent<T>) => void): Promise<() => void>;
  /** A URL the page can load for a file inside the application's data folder. */
  convertFileSrc(path: string): string;
}

declare global {
  interface Window {
    __TAMBER_BRIDGE__?: TamberBridge;
  }
}

/** The bridge, looked up anew at every call; undefined outside Tamber. */
export function tamberBridge(): TamberBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__TAMBER_BRIDGE__;
}

/** True in an ordinary browser, where the page answers commands itself. */
export function isBrowserDemo(): boolean {
  return typeof window !== 'undefined' && tamberBridge() === undefined;
}
