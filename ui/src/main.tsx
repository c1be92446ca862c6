import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { RouterProvider } from 'react-router/dom';
import { appRouter } from './frame/router';
import './styles.css';

// A move to another page is drawn at once, in one go: as a transition React
// would draw it in slices, with the page being left drawn once more meanwhile,
// and a second click on a link landing before the move was drawn.
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RouterProvider router={appRouter} useTransitions={false} />
  </StrictMode>,
);
