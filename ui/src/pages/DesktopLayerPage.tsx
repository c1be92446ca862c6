import { useEffect, useState } from 'react';
import { commandApi } from '../frame/commands';
import type { DesktopLayerState } from '../frame/types';
import { layerAnchorPosition } from '../widgets/layerAnchorPosition';
import { OverlayRenderer } from '../widgets/OverlayRenderer';
import { WidgetRenderer } from '../widgets/WidgetRenderer';

const referenceWidth = 1920;

function useWindowSize() {
  const [size, setSize] = useState({ width: window.innerWidth, height: window.innerHeight });
  useEffect(() => {
    const onResize = () => setSize({ width: window.innerWidth, height: window.innerHeight });
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, []);
  return size;
}

/**
 * The page of the transparent window over the real desktop: the applied
 * widgets and overlays, read once when the window opens. No shell, no
 * settings; nothing here takes a click.
 */
export function DesktopLayerPage() {
  const [contents, setContents] = useState<DesktopLayerState | null>(null);
  const size = useWindowSize();

  useEffect(() => {
    // The window is see-through, so the document must not paint the app background.
    document.documentElement.style.background = 'transparent';
    document.body.style.background = 'transparent';
    document.body.style.overflow = 'hidden';
    commandApi.desktopLayer.contents().then(setContents, () =>
      setContents({ packId: null, widgets: [], overlays: [] }),
    );
  }, []);

  if (!contents) return null;
  const s = size.width / referenceWidth;
  return (
    <div className="fixed inset-0 overflow-hidden bg-transparent" data-testid="desktop-layer">
      {contents.overlays.map((overlay) => (
        <OverlayRenderer key={overlay.componentId} config={overlay.config} />
      ))}
      {contents.widgets.map(({ componentId, config }) => {
        const { left, top } = layerAnchorPosition(
          config.position.anchor,
          config.position.x * s,
          config.position.y * s,
          size,
          config.size,
          s,
        );
        return (
          <div key={componentId} className="pointer-events-none absolute" style={{ left, top }} data-component-id={componentId}>
            <WidgetRenderer config={config} scale={s} />
          </div>
        );
      })}
    </div>
  );
}
