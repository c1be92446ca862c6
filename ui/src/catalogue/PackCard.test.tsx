import { fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ArtworkSpec } from '../frame/types';
import { installFakeBridge } from '../test/fakeBridge';
import { packSummary } from '../test/packSummary';
import { PackCard, type PackCardProps } from './PackCard';

function renderCard(props: PackCardProps) {
  const router = createMemoryRouter(
    [
      { path: '/', element: <PackCard {...props} /> },
      { path: '/pack/:packId', element: <p>pack page</p> },
    ],
    { initialEntries: ['/'] },
  );
  const view = render(<RouterProvider router={router} />);
  return { router, container: view.container };
}

const artwork: ArtworkSpec = {
  angle: 0,
  stops: [{ color: '#000', at: 0 }],
  pattern: 'particles',
  accents: ['#fff'],
  intensity: 1,
  vignette: 0,
  seed: 3,
};

afterEach(() => {
  delete window.__TAMBER_BRIDGE__;
});

describe('PackCover', () => {
  it('shows the image through the asset protocol, lazily, even when artwork is present', () => {
    installFakeBridge();
    const { container } = renderCard({ pack: packSummary({ imagePath: '/data/packs/a/cover.svg', artwork }) });
    const image = container.querySelector('img')!;
    expect(image.getAttribute('src')).toBe(`asset://localhost/${encodeURIComponent('/data/packs/a/cover.svg')}`);
    expect(image.getAttribute('loading')).toBe('lazy');
    expect(container.querySelector('svg[role="img"]')).toBeNull();
  });

  it('draws the artwork when there is no image', () => {
    const { container } = renderCard({ pack: packSummary({ artwork }) });
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelectorAll('svg[role="img"] g circle')).toHaveLength(60);
  });

  it.each([
    ['Abc', 'line'],
    ['Abcd', 'circle'],
    ['Abcde', 'polygon'],
  ])('falls back to the placeholder chosen by the name length: %s draws %s shapes', (name, shape) => {
    const { container } = renderCard({ pack: packSummary({ name }) });
    const shapes = container.querySelector('svg[role="img"] g')!;
    expect(shapes.children.length).toBeGreaterThan(0);
    expect(new Set([...shapes.children].map((child) => child.tagName))).toEqual(new Set([shape]));
  });
});

describe('PackCard', () => {
  it('toggles the favourite without opening the pack, and names the heart by its state', () => {
    const onToggleFavorite = vi.fn();
    const { router } = renderCard({ pack: packSummary({ favorite: true }), onToggleFavorite });
    fireEvent.click(screen.getByRole('button', { name: 'Remove from favourites' }));
    expect(onToggleFavorite).toHaveBeenCalledWith('alpha');
    expect(router.state.location.pathname).toBe('/');
    fireEvent.click(screen.getByRole('link', { name: 'Alpha Orbit' }));
    expect(router.state.location.pathname).toBe('/pack/alpha');
  });

  // The name is the link, so nothing the card shows besides it is claimed by the
  // link's name; the link's click area covers the card (drawn, so checked end to end).
  it.each(['grid', 'list'] as const)('links to the pack by its name alone in the %s layout', (layout) => {
    const { container } = renderCard({ pack: packSummary({ tagline: 'Quiet nights.', staffPick: true }), layout });
    const links = screen.getAllByRole('link');
    expect(links).toHaveLength(1);
    expect(links[0].textContent).toBe('Alpha Orbit');
    expect(links[0].getAttribute('href')).toBe('/pack/alpha');
    expect(links[0].getAttribute('aria-label')).toBeNull();
    expect(container.querySelector('[aria-labelledby], [role="link"]')).toBeNull();
    expect(container.textContent).toContain('North Studio');
  });

  it('shows badges, facts and platforms in the grid, and only the applied badge in the list', () => {
    const pack = packSummary({
      interactive: true,
      staffPick: true,
      installed: true,
      platforms: ['windows', 'macos'],
      downloadCount: 48_200,
    });
    renderCard({ pack, onToggleFavorite: () => {} });
    for (const text of ['Interactive', 'Staff pick', 'Applied', '4.5', '48k']) expect(screen.getByText(text)).toBeTruthy();
    expect(screen.getByTitle('Windows, macOS')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Add to favourites' })).toBeTruthy();
  });

  it('has no favourite button or cover badges in the list layout', () => {
    renderCard({ pack: packSummary({ staffPick: true, installed: true }), onToggleFavorite: () => {}, layout: 'list' });
    expect(screen.queryByRole('button')).toBeNull();
    expect(screen.queryByText('Staff pick')).toBeNull();
    expect(screen.getByText('Applied')).toBeTruthy();
  });
});
