import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { onDemand, usePiece, type Piece } from './onDemand';
import { RouteErrorBoundary } from './RouteError';

function Drawn({ piece }: { piece: Piece<object> }) {
  const Component = usePiece(piece);
  return Component ? <Component /> : <p>Loading the page…</p>;
}

describe('code fetched on demand', () => {
  it('shows the loading state until the code arrives; a failed fetch shows its reason and the next opening tries again', async () => {
    let fetches = 0;
    const piece = onDemand<object>(async () => {
      fetches += 1;
      if (fetches === 1) throw new TypeError('Failed to fetch dynamically imported module: /assets/SettingsPage-x.js');
      return () => <p>Settings drawn</p>;
    });
    const { rerender } = render(
      <RouteErrorBoundary locationKey="first">
        <Drawn piece={piece} />
      </RouteErrorBoundary>,
    );
    expect(screen.getByText('Loading the page…')).toBeTruthy();
    expect(await screen.findByText('Unexpected Application Error!')).toBeTruthy();
    expect(screen.getByText('Failed to fetch dynamically imported module: /assets/SettingsPage-x.js')).toBeTruthy();
    expect(fetches).toBe(1);

    rerender(
      <RouteErrorBoundary locationKey="again">
        <Drawn piece={piece} />
      </RouteErrorBoundary>,
    );
    expect(await screen.findByText('Settings drawn')).toBeTruthy();
    expect(fetches).toBe(2);
  });
});
