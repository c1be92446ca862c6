import { cleanup } from '@testing-library/react';
import { afterEach, vi } from 'vitest';

// The page's components are the animation library's light ones, which animate
// once the page has fetched the library's features (main.tsx, LazyMotion).
// Components are tested as they run then, each drawn on its own: as the
// library's full components.
vi.mock('framer-motion', async (importOriginal) => {
  const library = await importOriginal<typeof import('framer-motion')>();
  return { ...library, m: library.motion };
});

afterEach(() => {
  cleanup();
  window.localStorage.clear();
  delete window.__TAMBER_BRIDGE__;
});
