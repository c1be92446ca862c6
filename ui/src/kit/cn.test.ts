import { describe, expect, it } from 'vitest';
import { cn } from './cn';

describe('cn', () => {
  it('lets a later utility replace a conflicting one and drops falsy values', () => {
    expect(cn('h-10 px-4', false, null, { 'text-sm': true, hidden: false }, 'h-9')).toBe('px-4 text-sm h-9');
    expect(cn('bg-base-750', 'bg-danger/15')).toBe('bg-danger/15');
  });
});
