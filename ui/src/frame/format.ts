// One way to show counts, ratings, dates, elapsed times and durations on every
// page. Byte sizes are not here: the backend sends their display text.

const noDate = '—';

export function formatCompactCount(count: number): string {
  if (count < 1000) return String(count);
  if (count < 1_000_000) return `${(count / 1000).toFixed(count < 10_000 ? 1 : 0)}k`;
  return `${(count / 1_000_000).toFixed(1)}M`;
}

export function formatRating(rating: number): string {
  return rating.toFixed(1);
}

function parseTime(text: string | null | undefined): number | undefined {
  if (!text) return undefined;
  const time = Date.parse(text);
  return Number.isNaN(time) ? undefined : time;
}

// The formatters are made once, at their first use: making one loads the
// locale's calendar data, some 30-40 ms, which a list of dates pays only once.
let dates: Intl.DateTimeFormat | undefined;
let relativeTimes: Intl.RelativeTimeFormat | undefined;
const dateFormat = () => (dates ??= new Intl.DateTimeFormat(undefined, { day: 'numeric', month: 'short', year: 'numeric' }));
const relativeTimeFormat = () => (relativeTimes ??= new Intl.RelativeTimeFormat(undefined, { numeric: 'auto' }));

export function formatDate(text: string | null | undefined): string {
  const time = parseTime(text);
  if (time === undefined) return noDate;
  return dateFormat().format(time);
}

const relativeSteps: [unit: Intl.RelativeTimeFormatUnit, limitSeconds: number][] = [
  ['second', 60],
  ['minute', 3_600],
  ['hour', 86_400],
  ['day', 2_592_000],
  ['month', 31_536_000],
  ['year', Number.POSITIVE_INFINITY],
];

export function formatRelativeTime(text: string | null | undefined, now: number = Date.now()): string {
  const time = parseTime(text);
  if (time === undefined) return noDate;
  const elapsed = Math.round((now - time) / 1000);
  const formatter = relativeTimeFormat();
  let divisor = 1;
  for (const [unit, limit] of relativeSteps) {
    if (Math.abs(elapsed) < limit) return formatter.format(-Math.round(elapsed / divisor) || 0, unit);
    divisor = limit;
  }
  return noDate; // unreachable: the last step has no limit
}

export function formatDuration(milliseconds: number): string {
  if (milliseconds < 1000) return `${milliseconds}ms`;
  return `${(milliseconds / 1000).toFixed(1)}s`;
}

/** "1 pack", "3 packs", "0 packs". */
export function plural(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}
