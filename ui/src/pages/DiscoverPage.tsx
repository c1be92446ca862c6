import { PagePlaceholder } from './PagePlaceholder';

export function DiscoverPage() {
  return <PagePlaceholder name="Discover" />;
}
