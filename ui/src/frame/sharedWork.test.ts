import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { runSharedWork, useSharedWork } from './sharedWork';

/** A piece of work that runs until `finish` or `fail` is called. */
function heldWork() {
  let finish!: (value: string) => void;
  let fail!: (error: Error) => void;
  const promise = new Promise<string>((resolve, reject) => {
    finish = resolve;
    fail = reject;
  });
  return { work: vi.fn(() => promise), finish, fail };
}

describe('shared work', () => {
  it('drops a second start of the same kind while the first runs, but not one of another kind', async () => {
    const first = heldWork();
    const running = runSharedWork('import', first.work);
    const again = vi.fn(async () => 'again');
    const other = vi.fn(async () => 'other');
    await expect(runSharedWork('import', again)).resolves.toBeUndefined();
    await expect(runSharedWork('save', other)).resolves.toBe('other');
    expect(again).not.toHaveBeenCalled();
    first.finish('done');
    await expect(running).resolves.toBe('done');
    await expect(runSharedWork('import', again)).resolves.toBe('again');
  });

  it('lets work start again after one of its kind failed', async () => {
    const first = heldWork();
    const running = runSharedWork('import', first.work);
    first.fail(new Error('broken'));
    await expect(running).rejects.toThrow('broken');
    await expect(runSharedWork('import', async () => 'next')).resolves.toBe('next');
  });

  it('shows every control of a kind busy while any of them works', async () => {
    const header = renderHook(() => useSharedWork('import'));
    const library = renderHook(() => useSharedWork('import'));
    const creator = renderHook(() => useSharedWork('creator'));
    const held = heldWork();
    let running!: Promise<string | undefined>;
    act(() => {
      running = header.result.current.run(held.work);
    });
    expect([header.result.current.busy, library.result.current.busy, creator.result.current.busy]).toEqual([
      true,
      true,
      false,
    ]);
    await act(async () => {
      held.finish('done');
      await running;
    });
    expect([header.result.current.busy, library.result.current.busy]).toEqual([false, false]);
  });
});
