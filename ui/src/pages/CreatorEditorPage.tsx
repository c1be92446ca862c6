import {
  ArrowLeft,
  Blocks,
  FileText,
  Image,
  Layers,
  Monitor,
  Package,
  Save,
  ShieldCheck,
  type LucideIcon,
} from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { Link, useParams } from 'react-router';
import { AssetsTab } from '../creator/AssetsTab';
import { CompatibilityTab } from '../creator/CompatibilityTab';
import { ComponentsTab } from '../creator/ComponentsTab';
import { DesktopLayoutTab } from '../creator/DesktopLayoutTab';
import { patchManifest } from '../creator/editing';
import { ExportTab } from '../creator/ExportTab';
import { LaidOutAlone } from '../creator/LaidOutAlone';
import { OverviewTab, type ManifestPatch } from '../creator/OverviewTab';
import { CreatorPreviewLauncher, PreviewTab } from '../creator/PreviewTab';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { useSharedWork } from '../frame/sharedWork';
import { useAppStore } from '../frame/store';
import type { CreatorProject, PackManifest } from '../frame/types';
import { Badge, Button, mergeClassNames, Spinner } from '../kit';

type CreatorTab =
  'overview' | 'assets' | 'layout' | 'components' | 'interactive' | 'preview' | 'compatibility' | 'export';

export const creatorTabs: { id: CreatorTab; label: string; Icon: LucideIcon }[] = [
  { id: 'overview', label: 'Overview', Icon: FileText },
  { id: 'assets', label: 'Assets', Icon: Image },
  { id: 'layout', label: 'Desktop Layout', Icon: Monitor },
  { id: 'components', label: 'Components', Icon: Layers },
  { id: 'interactive', label: 'Interactive Add-ons', Icon: Blocks },
  { id: 'preview', label: 'Preview', Icon: Monitor },
  { id: 'compatibility', label: 'Compatibility', Icon: ShieldCheck },
  { id: 'export', label: 'Export', Icon: Package },
];

function TopBadge({ project }: { project: CreatorProject }) {
  const report = project.validation;
  if (!report) return null;
  if (!report.valid) return <Badge tone="danger">{report.errors.length} to fix</Badge>;
  if (report.warnings.length > 0) return <Badge tone="warning">{report.warnings.length} notes</Badge>;
  return <Badge tone="positive">Valid</Badge>;
}

