import type { BridgeEvent, InvokeOptions, TamberBridge } from '../frame/bridge';

export interface FakeBridge {
  /** Each call; `options` only when the caller passed some. */
  calls: { command: string; args: Record<string, unknown>; options?: InvokeOptions }[];
  emit: (event: string, payload: unknown) => void;
  listenerCount: (event: string) => number;
  bridge: TamberBridge;
}

type Answer = (command: string, args: Record<string, unknown>, options?: InvokeOptions) => unknown;

/** Installs a recording bridge global; the answer function may throw to reject a call. */
export function installFakeBridge(answer: Answer = () => null): FakeBridge {
  const calls: FakeBridge['calls'] = [];
  const listeners = new Map<string, Set<(event: BridgeEvent<unknown>) => void>>();
  const bridge: TamberBridge = {
    invoke: async <T>(command: string, args: Record<string, unknown> = {}, options?: InvokeOptions) => {
      calls.push(options ? { command, args, options } : { command, args });
      return (await answer(command, args, options)) as T;
    },
    listen: async <T>(event: string, handler: (event: BridgeEvent<T>) => void) => {
      const set = listeners.get(event) ?? new Set();
      const wrapped = handler as (event: BridgeEvent<unknown>) => void;
      set.add(wrapped);
      listeners.set(event, set);
      return () => set.delete(wrapped);
    },
    convertFileSrc: (path) => `asset://localhost/${encodeURIComponent(path)}`,
  };
  window.__TAMBER_BRIDGE__ = bridge;
  return {
    calls,
    bridge,
    emit: (event, payload) => listeners.get(event)?.forEach((handler) => handler({ event, payload })),
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
  };
}

/** Answers from a table by command name; any other command is refused as the bridge would. */
export function byCommand(
  table: Record<string, (args: Record<string, unknown>, options?: InvokeOptions) => unknown>,
): Answer {
  return (command, args, options) => {
    const answer = table[command];
    if (!answer) throw `Command ${command} not found`;
    return answer(args, options);
  };
}
