import { useEffect } from 'react';

/** The transparent desktop-layer window's page: no shell, no start-up call. */
export function DesktopLayerPage() {
  // The window is see-through, so the document must not paint the app background.
  useEffect(() => {
    document.documentElement.style.background = 'transparent';
    document.body.style.background = 'transparent';
  }, []);
  return <div className="h-full w-full" />;
}
