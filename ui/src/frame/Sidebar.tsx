import { motion } from 'framer-motion';
import { Layers, PanelLeft, PanelLeftClose } from 'lucide-react';
import { NavLink } from 'react-router';
import { mergeClassNames } from '../kit';
import { navItems } from './navItems';
import { useAppStore } from './store';

export interface SidebarProps {
  collapsed: boolean;
  onToggle: () => void;
}

export function Sidebar({ collapsed, onToggle }: SidebarProps) {
  const appVersion = useAppStore((state) => state.bootstrap?.appVersion);
  return (
    <aside
      className={mergeClassNames(
        'flex shrink-0 flex-col border-r border-base-800/80 bg-base-900 transition-[width] duration-200',
        collapsed ? 'w-[68px]' : 'w-[232px]',
      )}
    >
      <div className="flex h-14 items-center gap-2.5 px-4">
        <div className="flex size-8 shrink-0 items-center justify-center rounded-lg bg-gradient-to-br from-[var(--app-accent)] to-[var(--app-accent-strong)]">
          <Layers className="size-4.5 text-white" />
        </div>
        {!collapsed && (
          <div className="min-w-0">
            <div className="truncate text-sm font-semibold tracking-tight text-base-50">Tamber</div>
            <div className="truncate text-[11px] text-base-500">v{appVersion ?? ''}</div>
          </div>
        )}
      </div>
      <nav className="flex-1 space-y-1 px-3 py-3">
        {navItems.map((item) => (
          <NavLink
            key={item.path}
            to={item.path}
            end={item.exact}
            title={collapsed ? item.label : undefined}
            aria-label={collapsed ? item.label : undefined}
            className={({ isActive }) =>
              mergeClassNames(
                'group relative flex items-center gap-3 rounded-lg px-3 py-2 text-sm font-medium transition-colors',
                collapsed && 'justify-center px-0',
                isActive ? 'bg-base-800 text-base-50' : 'text-base-400 hover:bg-base-850 hover:text-base-100',
              )
            }
          >
            {({ isActive }) => (
              <>
                {isActive && (
                  <motion.span
                    layoutId="nav-active"
                    className="absolute left-0 top-1/2 h-5 w-[3px] -translate-y-1/2 rounded-r-full bg-[var(--app-accent)]"
                  />
                )}
                <item.icon className="size-[18px] shrink-0" />
                {!collapsed && item.label}
              </>
            )}
          </NavLink>
        ))}
      </nav>
      <div className="border-t border-base-800/80 p-3">
        <button
          type="button"
          onClick={onToggle}
          title={collapsed ? 'Expand' : 'Collapse'}
          aria-label={collapsed ? 'Expand' : 'Collapse'}
          className={mergeClassNames(
            'flex w-full items-center gap-3 rounded-lg px-3 py-2 text-sm text-base-500 transition-colors hover:bg-base-850 hover:text-base-200',
            collapsed && 'justify-center px-0',
          )}
        >
          {collapsed ? <PanelLeft className="size-[18px]" /> : <PanelLeftClose className="size-[18px] shrink-0" />}
          {!collapsed && 'Collapse'}
        </button>
      </div>
    </aside>
  );
}
