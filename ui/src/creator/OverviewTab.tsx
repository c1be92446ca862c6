import type { ChangeEvent } from 'react';
import type { PackManifest } from '../frame/types';
import { Badge, Card, FieldLabel, Input, Textarea } from '../kit';
import { normaliseTags } from './editing';
import { LaidOutAlone } from './LaidOutAlone';
import { useDraft } from './useDraft';

/** Fields to merge into the working manifest, or a function of the latest working manifest that gives them. */
export type ManifestPatch = Partial<PackManifest> | ((latest: PackManifest) => Partial<PackManifest>);

export interface ManifestTabProps {
  /** The working manifest as last published to the page (it may trail the last key by a moment). */
  manifest: PackManifest;
  patch: (fields: ManifestPatch) => void;
  /** Changes when the stored project replaces the working copy: the fields take its values again. */
  revision: number;
}

function Field({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <FieldLabel>{label}</FieldLabel>
      {children}
    </div>
  );
}

interface DraftFieldProps {
  label: string;
  value: string;
  revision: number;
  commit: (text: string) => void;
  multiline?: boolean;
}

/** A text field that keeps its own text, so a key redraws it alone; each change goes on to the working copy. */
function DraftField({ label, value, revision, commit, multiline = false }: DraftFieldProps) {
  const [text, setText] = useDraft(value, revision);
  const change = (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => {
    setText(event.target.value);
    commit(event.target.value);
  };
  return multiline ? (
    <Textarea aria-label={label} rows={3} value={text} onChange={change} />
  ) : (
    <Input aria-label={label} value={text} onChange={change} />
  );
}

function TagsField({ tags, revision, patch }: { tags: string[]; revision: number; patch: ManifestTabProps['patch'] }) {
  // While typing, the field keeps the raw text (so a comma or a space can be typed);
  // the manifest always holds the cleaned tags, and leaving the field shows them.
  const [text, setText] = useDraft(tags.join(', '), revision);
  return (
    <>
      <Input
        aria-label="Tags"
        value={text}
        onChange={(e) => {
          setText(e.target.value);
          patch({ tags: normaliseTags(e.target.value) });
        }}
        onBlur={() => setText(normaliseTags(text).join(', '))}
      />
      <LaidOutAlone>
        <div className="flex flex-wrap gap-1.5" data-testid="tag-badges">
          {tags.map((tag, index) => (
            // A tag may be 64 letters without a break: it wraps inside its badge rather than push the page sideways.
            <Badge key={`${index}-${tag}`} className="max-w-full whitespace-normal wrap-anywhere">
              #{tag}
            </Badge>
          ))}
        </div>
      </LaidOutAlone>
    </>
  );
}

export function OverviewTab({ manifest, patch, revision }: ManifestTabProps) {
  return (
    // Without the panel's shadows: WebKitGTK draws them again for every key typed
    // into these fields or the page's title, which takes longer than a key's turn.
    <Card className="flex flex-col gap-4 p-5" style={{ boxShadow: 'none' }}>
      <h2 className="text-[15px] font-semibold text-base-50">Pack details</h2>
      <Field label="Name">
        <DraftField label="Name" value={manifest.name} revision={revision} commit={(name) => patch({ name })} />
      </Field>
      <Field label="Description">
        <DraftField
          label="Description"
          multiline
          value={manifest.description ?? ''}
          revision={revision}
          commit={(description) => patch({ description })}
        />
      </Field>
      <div className="grid grid-cols-2 gap-4">
        <Field label="Version">
          <DraftField label="Version" value={manifest.version} revision={revision} commit={(version) => patch({ version })} />
        </Field>
        <Field label="License">
          <DraftField
            label="License"
            value={manifest.license ?? ''}
            revision={revision}
            commit={(license) => patch({ license })}
          />
        </Field>
      </div>
      <Field label="Author name">
        <DraftField
          label="Author name"
          value={manifest.author?.name ?? ''}
          revision={revision}
          commit={(name) => patch((latest) => ({ author: { ...latest.author, name } }))}
        />
      </Field>
      <Field label="Tags (comma separated, lowercase)">
        <TagsField tags={manifest.tags ?? []} revision={revision} patch={patch} />
      </Field>
    </Card>
  );
}
