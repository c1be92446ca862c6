import { describe, expect, it } from 'vitest';
import { activeFilterCount, initialSearchQuery, toggleCategory } from './searchQuery';

describe('initialSearchQuery', () => {
  it.each([
    ['', { search: '', sort: 'trending', categories: [] }],
    ['q=neon%20dark', { search: 'neon dark', sort: 'trending', categories: [] }],
    ['section=staff', { search: '', sort: 'highestRated', categories: [] }],
    ['section=new&q=x', { search: 'x', sort: 'newest', categories: [] }],
    ['section=trending', { search: '', sort: 'mostDownloaded', categories: [] }],
    ['section=interactive', { search: '', sort: 'trending', categories: [], interactiveOnly: true }],
    ['section=dark', { search: '', sort: 'trending', categories: ['dark'] }],
    ['section=sciFi', { search: '', sort: 'trending', categories: ['sciFi'] }],
    ['section=featured', { search: '', sort: 'trending', categories: [] }],
    ['section=constructor', { search: '', sort: 'trending', categories: [] }],
  ])('?%s', (address, expected) => {
    expect(initialSearchQuery(new URLSearchParams(address))).toEqual(expected);
  });
});

describe('filters', () => {
  it('counts the interactive filter and each category, not the text or the sort', () => {
    expect(activeFilterCount({ search: 'x', sort: 'name', categories: [] })).toBe(0);
    expect(activeFilterCount({ interactiveOnly: true, categories: ['dark', 'retro'] })).toBe(3);
    expect(activeFilterCount({ interactiveOnly: false, categories: ['dark'] })).toBe(1);
  });

  it('adds categories at the end and removes them in place', () => {
    expect(toggleCategory(['dark'], 'retro')).toEqual(['dark', 'retro']);
    expect(toggleCategory(['dark', 'retro', 'cozy'], 'retro')).toEqual(['dark', 'cozy']);
  });
});
