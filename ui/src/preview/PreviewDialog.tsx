import {
  ArrowLeftRight,
  Blocks,
  Eye,
  EyeOff,
  Image,
  LayoutGrid,
  ListChecks,
  Monitor,
  MousePointer2,
  Play,
  Volume2,
  type LucideIcon,
} from 'lucide-react';
import { useState } from 'react';
import { useAppStore } from '../frame/store';
import type { PackPreview } from '../frame/types';
import { Button, mergeClassNames, Modal, SegmentedControl } from '../kit';
import { CursorPlayground, PreviewChangesTab, PreviewSoundsTab } from './PreviewTabs';
import {
  SceneSpace,
  SimulatedDesktop,
  type LayerVisibility,
  type SceneAspect,
  type SceneLayer,
  type SceneMode,
} from './SimulatedDesktop';

type PreviewTab = SceneMode | 'cursor' | 'sounds' | 'changes';

export const previewTabs: { value: PreviewTab; label: string; Icon: LucideIcon }[] = [
  { value: 'full', label: 'Full desktop', Icon: Monitor },
  { value: 'wallpaper', label: 'Wallpaper', Icon: Image },
  { value: 'icons', label: 'Icons', Icon: LayoutGrid },
  { value: 'widgets', label: 'Widgets', Icon: Blocks },
  { value: 'cursor', label: 'Cursor', Icon: MousePointer2 },
  { value: 'sounds', label: 'Sounds', Icon: Volume2 },
  { value: 'changes', label: 'Changes', Icon: ListChecks },
];

const sceneTabs: PreviewTab[] = ['full', 'wallpaper', 'icons', 'widgets'];
const layers: SceneLayer[] = ['wallpaper', 'icons', 'taskbar', 'widgets', 'overlays'];
const aspectOptions = [
  { value: '16:9' as const, label: '16:9' },
  { value: '16:10' as const, label: '16:10' },
];

export interface PreviewDialogProps {
  open: boolean;
  onClose: () => void;
  preview: PackPreview;
  onApply?: () => void;
}

/**
 * Try a pack before installing it. The choices made here (tab, view, proportion,
 * layers) stay while the page that holds the dialog stays; the scene itself
 * starts afresh each time it is shown.
 */
export function PreviewDialog({ open, onClose, preview, onApply }: PreviewDialogProps) {
  const reducedMotion = useAppStore((state) => state.settings?.reducedMotion ?? false);
  const [tab, setTab] = useState<PreviewTab>('full');
  const [showPack, setShowPack] = useState(true);
  const [aspect, setAspect] = useState<SceneAspect>('16:9');
  const [visibility, setVisibility] = useState<LayerVisibility>({
    wallpaper: true,
    icons: true,
    taskbar: true,
    widgets: true,
    overlays: true,
  });
  const isScene = sceneTabs.includes(tab);

  const footer = onApply && (
    <div className="flex w-full items-center justify-between gap-4">
      <span className="text-sm text-base-300">Happy with the preview?</span>
      <Button variant="primary" icon={<Play className="size-4" />} onClick={onApply}>
        Apply this pack
      </Button>
    </div>
  );

  return (
    // The scene's fields (a notes widget's text, the cursor tab's text field)
    // belong to the simulated desktop, not to the dialog: it opens on itself.
    <Modal
      open={open}
      onClose={onClose}
      title={`Preview — ${preview.packName}`}
      size="xl"
      footer={footer}
      initialFocus="dialog"
    >
      <div className="space-y-4">
        <div className="flex flex-wrap items-center justify-between gap-3">
          <div role="tablist" aria-label="Preview" className="flex flex-wrap gap-1 rounded-lg bg-base-900 p-1">
            {previewTabs.map(({ value, label, Icon }) => (
              <button
                key={value}
                type="button"
                role="tab"
                aria-selected={tab === value}
                onClick={() => setTab(value)}
                className={mergeClassNames(
                  'inline-flex items-center gap-1.5 rounded-md px-2.5 py-1.5 text-[13px] font-medium transition-colors',
                  tab === value ? 'bg-base-750 text-base-50 shadow-sm' : 'text-base-300 hover:text-base-200',
                )}
              >
                <Icon className="size-3.5" />
                {label}
              </button>
            ))}
          </div>
          <div className="ml-auto flex items-center gap-2">
            <SegmentedControl value={aspect} options={aspectOptions} onChange={setAspect} />
            <Button
              size="sm"
              variant={showPack ? 'primary' : 'secondary'}
              icon={<ArrowLeftRight className="size-3.5" />}
              onClick={() => setShowPack((value) => !value)}
            >
              {showPack ? 'Showing pack' : 'Showing before'}
            </Button>
          </div>
        </div>

        {/* Every tab takes the room of the scene and its layer switches, the
            others drawn over it and scrolling within it, so the dialog keeps
            its size and its tabs their place while they are chosen. */}
        <div className="relative flex flex-col gap-4">
          {isScene ? (
            <SimulatedDesktop
              preview={preview}
              mode={tab as SceneMode}
              visibility={visibility}
              showPack={showPack}
              aspect={aspect}
              reducedMotion={reducedMotion}
            />
          ) : (
            <SceneSpace aspect={aspect} />
          )}
          <div
            className={mergeClassNames(
              'flex flex-wrap items-center gap-1.5 rounded-xl border border-base-700/60 px-3 py-2',
              !isScene && 'invisible',
            )}
          >
            <span className="mr-2 text-xs font-semibold uppercase tracking-wider text-base-300">Layers</span>
            {layers.map((layer) => (
              <button
                key={layer}
                type="button"
                aria-pressed={visibility[layer]}
                // Out of the keyboard's way while hidden.
                disabled={!isScene}
                onClick={() => setVisibility((current) => ({ ...current, [layer]: !current[layer] }))}
                className="inline-flex items-center gap-1.5 rounded-md px-2 py-1 text-[13px] text-base-200 transition-colors hover:bg-base-800"
              >
                {visibility[layer] ? (
                  <Eye className="size-3.5 text-[var(--app-accent-soft)]" />
                ) : (
                  <EyeOff className="size-3.5 text-base-500" />
                )}
                {layer.charAt(0).toUpperCase() + layer.slice(1)}
              </button>
            ))}
          </div>
          {!isScene && (
            // Reaching 4px past the room on each side, padded back in, so focus rings are not cut.
            <div className="absolute -inset-1 overflow-y-auto p-1">
              {tab === 'changes' ? (
                <PreviewChangesTab preview={preview} className="max-h-[min(420px,100%)]" />
              ) : tab === 'sounds' ? (
                <PreviewSoundsTab preview={preview} />
              ) : (
                <CursorPlayground preview={preview} />
              )}
            </div>
          )}
        </div>

        <p className="text-center text-xs text-base-300">{preview.simulationNotice}</p>
      </div>
    </Modal>
  );
}
