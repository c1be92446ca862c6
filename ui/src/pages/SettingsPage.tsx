import { PagePlaceholder } from './PagePlaceholder';

export function SettingsPage() {
  return <PagePlaceholder name="Settings" />;
}
