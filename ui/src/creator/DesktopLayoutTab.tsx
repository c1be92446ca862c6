import { ArtworkRenderer } from '../artwork/ArtworkRenderer';
import type { ArtworkSpec } from '../frame/types';
import { Card, mergeClassNames, FieldLabel } from '../kit';
import { artworkPatterns, defaultArtwork, withStopColour } from './editing';
import { LabeledSlider } from './LabeledSlider';
import type { ManifestTabProps } from './OverviewTab';
import { useDraft } from './useDraft';

const capitalise = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

function ColourField({ label, value, onChange }: { label: string; value: string; onChange: (value: string) => void }) {
  return (
    <label className="flex items-center justify-between gap-3 text-[13px] font-medium text-base-300">
      {label}
      <input
        type="color"
        aria-label={label}
        value={value}
        onChange={(e) => onChange(e.target.value)}
        className="h-8 w-14 cursor-pointer rounded border border-base-600/60 bg-base-900"
      />
    </label>
  );
}

export function DesktopLayoutTab({ manifest, patch, revision }: ManifestTabProps) {
  // The tab keeps its own artwork, so a change redraws the tab (and its live
  // preview) at once and the rest of the editor a moment later.
  const [artwork, setArtwork] = useDraft(manifest.artwork ?? defaultArtwork, revision);
  const change = (next: ArtworkSpec) => {
    setArtwork(next);
    patch({ artwork: next });
  };
  const set = (fields: Partial<ArtworkSpec>) => change({ ...artwork, ...fields });
  const start = artwork.stops[0]?.color ?? defaultArtwork.stops[0].color;
  const end = artwork.stops[artwork.stops.length - 1]?.color ?? defaultArtwork.stops[1].color;

  return (
    <div className="grid gap-4 xl:grid-cols-[1fr_minmax(0,22rem)]">
      <Card className="flex flex-col gap-4 p-5">
        <div>
          <h2 className="text-[15px] font-semibold text-base-50">Wallpaper artwork</h2>
          <p className="mt-1 text-[13px] text-base-300">
            Artwork is generated from a gradient and a pattern — resolution-independent, and it becomes a real wallpaper
            when applied.
          </p>
        </div>
        <div className="flex flex-col gap-2">
          <FieldLabel>Pattern</FieldLabel>
          <div className="grid grid-cols-4 gap-2">
            {artworkPatterns.map((pattern) => (
              <button
                key={pattern}
                type="button"
                aria-pressed={artwork.pattern === pattern}
                onClick={() => set({ pattern })}
                className={mergeClassNames(
                  'rounded-lg border px-2 py-1.5 text-[12px] transition-colors',
                  artwork.pattern === pattern
                    ? 'border-[var(--app-accent)] bg-[var(--app-accent)]/15 text-base-50'
                    : 'border-base-700/60 text-base-300 hover:bg-base-800',
                )}
              >
                {capitalise(pattern)}
              </button>
            ))}
          </div>
        </div>
        <ColourField label="Start colour" value={start} onChange={(c) => change(withStopColour(artwork, 'start', c))} />
        <ColourField label="End colour" value={end} onChange={(c) => change(withStopColour(artwork, 'end', c))} />
        <ColourField
          label="Accent colour"
          value={artwork.accents[0] ?? '#8B5CF6'}
          onChange={(c) => set({ accents: [c] })}
        />
        <LabeledSlider
          label="Angle"
          value={artwork.angle}
          min={0}
          max={360}
          step={1}
          onChange={(angle) => set({ angle })}
        />
        <LabeledSlider
          label="Pattern intensity"
          value={artwork.intensity}
          min={0}
          max={1}
          step={0.05}
          onChange={(intensity) => set({ intensity })}
        />
        <LabeledSlider
          label="Vignette"
          value={artwork.vignette}
          min={0}
          max={1}
          step={0.05}
          onChange={(vignette) => set({ vignette })}
        />
        <LabeledSlider
          label="Seed"
          value={artwork.seed}
          min={1}
          max={9999}
          step={1}
          onChange={(seed) => set({ seed: Math.round(seed) })}
        />
      </Card>
      <Card className="flex h-fit flex-col gap-3 p-5">
        <h2 className="text-[15px] font-semibold text-base-50">Live preview</h2>
        <div className="aspect-video overflow-hidden rounded-lg">
          <ArtworkRenderer spec={artwork} className="size-full" />
        </div>
        <p className="text-[12px] text-base-300">Editing this also updates the wallpaper component and the cover.</p>
      </Card>
    </div>
  );
}
