import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatCompactCount, formatDate, formatDuration, formatRating, formatRelativeTime, plural } from './format';

describe('formatCompactCount', () => {
  it.each([
    [0, '0'],
    [999, '999'],
    [1000, '1.0k'],
    [9999, '10.0k'],
    [10_000, '10k'],
    [48_210, '48k'],
    [999_999, '1000k'],
    [1_000_000, '1.0M'],
    [1_250_000, '1.3M'],
  ])('%d → %s', (count, text) => {
    expect(formatCompactCount(count)).toBe(text);
  });
});

describe('formatRating and formatDuration', () => {
  it.each([
    [4, '4.0'],
    [4.85, '4.8'],
    [5, '5.0'],
  ])('rating %d → %s', (rating, text) => {
    expect(formatRating(rating)).toBe(text);
  });

  it.each([
    [0, '0ms'],
    [999, '999ms'],
    [1000, '1.0s'],
    [1250, '1.3s'],
  ])('duration %d → %s', (ms, text) => {
    expect(formatDuration(ms)).toBe(text);
  });
});

describe('formatDate', () => {
  it.each([[''], [undefined], [null], ['not a date']])('gives a dash for %j', (text) => {
    expect(formatDate(text)).toBe('—');
  });

  it("shows the locale's numeric day, short month and numeric year", () => {
    const expected = new Date('2025-11-04T10:00:00.000Z').toLocaleDateString(undefined, {
      day: 'numeric',
      month: 'short',
      year: 'numeric',
    });
    expect(formatDate('2025-11-04T10:00:00.000Z')).toBe(expected);
  });
});

describe('formatRelativeTime', () => {
  const now = Date.parse('2026-08-10T12:00:00.000Z');
  const rtf = new Intl.RelativeTimeFormat(undefined, { numeric: 'auto' });
  const ago = (seconds: number) => new Date(now - seconds * 1000).toISOString();
  const day = 86_400;

  it.each([
    ['59 seconds ago is in seconds', ago(59), rtf.format(-59, 'second')],
    ['60 seconds ago is one minute', ago(60), rtf.format(-1, 'minute')],
    ['29 days ago is in days', ago(29 * day), rtf.format(-29, 'day')],
    ['30 days ago is one month', ago(30 * day), rtf.format(-1, 'month')],
    ['364 days ago is twelve months', ago(364 * day), rtf.format(-12, 'month')],
    ['365 days ago is one year', ago(365 * day), rtf.format(-1, 'year')],
    ['one day back is the word for yesterday', ago(day), rtf.format(-1, 'day')],
    ['the present is the word for now', ago(0), rtf.format(0, 'second')],
    ['the future reads forwards', ago(-2 * 3600), rtf.format(2, 'hour')],
  ])('%s', (_name, text, expected) => {
    expect(formatRelativeTime(text, now)).toBe(expected);
  });

  it('gives a dash for an empty text or one that is no date', () => {
    expect(formatRelativeTime('', now)).toBe('—');
    expect(formatRelativeTime('yesterday', now)).toBe('—');
  });
});

describe('plural', () => {
  it.each([
    [0, '0 packs'],
    [1, '1 pack'],
    [3, '3 packs'],
  ])('%d', (count, text) => {
    expect(plural(count, 'pack')).toBe(text);
  });
});

describe('the date formatters', () => {
  const real = { DateTimeFormat: Intl.DateTimeFormat, RelativeTimeFormat: Intl.RelativeTimeFormat };
  afterEach(() => Object.assign(Intl, real));

  it('are made once, however many dates are shown', async () => {
    vi.resetModules();
    const fresh = await import('./format');
    const made = { DateTimeFormat: 0, RelativeTimeFormat: 0 };
    for (const name of ['DateTimeFormat', 'RelativeTimeFormat'] as const) {
      const counted = new Proxy(real[name], {
        construct: (target, args: unknown[]) => {
          made[name] += 1;
          return Reflect.construct(target, args) as object;
        },
      });
      Object.assign(Intl, { [name]: counted });
    }
    for (const day of ['2025-11-04', '2025-11-05', '2025-11-06']) {
      fresh.formatDate(`${day}T10:00:00.000Z`);
      fresh.formatRelativeTime(`${day}T10:00:00.000Z`);
    }
    expect(made).toEqual({ DateTimeFormat: 1, RelativeTimeFormat: 1 });
  });
});
