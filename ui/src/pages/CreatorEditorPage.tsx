import { PagePlaceholder } from './PagePlaceholder';

export function CreatorEditorPage() {
  return <PagePlaceholder name="Creator editor" />;
}
