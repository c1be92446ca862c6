import { render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RouteErrorBoundary } from './RouteError';

function Failing(): never {
  throw new Error('The page broke.');
}

describe('RouteErrorBoundary', () => {
  // React reports a caught error on the console; it is expected here.
  beforeEach(() => vi.spyOn(console, 'error').mockImplementation(() => {}));
  afterEach(() => vi.restoreAllMocks());

  it('shows the error screen for a page that throws, and the page again after moving on', () => {
    const { rerender } = render(
      <RouteErrorBoundary locationKey="a">
        <Failing />
      </RouteErrorBoundary>,
    );
    expect(screen.getByText('Unexpected Application Error!')).toBeTruthy();
    expect(screen.getByText('The page broke.')).toBeTruthy();

    rerender(
      <RouteErrorBoundary locationKey="b">
        <p>Another page</p>
      </RouteErrorBoundary>,
    );
    expect(screen.getByText('Another page')).toBeTruthy();
    expect(screen.queryByText('Unexpected Application Error!')).toBeNull();
  });

  it('shows a thrown value that is not an Error as JSON', () => {
    function ThrowsObject(): never {
      throw { code: 'x' };
    }
    render(
      <RouteErrorBoundary locationKey="default">
        <ThrowsObject />
      </RouteErrorBoundary>,
    );
    expect(screen.getByText('{"code":"x"}')).toBeTruthy();
  });
});
