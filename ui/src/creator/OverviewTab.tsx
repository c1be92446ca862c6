import { useState } from 'react';
import type { PackManifest } from '../frame/types';
import { Badge, Card, FieldLabel, Input, Textarea } from '../kit';
import { normaliseTags } from './editing';

export interface ManifestTabProps {
  manifest: PackManifest;
  patch: (fields: Partial<PackManifest>) => void;
}

function Field({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <FieldLabel>{label}</FieldLabel>
      {children}
    </div>
  );
}

export function OverviewTab({ manifest, patch }: ManifestTabProps) {
  const tags = manifest.tags ?? [];
  // While typing, the field keeps the raw text (so a comma or a space can be typed);
  // the manifest always holds the cleaned tags, and leaving the field shows them.
  const [tagDraft, setTagDraft] = useState<string>();
  return (
    // Without the panel's shadows: WebKitGTK draws them again for every key typed
    // into these fields or the page's title, which takes longer than a key's turn.
    <Card className="flex flex-col gap-4 p-5" style={{ boxShadow: 'none' }}>
      <h2 className="text-[15px] font-semibold text-base-50">Pack details</h2>
      <Field label="Name">
        <Input aria-label="Name" value={manifest.name} onChange={(e) => patch({ name: e.target.value })} />
      </Field>
      <Field label="Description">
        <Textarea
          aria-label="Description"
          rows={3}
          value={manifest.description ?? ''}
          onChange={(e) => patch({ description: e.target.value })}
        />
      </Field>
      <div className="grid grid-cols-2 gap-4">
        <Field label="Version">
          <Input aria-label="Version" value={manifest.version} onChange={(e) => patch({ version: e.target.value })} />
        </Field>
        <Field label="License">
          <Input aria-label="License" value={manifest.license ?? ''} onChange={(e) => patch({ license: e.target.value })} />
        </Field>
      </div>
      <Field label="Author name">
        <Input
          aria-label="Author name"
          value={manifest.author?.name ?? ''}
          onChange={(e) => patch({ author: { ...manifest.author, name: e.target.value } })}
        />
      </Field>
      <Field label="Tags (comma separated, lowercase)">
        <Input
          aria-label="Tags"
          value={tagDraft ?? tags.join(', ')}
          onChange={(e) => {
            setTagDraft(e.target.value);
            patch({ tags: normaliseTags(e.target.value) });
          }}
          onBlur={() => setTagDraft(undefined)}
        />
        <div className="flex flex-wrap gap-1.5" data-testid="tag-badges">
          {tags.map((tag, index) => (
            // A tag may be 64 letters without a break: it wraps inside its badge rather than push the page sideways.
            <Badge key={`${index}-${tag}`} className="max-w-full whitespace-normal wrap-anywhere">
              #{tag}
            </Badge>
          ))}
        </div>
      </Field>
    </Card>
  );
}
