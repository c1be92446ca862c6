import { PagePlaceholder } from './PagePlaceholder';

export function CreatorProjectsPage() {
  return <PagePlaceholder name="Create" />;
}
