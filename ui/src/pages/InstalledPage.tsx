import { PagePlaceholder } from './PagePlaceholder';

export function InstalledPage() {
  return <PagePlaceholder name="Installed" />;
}
