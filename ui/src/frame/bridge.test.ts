import { afterEach, describe, expect, it } from 'vitest';
import { tamberBridge, type TamberBridge } from './bridge';

describe('tamberBridge', () => {
  afterEach(() => {
    delete window.__TAMBER_BRIDGE__;
  });

  it('is absent in an ordinary browser', () => {
    expect(tamberBridge()).toBeUndefined();
  });

  it('is read anew at every call', () => {
    const bridge: TamberBridge = {
      invoke: async () => null as never,
      listen: async () => () => {},
      convertFileSrc: (path) => path,
    };
    expect(tamberBridge()).toBeUndefined();
    window.__TAMBER_BRIDGE__ = bridge;
    expect(tamberBridge()).toBe(bridge);
  });
});
