import type { PackManifest } from '../frame/types';
import { Badge, Card } from '../kit';

const interactiveTypes = new Set(['desktopWidget', 'desktopOverlay']);

export function ComponentsTab({ manifest, interactive }: { manifest: PackManifest; interactive: boolean }) {
  const all = manifest.components ?? [];
  const components = interactive ? all.filter((c) => interactiveTypes.has(c.type)) : all;
  return (
    <Card className="flex flex-col gap-4 p-5">
      <div>
        <h2 className="text-[15px] font-semibold text-base-50">{interactive ? 'Interactive add-ons' : 'Components'}</h2>
        <p className="mt-1 text-[13px] text-base-300">
          {interactive
            ? 'Widgets and overlays rendered by Tamber on its desktop layer. Configured through data, never code.'
            : 'Everything this pack changes. Each component maps to one validated capability.'}
        </p>
      </div>
      {components.length === 0 ? (
        <div className="rounded-lg border border-dashed border-base-700/60 p-6 text-center text-sm text-base-300">
          {interactive ? 'No widgets or overlays yet.' : 'This pack has no components.'}
        </div>
      ) : (
        <div className="flex flex-col gap-2">
          {components.map((component) => {
            const kind = component.widget?.type ?? component.overlay?.kind;
            return (
              <div key={component.id} className="flex items-center justify-between gap-3 rounded-lg border border-base-700/60 p-3">
                <div className="min-w-0">
                  <p className="flex items-center gap-2 text-sm font-medium text-base-100">
                    {component.label ?? component.type}
                    {interactiveTypes.has(component.type) && <Badge tone="accent">Interactive</Badge>}
                  </p>
                  <p className="text-[12px] text-base-300">
                    {component.type} · {component.platform} · {component.target}
                  </p>
                </div>
                {kind && <Badge>{kind}</Badge>}
              </div>
            );
          })}
        </div>
      )}
      <p className="text-[12px] text-base-300">
        Full component editing (adding widgets from the creator) is a focused next step. For now, edit the wallpaper in
        Desktop Layout, or import an existing pack to start from.
      </p>
    </Card>
  );
}
