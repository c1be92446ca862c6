import type { ComponentType, ReactNode } from 'react';
import { useLocation, useRoutes, type RouteObject } from 'react-router';
import { DiscoverPage } from '../pages/DiscoverPage';
import { AppShell } from './AppShell';
import { onDemand, usePiece, type Piece } from './onDemand';
import { PackDetailLoading, PackGridLoading, SpinnerLoading } from './PageLoading';
import { RouteErrorBoundary, RouteNotFound } from './RouteError';

function PageOnDemand({ piece, loading }: { piece: Piece<object>; loading: ReactNode }) {
  const Page = usePiece(piece);
  return Page ? <Page /> : loading;
}

/**
 * A page whose code is fetched when it is first opened. Until it arrives the
 * page's place shows `loading`; a fetch that fails reaches the route's error
 * boundary with its reason.
 */
function pageOnDemand(load: () => Promise<ComponentType>, loading: ReactNode) {
  return <PageOnDemand piece={onDemand<object>(load)} loading={loading} />;
}

// Hash routes: both windows load the same document, and the desktop-layer window
// opens it at #/desktop-layer. An unknown path shows the plain not-found screen.
// The shell and Discover come with the page; every other page when it is opened.
export const appRoutes: RouteObject[] = [
  {
    path: '/',
    element: <AppShell />,
    children: [
      { index: true, element: <DiscoverPage /> },
      {
        path: 'search',
        element: pageOnDemand(() => import('../pages/SearchPage').then((m) => m.SearchPage), <PackGridLoading />),
      },
      {
        path: 'pack/:packId',
        element: pageOnDemand(
          () => import('../pages/PackDetailPage').then((m) => m.PackDetailPage),
          <PackDetailLoading />,
        ),
      },
      {
        path: 'library',
        element: pageOnDemand(() => import('../pages/LibraryPage').then((m) => m.LibraryPage), <PackGridLoading />),
      },
      {
        path: 'installed',
        element: pageOnDemand(
          () => import('../pages/InstalledPage').then((m) => m.InstalledPage),
          <SpinnerLoading size="small" />,
        ),
      },
      {
        path: 'create',
        element: pageOnDemand(
          () => import('../pages/CreatorProjectsPage').then((m) => m.CreatorProjectsPage),
          <SpinnerLoading size="small" />,
        ),
      },
      {
        path: 'create/:projectId',
        element: pageOnDemand(
          () => import('../pages/CreatorEditorPage').then((m) => m.CreatorEditorPage),
          <SpinnerLoading />,
        ),
      },
      {
        path: 'settings',
        element: pageOnDemand(() => import('../pages/SettingsPage').then((m) => m.SettingsPage), <SpinnerLoading />),
      },
    ],
  },
  {
    path: '/desktop-layer',
    element: pageOnDemand(() => import('../pages/DesktopLayerPage').then((m) => m.DesktopLayerPage), null),
  },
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
