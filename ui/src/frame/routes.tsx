import type { RouteObject } from 'react-router';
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

// The page's hash routes: both windows load the same document, and the
// desktop-layer window opens it at #/desktop-layer. There is no catch-all and
// no error view of our own: a path that matches nothing, or a page that fails
// to draw, shows the router's own error screen in place of the whole page.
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
];
