import { useEffect, useLayoutEffect, useState, type ComponentType, type ReactNode } from 'react';
import {
  createPath,
  matchRoutes,
  parsePath,
  Router,
  UNSAFE_createHashHistory as createHashHistory,
  useLocation,
  useRoutes,
  type Location,
  type NavigationType,
  type Navigator,
  type RouteObject,
} from 'react-router';
import { DiscoverPage } from '../pages/DiscoverPage';
import { AppShell } from './AppShell';
import { onDemand, usePiece, type Piece } from './onDemand';
import type { Fetchable } from './preload';
import { PackDetailLoading, PackGridLoading, SpinnerLoading } from './PageLoading';
import { useReadyLocation } from './readyLocation';
import { RouteErrorBoundary, RouteNotFound } from './RouteError';

function PageOnDemand({ piece, loading }: { piece: Piece<object>; loading: ReactNode }) {
  const Page = usePiece(piece);
  return Page ? <Page /> : loading;
}

/**
 * A page whose code is fetched when it is first opened, or earlier: in the
 * window's idle time after the first page's load, or when the user points at
 * or focuses a link to it. Until it arrives the page's place
 * shows `loading`; a fetch that fails reaches the route's error boundary with
 * its reason. Spread into the page's route: the piece goes in its `handle`.
 */
function pageOnDemand(load: () => Promise<ComponentType>, loading: ReactNode) {
  const piece = onDemand<object>(load);
  return { element: <PageOnDemand piece={piece} loading={loading} />, handle: piece };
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
        ...pageOnDemand(() => import('../pages/SearchPage').then((m) => m.SearchPage), <PackGridLoading />),
      },
      {
        path: 'pack/:packId',
        ...pageOnDemand(
          () => import('../pages/PackDetailPage').then((m) => m.PackDetailPage),
          <PackDetailLoading />,
        ),
      },
      {
        path: 'library',
        ...pageOnDemand(() => import('../pages/LibraryPage').then((m) => m.LibraryPage), <PackGridLoading />),
      },
      {
        path: 'installed',
        ...pageOnDemand(
          () => import('../pages/InstalledPage').then((m) => m.InstalledPage),
          <SpinnerLoading size="small" />,
        ),
      },
      {
        path: 'create',
        ...pageOnDemand(
          () => import('../pages/CreatorProjectsPage').then((m) => m.CreatorProjectsPage),
          <SpinnerLoading size="small" />,
        ),
      },
      {
        path: 'create/:projectId',
        ...pageOnDemand(
          () => import('../pages/CreatorEditorPage').then((m) => m.CreatorEditorPage),
          <SpinnerLoading />,
        ),
      },
      {
        path: 'settings',
        ...pageOnDemand(() => import('../pages/SettingsPage').then((m) => m.SettingsPage), <SpinnerLoading />),
      },
    ],
  },
  {
    path: '/desktop-layer',
    ...pageOnDemand(() => import('../pages/DesktopLayerPage').then((m) => m.DesktopLayerPage), null),
  },
  { path: '*', element: <RouteNotFound /> },
];

/** The piece of code a route's page is drawn from: none for a page that comes with the shell. */
const pieceOf = (route: RouteObject): Piece<object>[] => (route.handle ? [route.handle as Piece<object>] : []);

/** The pieces of code the pages at `pathname` are drawn from. */
function piecesAt(pathname: string): Piece<object>[] {
  return (matchRoutes(appRoutes, pathname) ?? []).flatMap(({ route }) => pieceOf(route));
}

const piecesOf = (location: Location) => piecesAt(location.pathname);

/** The code of every page the shell shows but Discover, which comes with the shell. */
export const shellPagePieces: readonly Fetchable[] = (appRoutes[0]?.children ?? []).flatMap(pieceOf);

/**
 * Starts fetching the code of the page a link leads to (the target or its
 * nearest link): pointing at a link or focusing it comes a moment before
 * opening it, so the code is on its way, or there, when the page opens.
 */
export function fetchPageOfLink(target: EventTarget | null): void {
  const href = target instanceof Element ? target.closest('a[href^="#/"]')?.getAttribute('href') : undefined;
  if (!href) return;
  for (const piece of piecesAt(href.slice(1))) piece.fetch().catch(() => {});
}

/**
 * The page's hash router: the router HashRouter is, with the same history,
 * except that it draws a location once the code of its pages is at hand (see
 * useReadyLocation). Everything under it, the shell and the links included,
 * sees the location being drawn, and nothing is drawn again while the next
 * page's code is on the way.
 */
export function AppRouter({ children }: { children: ReactNode }) {
  const [history] = useState(() => createHashHistory({ v5Compat: true }));
  // A link judges "the address it leads to is the current one" (and then
  // replaces rather than adds a step) by the location drawn. While the next
  // page is awaited that is still the page before, so a second click on the
  // same link must be judged by the history's own address: it is no new step.
  const [navigator] = useState<Navigator>(() => ({
    createHref: history.createHref,
    createURL: history.createURL,
    encodeLocation: history.encodeLocation,
    go: history.go,
    replace: history.replace,
    push: (to, state) =>
      createPath(typeof to === 'string' ? parsePath(to) : to) === createPath(history.location)
        ? history.replace(to, state)
        : history.push(to, state),
  }));
  const [state, setState] = useState<{ action: NavigationType; location: Location }>(() => ({
    action: history.action,
    location: history.location,
  }));
  useLayoutEffect(() => history.listen(({ action, location }) => setState({ action, location })), [history]);
  const location = useReadyLocation(state.location, piecesOf);
  return (
    <Router location={location} navigationType={state.action} navigator={navigator}>
      {children}
    </Router>
  );
}

/**
 * The routes under a declarative router (the page's AppRouter): the page loads
 * no data through the router, so it carries none of a data router's machinery.
 */
export function AppRoutes() {
  const { key } = useLocation();
  useEffect(() => {
    const onIntent = (event: Event) => fetchPageOfLink(event.target);
    document.addEventListener('pointerover', onIntent);
    document.addEventListener('focusin', onIntent);
    return () => {
      document.removeEventListener('pointerover', onIntent);
      document.removeEventListener('focusin', onIntent);
    };
  }, []);
  return <RouteErrorBoundary locationKey={key}>{useRoutes(appRoutes)}</RouteErrorBoundary>;
}
