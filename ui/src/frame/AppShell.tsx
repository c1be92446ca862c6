import { useEffect, useRef, useState } from 'react';
import { Outlet, useLocation } from 'react-router';
import { installPressGuard, Spinner, ToastStack } from '../kit';
import { HeaderSearch } from './HeaderSearch';
import { ImportButton } from './ImportButton';
import { ModeBadge } from './ModeBadge';
import { Sidebar } from './Sidebar';
import { useAppStore } from './store';
import { usePageFocus } from './usePageFocus';

const collapseBelowPx = 1180;

const isNarrow = () => window.innerWidth < collapseBelowPx;

/** Frames every view but the desktop layer, and runs the page's start-up call. */
export function AppShell() {
  const ready = useAppStore((state) => state.ready);
  const init = useAppStore((state) => state.init);
  const { pathname } = useLocation();
  // A manual toggle lasts until the window is resized.
  const [collapsed, setCollapsed] = useState(isNarrow);
  const mainRef = useRef<HTMLElement>(null);
  usePageFocus(mainRef);

  useEffect(() => {
    void init();
  }, [init]);

  // A held key or a double-click presses a control once, everywhere.
  useEffect(() => installPressGuard(window), []);

  useEffect(() => {
    const onResize = () => setCollapsed(isNarrow());
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);

  if (!ready) {
    return (
      <div className="flex h-screen w-screen items-center justify-center bg-base-950">
        <div className="flex flex-col items-center gap-4">
          <Spinner className="size-8 text-[var(--app-accent)]" />
          <p className="text-sm text-base-400">Starting Tamber…</p>
        </div>
      </div>
    );
  }

  return (
    <div className="flex h-screen w-screen overflow-hidden bg-base-950 text-base-100">
      <Sidebar collapsed={collapsed} onToggle={() => setCollapsed((value) => !value)} />
      <div className="flex min-w-0 flex-1 flex-col">
        <header className="@container flex h-14 shrink-0 items-center gap-3 border-b border-base-800/80 bg-base-900/60 px-5 backdrop-blur">
          <HeaderSearch />
          <div className="flex items-center gap-2">
            <ImportButton />
            <ModeBadge />
          </div>
        </header>
        <main ref={mainRef} className="min-h-0 flex-1 overflow-y-auto">
          {/* Room at the end for the toasts, so a focused control can always be scrolled clear of them. */}
          {/* Every move to another page (another pack's page too) mounts it afresh. */}
          <div key={pathname} className="mx-auto max-w-[1240px] px-6 pt-6 pb-[calc(1.5rem+var(--toast-room,0px))]">
            <Outlet />
          </div>
        </main>
      </div>
      <ToastStack />
    </div>
  );
}
