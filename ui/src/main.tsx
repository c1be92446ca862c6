import { LazyMotion } from 'framer-motion';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { HashRouter } from 'react-router';
import { prepareDateFormats } from './frame/format';
import { AppRoutes } from './frame/router';
import './styles.css';

// The page's components use the animation library's light `m` components; the
// features they animate with come in their own piece, fetched once the page runs.
const motionFeatures = () => import('./frame/motionFeatures').then((module) => module.default);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <LazyMotion features={motionFeatures}>
      <HashRouter>
        <AppRoutes />
      </HashRouter>
    </LazyMotion>
  </StrictMode>,
);

// Once the page is up and idle: the date formats, whose locale data would
// otherwise be loaded at the first opening of a page that shows a date.
addEventListener(
  'load',
  () => ('requestIdleCallback' in window ? requestIdleCallback(prepareDateFormats) : setTimeout(prepareDateFormats, 200)),
  { once: true },
);
