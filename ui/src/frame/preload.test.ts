import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { preloadWhenIdle } from './preload';

describe('code fetched ahead in idle time', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  /** A piece that records when it was asked for, and settles when told. */
  function piece(name: string, asked: string[]) {
    let settle: { arrive(): void; fail(): void } = { arrive() {}, fail() {} };
    return {
      fetch: () => {
        asked.push(name);
        return new Promise<void>((resolve, reject) => {
          settle = { arrive: resolve, fail: () => reject(new Error(`${name} is gone`)) };
        });
      },
      arrive: () => vi.advanceTimersByTimeAsync(0).then(() => settle.arrive()),
      fail: () => vi.advanceTimersByTimeAsync(0).then(() => settle.fail()),
    };
  }

  it('asks for one piece at a time, each in an idle moment; a failed piece does not stop the rest', async () => {
    const asked: string[] = [];
    const [settings, editor, preview] = [piece('settings', asked), piece('editor', asked), piece('preview', asked)];
    preloadWhenIdle([settings, editor, preview]);
    expect(asked).toEqual([]);
    await vi.advanceTimersByTimeAsync(200);
    expect(asked).toEqual(['settings']);
    await vi.advanceTimersByTimeAsync(1000);
    expect(asked).toEqual(['settings']);
    await settings.fail();
    await vi.advanceTimersByTimeAsync(200);
    expect(asked).toEqual(['settings', 'editor']);
    await editor.arrive();
    await vi.advanceTimersByTimeAsync(200);
    expect(asked).toEqual(['settings', 'editor', 'preview']);
  });

  it('asks for nothing more once stopped', async () => {
    const asked: string[] = [];
    const [settings, editor] = [piece('settings', asked), piece('editor', asked)];
    const stop = preloadWhenIdle([settings, editor]);
    await vi.advanceTimersByTimeAsync(200);
    stop();
    await settings.arrive();
    await vi.advanceTimersByTimeAsync(1000);
    expect(asked).toEqual(['settings']);
  });
});
