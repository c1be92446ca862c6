import { describe, expect, it } from 'vitest';
import { mergeClassNames } from './mergeClassNames';

describe('mergeClassNames', () => {
  it('lets a later utility replace a conflicting one and drops falsy values', () => {
    expect(mergeClassNames('h-10 px-4', false, null, { 'text-sm': true, hidden: false }, 'h-9')).toBe(
      'px-4 text-sm h-9',
    );
    expect(mergeClassNames('bg-base-750', 'bg-danger/15')).toBe('bg-danger/15');
  });
});
