import { describe, expect, it } from 'vitest';
import { categoryLabelFor, platformLabelFor, supportLabelFor } from './labels';

describe('label tables', () => {
  it.each([
    ['windows', 'Windows'],
    ['linux', 'Linux'],
    ['macos', 'macOS'],
    ['haiku', 'haiku'],
    ['toString', 'toString'],
  ])('platform %s → %s', (id, label) => {
    expect(platformLabelFor(id)).toBe(label);
  });

  it.each([
    ['minimal', 'Minimal'],
    ['gaming', 'Gaming'],
    ['developer', 'Developer'],
    ['sciFi', 'Sci-fi'],
    ['cozy', 'Cozy'],
    ['dark', 'Dark'],
    ['retro', 'Retro'],
    ['interactive', 'Interactive'],
    ['vaporwave', 'Vaporwave'],
    ['', ''],
  ])('category %j → %j', (id, label) => {
    expect(categoryLabelFor(id)).toBe(label);
  });

  it.each([
    ['systemApply', 'Applied to your PC'],
    ['appOwned', 'In Tamber'],
    ['previewOnly', 'Preview only'],
    ['unavailable', 'Not available'],
    ['somethingNew', 'somethingNew'],
  ])('support %s → %s', (value, label) => {
    expect(supportLabelFor(value)).toBe(label);
  });
});
