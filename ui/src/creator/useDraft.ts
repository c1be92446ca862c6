import { useState } from 'react';

/**
 * A field's own copy of what it edits, so a key redraws the field alone: the
 * field shows the draft at once and hands each change to the editor, which
 * publishes it to the rest of the page a moment later. The draft is taken
 * from `value` when the field appears and again whenever `revision` changes,
 * the sign that the stored project replaced the working copy.
 */
export function useDraft<T>(value: T, revision: number) {
  const [draft, setDraft] = useState(value);
  const [seenRevision, setSeenRevision] = useState(revision);
  if (seenRevision !== revision) {
    setSeenRevision(revision);
    setDraft(value);
  }
  return [draft, setDraft] as const;
}
