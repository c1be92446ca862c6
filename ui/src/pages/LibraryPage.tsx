import { PagePlaceholder } from './PagePlaceholder';

export function LibraryPage() {
  return <PagePlaceholder name="Library" />;
}
