import { LazyMotion } from 'framer-motion';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { prepareDateFormats } from './frame/format';
import { dialogPieces } from './frame/dialogsOnDemand';
import { afterLoad, preloadWhenIdle } from './frame/preload';
import { AppRouter, AppRoutes, shellPagePieces } from './frame/router';
import { whenIdle } from './frame/whenIdle';
import './styles.css';

// The page's components use the animation library's light `m` components; the
// features they animate with come in their own piece, fetched once the page has loaded.
const motionFeatures = () =>
  afterLoad().then(() => import('./frame/motionFeatures').then((module) => module.default));

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <LazyMotion features={motionFeatures}>
      <AppRouter>
        <AppRoutes />
      </AppRouter>
    </LazyMotion>
  </StrictMode>,
);

// Once the page is up and idle: the date formats, whose locale data would
// otherwise be loaded at the first opening of a page that shows a date; then
// the other pages' and the dialogs' code.
void afterLoad().then(() => {
  whenIdle(prepareDateFormats);
  if (location.hash.startsWith('#/desktop-layer')) return;
  preloadWhenIdle([...shellPagePieces, ...dialogPieces]);
});
