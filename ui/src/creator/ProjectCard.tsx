import { Check, CircleAlert, Clock, Package, Trash2 } from 'lucide-react';
import { formatRelativeTime } from '../frame/format';
import type { CreatorProject } from '../frame/types';
import { Badge, Button, Card } from '../kit';
import { plural } from './editing';

function ValidationBadge({ project }: { project: CreatorProject }) {
  const report = project.validation;
  if (!report) return null;
  const notes = report.warnings.length;
  if (!report.valid)
    return (
      <Badge tone="danger" icon={<CircleAlert className="size-3" />}>
        Needs fixes
      </Badge>
    );
  return notes > 0 ? (
    <Badge tone="warning" icon={<Check className="size-3" />}>
      {plural(notes, 'note')}
    </Badge>
  ) : (
    <Badge tone="positive" icon={<Check className="size-3" />}>
      Valid
    </Badge>
  );
}

export interface ProjectCardProps {
  project: CreatorProject;
  onOpen: () => void;
  onDelete: () => void;
  /** Its deletion runs: the delete button is busy. */
  deleting?: boolean;
}

/** A project saved without a name still needs a title and a name for its delete button. */
export const projectTitle = (project: CreatorProject) => project.name.trim() || 'Untitled pack';

export function ProjectCard({ project, onOpen, onDelete, deleting = false }: ProjectCardProps) {
  const title = projectTitle(project);
  return (
    // Takes focus itself when a project before it is deleted (see listFocus).
    <Card
      data-project={project.id}
      data-focus-item={project.id}
      tabIndex={-1}
      role="group"
      aria-label={title}
      className="flex flex-col gap-3 p-4 transition-transform duration-150 hover:-translate-y-0.5"
    >
      <div className="flex items-start justify-between gap-2">
        <div className="flex size-10 items-center justify-center rounded-lg bg-[var(--app-accent)]/15 text-[var(--app-accent-soft)]">
          <Package className="size-5" />
        </div>
        <ValidationBadge project={project} />
      </div>
      <div>
        <h3 className="truncate text-[15px] font-semibold text-base-50" title={title}>
          {title}
        </h3>
        <p className="mt-0.5 text-[12px] text-base-300">
          v{project.manifest.version} · {plural(project.assetCount, 'asset')} · {project.sizeDisplay}
        </p>
        <p className="mt-1 flex items-center gap-1 text-[12px] text-base-300">
          <Clock className="size-3" /> Updated {formatRelativeTime(project.updatedAt)}
        </p>
      </div>
      <div className="mt-auto flex gap-2">
        <Button variant="primary" size="sm" className="flex-1" onClick={onOpen}>
          Open
        </Button>
        <Button variant="ghost" size="sm" aria-label={`Delete ${title}`} icon={<Trash2 className="size-4" />} loading={deleting} onClick={onDelete} />
      </div>
    </Card>
  );
}
