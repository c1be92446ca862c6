import { FileText, Trash2, Upload } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { assetUrl, commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { AssetCategory, CreatorAsset } from '../frame/types';
import { Button, Card } from '../kit';

const imageKinds = new Set(['image', 'vectorImage', 'icon']);
const capitalise = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export interface AssetsTabProps {
  projectId: string;
  /** A change to the project runs (added here or elsewhere in the editor): its buttons are busy. */
  busy: boolean;
  /**
   * Runs a change to the project's files. The editor saves unsaved manifest edits
   * first and reloads the project afterwards; false when nothing ran, also
   * because another change was still running.
   */
  runChange: (change: () => Promise<void>) => Promise<boolean>;
}

export function AssetsTab({ projectId, busy, runChange }: AssetsTabProps) {
  const toast = useAppStore((state) => state.toast);
  const [assets, setAssets] = useState<CreatorAsset[]>([]);
  const [categories, setCategories] = useState<AssetCategory[]>([]);

  const loadAssets = useCallback(async () => {
    try {
      const [list, kinds] = await Promise.all([
        commandApi.creator.assets(projectId),
        commandApi.creator.assetCategories(),
      ]);
      setAssets(list);
      setCategories(kinds);
    } catch (error) {
      toast({ tone: 'danger', title: errorMessage(error) });
    }
  }, [projectId, toast]);

  useEffect(() => {
    void loadAssets();
  }, [loadAssets]);

  const add = async (category: string) => {
    try {
      await runChange(async () => {
        const asset = await commandApi.creator.importAsset(projectId, category);
        if (!asset) return;
        toast({ tone: 'success', title: `Added ${asset.fileName}` });
        await loadAssets();
      });
    } catch (error) {
      toast({ tone: 'danger', title: 'Could not add file', description: errorMessage(error), hint: errorHint(error) });
    }
  };

  const remove = async (relativePath: string) => {
    try {
      await runChange(async () => {
        await commandApi.creator.removeAsset(projectId, relativePath);
        await loadAssets();
      });
    } catch (error) {
      toast({ tone: 'danger', title: errorMessage(error) });
    }
  };

  return (
    // Focus goes to "Add assets" when the last asset is removed, its list with it.
    <div className="flex flex-col gap-4" data-focus-list="assets">
      <Card className="flex flex-col gap-4 p-5">
        <div>
          <h2 tabIndex={-1} className="text-[15px] font-semibold text-base-50">Add assets</h2>
          <p className="mt-1 text-[13px] text-base-300">
            Only image, audio, font and cursor files are accepted. Executables can never be added.
          </p>
        </div>
        <div className="grid grid-cols-2 gap-3">
          {categories.map((category) => (
            <div key={category.id} className="flex items-center justify-between gap-3 rounded-lg border border-base-700/60 p-3">
              <div className="min-w-0">
                <p className="text-sm font-medium text-base-100">{capitalise(category.id)}</p>
                <p className="text-[12px] text-base-300">
                  {category.acceptedExtensions.join(', ')} · up to {category.maxSizeDisplay}
                </p>
              </div>
              <Button
                size="sm"
                aria-label={`Add ${category.id}`}
                icon={<Upload className="size-4" />}
                loading={busy}
                onClick={() => void add(category.id)}
              >
                Add
              </Button>
            </div>
          ))}
        </div>
      </Card>
      {assets.length > 0 && (
        <Card className="flex flex-col gap-3 p-5">
          <h2 className="text-[15px] font-semibold text-base-50">Assets ({assets.length})</h2>
          <div className="grid grid-cols-2 gap-3">
            {assets.map((asset) => (
              <div
                key={asset.relativePath}
                data-focus-item={asset.relativePath}
                // Takes focus itself when an asset before it is removed (see listFocus).
                tabIndex={-1}
                role="group"
                aria-label={asset.fileName}
                className="flex items-center gap-3 rounded-lg border border-base-700/60 p-2"
              >
                <div className="flex size-10 shrink-0 items-center justify-center overflow-hidden rounded bg-base-800">
                  {imageKinds.has(asset.kind) ? (
                    <img src={assetUrl(asset.path)} alt="" className="size-full object-cover" />
                  ) : (
                    <FileText className="size-4 text-base-300" />
                  )}
                </div>
                <div className="min-w-0 flex-1">
                  <p className="truncate text-sm text-base-100">{asset.fileName}</p>
                  <p className="truncate text-[12px] text-base-300">
                    {asset.relativePath} · {asset.sizeDisplay}
                  </p>
                </div>
                <Button
                  variant="ghost"
                  size="sm"
                  aria-label={`Remove ${asset.fileName}`}
                  icon={<Trash2 className="size-4" />}
                  loading={busy}
                  onClick={() => void remove(asset.relativePath)}
                />
              </div>
            ))}
          </div>
        </Card>
      )}
    </div>
  );
}
