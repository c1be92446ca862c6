import { motion } from 'framer-motion';
import { ArrowLeft, Check, Download, Heart, Monitor, Play, Sparkles, Star } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useLocation, useNavigate, useParams } from 'react-router';
import { CompatibilitySummary } from '../catalogue/CompatibilitySummary';
import { PackBackdrop } from '../catalogue/FeaturedHero';
import { PackActions, type PackWork } from '../catalogue/PackActions';
import { PackCard, packGridClass } from '../catalogue/PackCard';
import {
  CreatorCard,
  IncludedComponents,
  ScreenshotGallery,
  SystemChangesList,
  VersionHistoryCard,
} from '../catalogue/PackPanels';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { formatCompactCount, formatRating } from '../frame/format';
import { platformLabelFor } from '../frame/labels';
import { favoriteWork, useSharedWork } from '../frame/sharedWork';
import { useAppStore } from '../frame/store';
import type { PackDetail, PackPreview, RestoreOutcome } from '../frame/types';
import { InstallDialog } from '../install/InstallDialog';
import { Badge, Button, mergeClassNames, Modal, Skeleton } from '../kit';
import { PreviewDialog } from '../preview/PreviewDialog';

// Zero minimums, stacked too: a column never widens past its share for a long unbroken word.
const twoColumns = 'grid grid-cols-[minmax(0,1fr)] gap-6 lg:grid-cols-[minmax(0,1.4fr)_minmax(0,1fr)]';

function PackDetailSkeleton() {
  return (
    <div className="space-y-6">
      <Skeleton className="h-5 w-20" />
      <div className={twoColumns}>
        <Skeleton className="aspect-[16/10] rounded-2xl" />
        <div className="space-y-4">
          <Skeleton className="h-8 w-2/3" />
          <Skeleton className="h-4 w-1/3" />
          <Skeleton className="h-24" />
          <Skeleton className="h-12" />
        </div>
      </div>
    </div>
  );
}

/** The id of the applied pack's restore point when `packId` is the applied pack; none when it has none or the question fails. */
async function restorePointOf(packId: string): Promise<string | undefined> {
  try {
    const { snapshot } = await commandApi.installed.state();
    return snapshot && snapshot.packId === packId ? snapshot.id : undefined;
  } catch {
    return undefined;
  }
}

