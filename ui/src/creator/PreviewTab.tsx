import { Monitor } from 'lucide-react';
import { useEffect, useState } from 'react';
import { ArtworkRenderer } from '../artwork/ArtworkRenderer';
import { commandApi } from '../frame/commands';
import type { PackManifest, PackPreview } from '../frame/types';
import { Button, Card } from '../kit';
import { PreviewDialog } from '../preview/PreviewDialog';

export function PreviewTab({ manifest, onOpen }: { manifest: PackManifest; onOpen: () => void }) {
  const artwork = manifest.artwork;
  return (
    <Card className="flex flex-col gap-4 p-5">
      <div className="aspect-video overflow-hidden rounded-lg bg-base-950">
        {artwork && <ArtworkRenderer spec={artwork} className="size-full" />}
      </div>
      <div className="flex flex-wrap items-center gap-3">
        <Button variant="primary" icon={<Monitor className="size-4" />} onClick={onOpen}>
          Open interactive preview
        </Button>
        <p className="text-[12px] text-base-300">Save your changes first to see them in the simulated desktop.</p>
      </div>
    </Card>
  );
}

/** Builds the preview of the saved project once asked, and shows it; a failed build just closes. */
export function CreatorPreviewLauncher({ projectId, open, onClose }: { projectId: string; open: boolean; onClose: () => void }) {
  const [preview, setPreview] = useState<PackPreview>();

  useEffect(() => {
    if (!open) {
      setPreview(undefined);
      return;
    }
    let current = true;
    commandApi.preview.build(projectId).then(
      (built) => current && setPreview(built),
      () => current && onClose(),
    );
    return () => {
      current = false;
    };
  }, [open, projectId, onClose]);

  if (!open || !preview) return null;
  return <PreviewDialog open onClose={onClose} preview={preview} />;
}
