import { useLocation, useRoutes, type RouteObject } from 'react-router';
import { CreatorEditorPage } from '../pages/CreatorEditorPage';
import { CreatorProjectsPage } from '../pages/CreatorProjectsPage';
import { DesktopLayerPage } from '../pages/DesktopLayerPage';
import { DiscoverPage } from '../pages/DiscoverPage';
import { InstalledPage } from '../pages/InstalledPage';
import { LibraryPage } from '../pages/LibraryPage';
import { PackDetailPage } from '../pages/PackDetailPage';
import { SearchPage } from '../pages/SearchPage';
import { SettingsPage } from '../pages/SettingsPage';
import { AppShell } from './AppShell';
import { RouteErrorBoundary, RouteNotFound } from './RouteError';

// Hash routes: both windows load the same document, and the desktop-layer window
// opens it at #/desktop-layer. An unknown path shows the plain not-found screen.
export const appRoutes: RouteObject[] = [
  {
    path: '/',
    element: <AppShell />,
    children: [
      { index: true, element: <DiscoverPage /> },
      { path: 'search', element: <SearchPage /> },
      { path: 'pack/:packId', element: <PackDetailPage /> },
      { path: 'library', element: <LibraryPage /> },
      { path: 'installed', element: <InstalledPage /> },
      { path: 'create', element: <CreatorProjectsPage /> },
      { path: 'create/:projectId', element: <CreatorEditorPage /> },
      { path: 'settings', element: <SettingsPage /> },
    ],
  },
  { path: '/desktop-layer', element: <DesktopLayerPage /> },
  { path: '*', element: <RouteNotFound /> },
];

/**
 * The routes under a declarative router (the page's HashRouter): the page loads
 * no data through the router, so it carries none of a data router's machinery.
 */
export function AppRoutes() {
  const { key } = useLocation();
  return <RouteErrorBoundary locationKey={key}>{useRoutes(appRoutes)}</RouteErrorBoundary>;
}
