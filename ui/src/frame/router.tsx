import { lazy, Suspense, type ComponentType, type ReactNode } from 'react';
import { useLocation, useRoutes, type RouteObject } from 'react-router';
import { DiscoverPage } from '../pages/DiscoverPage';
import { AppShell } from './AppShell';
import { PackDetailLoading, PackGridLoading, SpinnerLoading } from './PageLoading';
import { RouteErrorBoundary, RouteNotFound } from './RouteError';

/**
 * A page whose code is fetched when it is first opened. Until it arrives the
 * page's place shows `loading`; a fetch that fails reaches the route's error
 * boundary with its reason. Each page has its own boundary (`key`), so moving
 * between two pages of one section shows the new page's loading state.
 */
function pageOnDemand(name: string, load: () => Promise<ComponentType>, loading: ReactNode) {
  const Page = lazy(async () => ({ default: await load() }));
  return (
    <Suspense key={name} fallback={loading}>
      <Page />
    </Suspense>
  );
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
        element: pageOnDemand('search', () => import('../pages/SearchPage').then((m) => m.SearchPage), <PackGridLoading />),
      },
      {
        path: 'pack/:packId',
        element: pageOnDemand(
          'pack',
          () => import('../pages/PackDetailPage').then((m) => m.PackDetailPage),
          <PackDetailLoading />,
        ),
      },
      {
        path: 'library',
        element: pageOnDemand('library', () => import('../pages/LibraryPage').then((m) => m.LibraryPage), <PackGridLoading />),
      },
      {
        path: 'installed',
        element: pageOnDemand(
          'installed',
          () => import('../pages/InstalledPage').then((m) => m.InstalledPage),
          <SpinnerLoading size="small" />,
        ),
      },
      {
        path: 'create',
        element: pageOnDemand(
          'create',
          () => import('../pages/CreatorProjectsPage').then((m) => m.CreatorProjectsPage),
          <SpinnerLoading size="small" />,
        ),
      },
      {
        path: 'create/:projectId',
        element: pageOnDemand(
          'creator-editor',
          () => import('../pages/CreatorEditorPage').then((m) => m.CreatorEditorPage),
          <SpinnerLoading />,
        ),
      },
      {
        path: 'settings',
        element: pageOnDemand('settings', () => import('../pages/SettingsPage').then((m) => m.SettingsPage), <SpinnerLoading />),
      },
    ],
  },
  {
    path: '/desktop-layer',
    element: pageOnDemand('desktop-layer', () => import('../pages/DesktopLayerPage').then((m) => m.DesktopLayerPage), null),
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
