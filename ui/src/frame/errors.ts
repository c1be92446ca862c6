// Every failure the page shows goes through these three functions, whatever its
// shape: the backend's error object, the bridge's refusal text or a script error.

import type { AppErrorPayload } from './types';

const unexpectedFailure = 'Something unexpected happened. Check the logs in Settings for detail.';

export function isAppError(value: unknown): value is AppErrorPayload {
  return (
    typeof value === 'object' &&
    value !== null &&
    'code' in value &&
    'message' in value &&
    typeof (value as { message: unknown }).message === 'string'
  );
}

export function errorMessage(value: unknown): string {
  if (isAppError(value)) return value.message;
  if (value instanceof Error) return value.message;
  if (typeof value === 'string') return value;
  return unexpectedFailure;
}

/** The app error's hint, which may itself be null; undefined for any other failure. */
export function errorHint(value: unknown): string | null | undefined {
  return isAppError(value) ? value.hint : undefined;
}