export function PackDetailPage() {
  const { packId = '' } = useParams();
  const navigate = useNavigate();
  const toast = useAppStore((state) => state.toast);
  const [detail, setDetail] = useState<PackDetail>();
  const [preview, setPreview] = useState<PackPreview>();
  const [loading, setLoading] = useState(true);
  const [previewOpen, setPreviewOpen] = useState(false);
  const [installOpen, setInstallOpen] = useState(false);
  const [confirmRemove, setConfirmRemove] = useState(false);
  const [running, setRunning] = useState<PackWork>();
  const busy = running !== undefined;
  // Set at the press itself: the state above is only seen after a render, and
  // a double click or a repeated Enter can come before it.
  const runningNow = useRef(false);
  // The applied pack's own restore point: "Restore Previous" puts back exactly
  // the setup from before this pack, never whichever snapshot happens to be newest.
  const [restorePoint, setRestorePoint] = useState<string>();
  // An install turns "Preview & apply" into "Reapply", and the install dialog
  // may have been opened from the preview: focus then goes back to this button.
  const applyButton = useRef<HTMLButtonElement>(null);

  // The pack the address names now: an answer for any other pack arrives too late and is dropped.
  const shownPack = useRef(packId);
  shownPack.current = packId;

  const load = useCallback(async () => {
    try {
      const [pack, built] = await Promise.all([commandApi.catalog.pack(packId), commandApi.preview.build(packId)]);
      const restoreId = pack.summary.installed ? await restorePointOf(packId) : undefined;
      if (shownPack.current !== packId) return;
      setDetail(pack);
      setPreview(built);
      setRestorePoint(restoreId);
    } catch (error) {
      if (shownPack.current !== packId) return;
      toast({ tone: 'danger', title: 'Could not load this pack', description: errorMessage(error) });
    }
  }, [packId, toast]);

  // A visit to the same address loads again too: a pack imported over the one on
  // screen is shown as it is now.
  const { key: visit } = useLocation();
  useEffect(() => {
    setLoading(true);
    setDetail(undefined);
    setPreview(undefined);
    void load().finally(() => {
      if (shownPack.current === packId) setLoading(false);
    });
  }, [load, packId, visit]);

  /** Runs one action that must not overlap another, with its failure toast; a press while one runs does nothing. */
  const runBusy = async (work: PackWork, failureTitle: string, action: () => Promise<void>) => {
    if (runningNow.current) return;
    runningNow.current = true;
    setRunning(work);
    try {
      await action();
    } catch (error) {
      toast({ tone: 'danger', title: failureTitle, description: errorMessage(error), hint: errorHint(error) });
    } finally {
      runningNow.current = false;
      setRunning(undefined);
    }
  };

  const showRestoreOutcome = (outcome: RestoreOutcome) =>
    toast({ tone: outcome.status === 'restored' ? 'success' : 'warning', title: outcome.message });

  const exportPack = () =>
    runBusy('export', 'Export failed', async () => {
      const result = await commandApi.packs.export(packId);
      if (result) toast({ tone: 'success', title: result.message });
    });

  // The confirmation stays open, its Remove busy, until the answer: a dialog
  // on its way out would still take a second press.
  const removePack = () =>
    runBusy('remove', 'Could not remove pack', async () => {
      try {
        await commandApi.packs.remove(packId);
      } finally {
        setConfirmRemove(false);
      }
      toast({ tone: 'success', title: 'Pack removed from your library' });
      void navigate('/library');
    });

  const restorePrevious = (snapshotId: string) =>
    runBusy('restore', 'Restore failed', async () => {
      showRestoreOutcome(await commandApi.snapshots.restore(snapshotId));
      await load();
    });

  // The applied pack cannot be deleted, so its "Uninstall" takes it off this PC instead.
  const uninstall = () =>
    runBusy('uninstall', 'Uninstall failed', async () => {
      showRestoreOutcome(await commandApi.install.uninstall(packId));
      await load();
    });

  // Busy until the page shows the answer, together with this pack's hearts elsewhere.
  const { busy: favoriting, run: runFavorite } = useSharedWork(favoriteWork(packId));
  const toggleFavorite = () => void runFavorite(() => commandApi.catalog.toggleFavorite(packId).then(load, () => {}));

  if (loading || !detail || !preview) return <PackDetailSkeleton />;
  const pack = detail.summary;
  const platforms = pack.platforms.map(platformLabelFor).join(', ');

  return (
    <div className="space-y-6">
      <button
        type="button"
        onClick={() => void navigate(-1)}
        className="inline-flex items-center gap-1.5 rounded-md px-1.5 py-1 text-[13px] font-medium text-base-300 transition-colors hover:bg-base-850 hover:text-base-100"
      >
        <ArrowLeft className="size-4" /> Back
      </button>

      <div className={twoColumns}>
        <motion.div
          initial={{ opacity: 0, y: 8 }}
          animate={{ opacity: 1, y: 0 }}
          transition={{ duration: 0.3, ease: 'easeOut' }}
          className="relative aspect-[16/10] overflow-hidden rounded-2xl border border-base-800 bg-base-900"
        >
          <PackBackdrop pack={pack} />
          <div className="absolute inset-x-0 bottom-0 flex justify-start bg-gradient-to-t from-black/70 to-transparent p-4 pt-16">
            <button
              type="button"
              onClick={() => setPreviewOpen(true)}
              className="inline-flex items-center gap-2 rounded-lg border border-white/15 bg-white/10 px-3.5 py-2 text-[13px] font-medium text-white backdrop-blur transition-colors hover:bg-white/20"
            >
              <Play className="size-4 fill-current" /> Interactive preview
            </button>
          </div>
        </motion.div>

        <div className="flex flex-col gap-4">
          <div className="flex flex-wrap gap-1.5">
            {pack.interactive && (
              <Badge tone="accent" icon={<Sparkles className="size-3" />}>
                Interactive
              </Badge>
            )}
            {pack.staffPick && <Badge tone="info">Staff pick</Badge>}
            {pack.installed && (
              <Badge tone="positive" icon={<Check className="size-3" />}>
                Applied
              </Badge>
            )}
          </div>
          <div className="flex items-start justify-between gap-4">
            <div className="min-w-0">
              <h1 tabIndex={-1} className="text-3xl font-bold tracking-tight wrap-anywhere text-base-50">{pack.name}</h1>
              <p className="mt-1 text-sm wrap-anywhere text-base-300">by {pack.creator.name}</p>
            </div>
            <button
              type="button"
              aria-label="Favourite"
              aria-pressed={pack.favorite}
              aria-busy={favoriting || undefined}
              aria-disabled={favoriting || undefined}
              onClick={toggleFavorite}
              className="inline-flex size-10 shrink-0 items-center justify-center rounded-lg border border-base-700/60 bg-base-850 text-base-300 transition-colors hover:bg-base-800 aria-disabled:opacity-50"
            >
              <Heart className={mergeClassNames('size-4.5', pack.favorite && 'fill-danger text-danger')} />
            </button>
          </div>
          <div className="flex flex-wrap items-center gap-x-5 gap-y-1 text-sm text-base-200">
            <span className="inline-flex items-center gap-1.5">
              <Star className="size-4 fill-warning text-warning" />
              {formatRating(pack.ratingAverage)}{' '}
              <span className="text-base-300">({formatCompactCount(pack.ratingCount)})</span>
            </span>
            <span className="inline-flex items-center gap-1.5">
              <Download className="size-4" />
              {formatCompactCount(pack.downloadCount)}
            </span>
            <span className="inline-flex items-center gap-1.5" title={platforms}>
              <Monitor className="size-4" />
              {platforms}
            </span>
          </div>
          <p className="text-[15px] leading-relaxed wrap-anywhere text-base-300">{pack.description}</p>
          {pack.tags.length > 0 && (
            <div className="flex flex-wrap gap-1.5">
              {pack.tags.map((tag) => (
                <span
                  key={tag}
                  className="max-w-full rounded-full border border-base-700/60 bg-base-850 px-2.5 py-0.5 text-xs wrap-anywhere text-base-300"
                >
                  #{tag}
                </span>
              ))}
            </div>
          )}
          <div className="mt-auto space-y-3">
            <div className="rounded-xl border border-base-700/60 bg-base-900/50 px-4 py-2.5 text-right">
              <p className="text-[13px] font-medium text-base-100">Version {pack.version}</p>
              <p className="text-xs text-base-300">{pack.sizeDisplay}</p>
            </div>
            <PackActions
              installed={pack.installed}
              busy={busy}
              running={running}
              origin={pack.origin}
              onApply={() => setInstallOpen(true)}
              onPreview={() => setPreviewOpen(true)}
              onRestore={restorePoint ? () => void restorePrevious(restorePoint) : undefined}
              onExport={exportPack}
              onUninstall={uninstall}
              onRemove={pack.origin === 'bundled' ? undefined : () => setConfirmRemove(true)}
              applyRef={applyButton}
            />
          </div>
        </div>
      </div>

      <CompatibilitySummary packId={packId} />

      <div className={twoColumns}>
        <div className="space-y-6">
          <IncludedComponents detail={detail} />
          <ScreenshotGallery detail={detail} />
        </div>
        <div className="space-y-6">
          <SystemChangesList detail={detail} />
          <VersionHistoryCard detail={detail} />
          <CreatorCard detail={detail} />
        </div>
      </div>

      {detail.related.length > 0 && (
        <section className="space-y-4">
          <h2 className="text-lg font-semibold tracking-tight text-base-50">Related packs</h2>
          <div className={packGridClass}>
            {detail.related.map((related) => (
              <PackCard key={related.id} pack={related} />
            ))}
          </div>
        </section>
      )}

      <PreviewDialog
        open={previewOpen}
        onClose={() => setPreviewOpen(false)}
        preview={preview}
        onApply={() => {
          setPreviewOpen(false);
          setInstallOpen(true);
        }}
      />
      <InstallDialog
        open={installOpen}
        packId={packId}
        packName={pack.name}
        onClose={() => setInstallOpen(false)}
        onChanged={load}
        returnFocus={applyButton}
      />
      <Modal
        open={confirmRemove}
        onClose={() => setConfirmRemove(false)}
        title={`Remove ${pack.name}?`}
        size="sm"
        footer={
          <>
            <Button variant="ghost" onClick={() => setConfirmRemove(false)}>
              Cancel
            </Button>
            <Button variant="danger" loading={running === 'remove'} onClick={() => void removePack()}>
              Remove
            </Button>
          </>
        }
      >
        <p className="text-sm text-base-300">
          The pack and its files leave your library. Export it first to keep a copy.
        </p>
      </Modal>
    </div>
  );
}
