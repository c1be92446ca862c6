import { Hammer, Plus } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { ProjectCard } from '../creator/ProjectCard';
import { commandApi } from '../frame/commands';
import { errorHint, errorMessage } from '../frame/errors';
import { useAppStore } from '../frame/store';
import type { CreatorProject } from '../frame/types';
import { Button, EmptyState, Input, Modal, Spinner } from '../kit';

export const projectPath = (id: string) => `/create/${encodeURIComponent(id)}`;

export function CreatorProjectsPage() {
  const navigate = useNavigate();
  const toast = useAppStore((state) => state.toast);
  const [projects, setProjects] = useState<CreatorProject[]>();
  const [dialogOpen, setDialogOpen] = useState(false);
  const [name, setName] = useState('');
  const [creating, setCreating] = useState(false);
  // The projects being deleted: a second press on one of them does nothing.
  // The set is changed at the press, the state only after a render.
  const [deleting, setDeleting] = useState<ReadonlySet<string>>(new Set());
  const deletingNow = useRef(new Set<string>());

  const load = useCallback(async () => {
    try {
      setProjects(await commandApi.creator.list());
    } catch (error) {
      toast({ tone: 'danger', title: 'Could not load your projects', description: errorMessage(error) });
    }
  }, [toast]);

  useEffect(() => {
    void load();
  }, [load]);

  const create = async () => {
    const trimmed = name.trim();
    if (!trimmed || creating) return;
    setCreating(true);
    try {
      const project = await commandApi.creator.create(trimmed);
      setDialogOpen(false);
      setName('');
      navigate(projectPath(project.id));
    } catch (error) {
      toast({
        tone: 'danger',
        title: 'Could not create the project',
        description: errorMessage(error),
        hint: errorHint(error),
      });
    } finally {
      setCreating(false);
    }
  };

  const remove = async (project: CreatorProject) => {
    if (deletingNow.current.has(project.id)) return;
    deletingNow.current.add(project.id);
    setDeleting(new Set(deletingNow.current));
    try {
      await commandApi.creator.remove(project.id);
      await load();
      toast({ tone: 'success', title: 'Project deleted' });
    } catch (error) {
      toast({ tone: 'danger', title: 'Could not delete', description: errorMessage(error) });
    } finally {
      deletingNow.current.delete(project.id);
      setDeleting(new Set(deletingNow.current));
    }
  };

  const openDialog = () => setDialogOpen(true);

  return (
    <div className="flex flex-col gap-6">
      <header className="flex items-end justify-between gap-4">
        <div>
          <h1 tabIndex={-1} className="text-2xl font-semibold text-base-50">Pack creator</h1>
          <p className="mt-1 text-sm text-base-300">Build your own aesthetic and export it as a .lumekit</p>
        </div>
        <Button variant="primary" icon={<Plus className="size-4" />} onClick={openDialog}>
          New pack
        </Button>
      </header>

      <div data-focus-list="projects">
        {projects === undefined ? (
          <div className="flex justify-center py-24">
            <Spinner className="size-6 text-[var(--app-accent)]" />
          </div>
        ) : projects.length === 0 ? (
          <EmptyState
            icon={<Hammer className="size-8" />}
            title="No projects yet"
            description="Start a new pack, add a wallpaper and widgets, and export it to share. The creator can never add executable code to a pack."
            action={
              <Button variant="primary" icon={<Plus className="size-4" />} onClick={openDialog}>
                Create your first pack
              </Button>
            }
          />
        ) : (
          <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3">
            {projects.map((project) => (
              <ProjectCard
                key={project.id}
                project={project}
                onOpen={() => navigate(projectPath(project.id))}
                onDelete={() => void remove(project)}
                deleting={deleting.has(project.id)}
              />
            ))}
          </div>
        )}
      </div>

      <Modal
        open={dialogOpen}
        onClose={() => setDialogOpen(false)}
        size="sm"
        title="New pack"
        description="Give your pack a name to get started."
        footer={
          <>
            <Button variant="ghost" onClick={() => setDialogOpen(false)}>
              Cancel
            </Button>
            <Button variant="primary" disabled={!name.trim()} loading={creating} onClick={() => void create()}>
              Create
            </Button>
          </>
        }
      >
        <Input
          autoFocus
          aria-label="Pack name"
          placeholder="e.g. Midnight Terminal"
          value={name}
          onChange={(event) => setName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') void create();
          }}
        />
      </Modal>
    </div>
  );
}
