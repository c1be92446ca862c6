/** The transparent desktop-layer window's page: no shell, no start-up call. */
export function DesktopLayerPage() {
  return <div className="h-full w-full bg-transparent" />;
}
