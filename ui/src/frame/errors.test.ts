import { describe, expect, it } from 'vitest';
import { errorHint, errorMessage, isAppError } from './errors';

const unexpected = 'Something unexpected happened. Check the logs in Settings for detail.';

describe('error display', () => {
  const cases: [name: string, value: unknown, appError: boolean, message: string, hint: unknown][] = [
    ['app error with hint', { code: 'conflict', message: 'Busy.', hint: 'Wait.' }, true, 'Busy.', 'Wait.'],
    ['app error without hint', { code: 'notFound', message: 'Gone.', hint: null }, true, 'Gone.', null],
    ['bridge refusal text', 'Command nope not found', false, 'Command nope not found', undefined],
    ['script error', new Error('boom'), false, 'boom', undefined],
    ['non-string message', { code: 'internal', message: 42 }, false, unexpected, undefined],
    ['object without code', { message: 'Half an error.' }, false, unexpected, undefined],
    ['null', null, false, unexpected, undefined],
    ['number', 7, false, unexpected, undefined],
    ['undefined', undefined, false, unexpected, undefined],
  ];

  it.each(cases)('%s', (_name, value, appError, message, hint) => {
    expect(isAppError(value)).toBe(appError);
    expect(errorMessage(value)).toBe(message);
    expect(errorHint(value)).toBe(hint);
  });
});
