import { Compass, Hammer, Library, MonitorCheck, Settings, type LucideIcon } from 'lucide-react';

export interface NavItem {
  label: string;
  path: string;
  icon: LucideIcon;
  /** Lit only on the path itself, not below it. */
  exact?: boolean;
}

/** The sidebar's entries in order; the search and pack pages light none of them. */
export const navItems: NavItem[] = [
  { label: 'Discover', path: '/', icon: Compass, exact: true },
  { label: 'Library', path: '/library', icon: Library },
  { label: 'Installed', path: '/installed', icon: MonitorCheck },
  { label: 'Create', path: '/create', icon: Hammer },
  { label: 'Settings', path: '/settings', icon: Settings },
];