export function CreatorEditorPage() {
  const { projectId } = useParams();
  const toast = useAppStore((state) => state.toast);
  // The project as the page shows it; its manifest is the working copy as last published.
  const [project, setProject] = useState<CreatorProject>();
  // The manifest as last stored, which the preview shows.
  const [stored, setStored] = useState<PackManifest>();
  const [tab, setTab] = useState<CreatorTab>('overview');
  const [dirty, setDirty] = useState(false);
  const [previewOpen, setPreviewOpen] = useState(false);
  // Counts the times the stored project replaced the working copy; the fields then take its values.
  const [revision, setRevision] = useState(0);
  // Saving, adding or removing files and exporting each store the project and
  // read it back, so they run one at a time: the buttons that start them are
  // busy together, and a press while one runs does nothing.
  const { busy: working, run } = useSharedWork(`creator-project:${projectId}`);
  // The latest project, for saves started from callbacks made before the last render.
  const projectRef = useRef<CreatorProject>(undefined);
  // The working manifest with every edit, current at once. A key redraws only
  // its field; the page (title, tabs) follows when the edit is published, a
  // moment later, and whatever stores the project reads it from here.
  const workingRef = useRef<PackManifest>(undefined);
  const publishTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const dirtyRef = useRef(false);
  // Counts local edits, so a save can tell whether the user went on typing while it ran.
  const editsRef = useRef(0);
  projectRef.current = project;
  dirtyRef.current = dirty;

  const cancelPublish = useCallback(() => {
    clearTimeout(publishTimer.current);
    publishTimer.current = undefined;
  }, []);

  /** Shows the working manifest with every edit so far on the page. */
  const publish = useCallback(() => {
    cancelPublish();
    const manifest = workingRef.current;
    setProject((current) => (current && manifest && current.manifest !== manifest ? { ...current, manifest } : current));
  }, [cancelPublish]);

  /** Publishes at once an edit still waiting, so what the page draws next has it. */
  const flushEdits = useCallback(() => {
    if (publishTimer.current !== undefined) publish();
  }, [publish]);

  useEffect(() => cancelPublish, [cancelPublish]);

  /**
   * The stored project replaces the working copy, unless the user has edited
   * since `editsBefore`: those edits are not in what was stored, so they stay on
   * screen, still unsaved. Answers whether the working copy is the stored one.
   */
  const adoptStored = useCallback(
    (stored: CreatorProject, editsBefore: number) => {
      cancelPublish();
      if (editsRef.current === editsBefore) {
        workingRef.current = stored.manifest;
        setProject(stored);
        setRevision((count) => count + 1);
        return true;
      }
      const manifest = workingRef.current ?? stored.manifest;
      setProject({ ...stored, manifest });
      return false;
    },
    [cancelPublish],
  );

  /** Reads the stored project; edits made since `editsBefore` stay on screen. */
  const load = useCallback(
    async (editsBefore = editsRef.current) => {
      if (!projectId) return;
      try {
        const loaded = await commandApi.creator.get(projectId);
        // Adding files and exporting never change the manifest, so edits made
        // while they ran, or while the project was read again, can stay.
        adoptStored(loaded, editsBefore);
        setStored(loaded.manifest);
      } catch (error) {
        toast({ tone: 'danger', title: 'Could not load project', description: errorMessage(error) });
      }
    },
    [adoptStored, projectId, toast],
  );

  useEffect(() => {
    void load();
  }, [load]);

  const patch = useCallback(
    (fields: ManifestPatch) => {
      const current = workingRef.current;
      if (!current) return;
      workingRef.current = patchManifest(current, typeof fields === 'function' ? fields(current) : fields);
      editsRef.current += 1;
      // The save button shows the first edit at once, so a press right after it saves.
      if (!dirtyRef.current) {
        dirtyRef.current = true;
        setDirty(true);
      }
      publishTimer.current ??= setTimeout(publish, 0);
    },
    [publish],
  );

  /** True when the working copy is stored. Runs inside the project's work. */
  const saveNow = useCallback(async (): Promise<boolean> => {
    const current = projectRef.current;
    const manifest = workingRef.current;
    if (!current || !manifest) return false;
    const editsSent = editsRef.current;
    try {
      const saved = await commandApi.creator.save(current.id, manifest);
      if (adoptStored(saved, editsSent)) {
        // At once, so a key that comes before the page is drawn again marks its edit unsaved.
        dirtyRef.current = false;
        setDirty(false);
      }
      setStored(saved.manifest);
      if (saved.validation?.valid) toast({ tone: 'success', title: 'Saved' });
      else toast({ tone: 'warning', title: 'Saved', description: 'Saved with validation issues to fix.' });
      return true;
    } catch (error) {
      toast({ tone: 'danger', title: 'Could not save', description: errorMessage(error), hint: errorHint(error) });
      return false;
    }
  }, [adoptStored, toast]);

  // Adding or removing files and exporting reload the stored project, which would
  // replace the working copy: unsaved edits are saved first, and nothing runs if
  // that save fails.
  const runChange = useCallback(
    async (change: () => Promise<void>): Promise<boolean> => {
      const ran = await run(async () => {
        if (dirtyRef.current && !(await saveNow())) return false;
        const editsBefore = editsRef.current;
        await change();
        await load(editsBefore);
        return true;
      });
      return ran ?? false;
    },
    [run, saveNow, load],
  );

  const closePreview = useCallback(() => setPreviewOpen(false), []);

  if (!project)
    return (
      <div className="flex justify-center py-32">
        <Spinner className="size-8 text-[var(--app-accent)]" />
      </div>
    );

  const manifest = project.manifest;
  // Plain block flow, not a flex column: the title changes with every key typed
  // into Name, and a flex column would lay out the whole editor again each time;
  // the title is laid out alone.
  return (
    <div className="space-y-5">
      <div className="flex items-center justify-between gap-4">
        <Link to="/create" className="flex items-center gap-1.5 text-sm text-base-300 hover:text-base-50">
          <ArrowLeft className="size-4" /> All projects
        </Link>
        <div className="flex items-center gap-3">
          <TopBadge project={project} />
          <Button
            variant="primary"
            icon={<Save className="size-4" />}
            disabled={!dirty}
            loading={working}
            onClick={() => void run(saveNow)}
          >
            {dirty ? 'Save changes' : 'Saved'}
          </Button>
        </div>
      </div>
      <LaidOutAlone>
        <h1 tabIndex={-1} className="text-2xl font-semibold wrap-anywhere text-base-50">{manifest.name}</h1>
      </LaidOutAlone>
      <div className="grid gap-5 md:grid-cols-[12rem_minmax(0,1fr)]">
        <div role="group" className="flex flex-col gap-1" aria-label="Editor sections">
          {creatorTabs.map(({ id, label, Icon }) => (
            <button
              key={id}
              type="button"
              aria-current={tab === id ? 'page' : undefined}
              onClick={() => {
                flushEdits();
                setTab(id);
              }}
              className={mergeClassNames(
                'flex items-center gap-2.5 rounded-lg px-3 py-2 text-left text-sm transition-colors',
                tab === id ? 'bg-[var(--app-accent)]/15 text-base-50' : 'text-base-300 hover:bg-base-800',
              )}
            >
              <Icon className="size-4" /> {label}
            </button>
          ))}
        </div>
        <div className="min-w-0">
          {tab === 'overview' && <OverviewTab manifest={manifest} patch={patch} revision={revision} />}
          {tab === 'assets' && <AssetsTab projectId={project.id} busy={working} runChange={runChange} />}
          {tab === 'layout' && <DesktopLayoutTab manifest={manifest} patch={patch} revision={revision} />}
          {tab === 'components' && <ComponentsTab manifest={manifest} interactive={false} />}
          {tab === 'interactive' && <ComponentsTab manifest={manifest} interactive />}
          {tab === 'preview' && <PreviewTab manifest={stored ?? manifest} onOpen={() => setPreviewOpen(true)} />}
          {tab === 'compatibility' && <CompatibilityTab projectId={project.id} />}
          {tab === 'export' && <ExportTab project={project} busy={working} runChange={runChange} />}
        </div>
      </div>
      <CreatorPreviewLauncher projectId={project.id} open={previewOpen} onClose={closePreview} />
    </div>
  );
}
