import { AnimatePresence, motion, useIsPresent } from 'framer-motion';
import { CircleCheck, CircleX, Info, TriangleAlert, X, type LucideIcon } from 'lucide-react';
import { useLayoutEffect, useRef, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useAppStore, type Toast, type ToastTone } from '../frame/store';
import { mergeClassNames } from './mergeClassNames';
import { useFocusClearOfToasts } from './toastClearance';
import { useFocusAfterToasts } from './toastFocus';

export const toastToneStyles: Record<ToastTone, { border: string; Icon: LucideIcon; icon: string }> = {
  info: { border: 'border-info/40', Icon: Info, icon: 'size-5 text-info' },
  success: { border: 'border-positive/40', Icon: CircleCheck, icon: 'size-5 text-positive' },
  warning: { border: 'border-warning/40', Icon: TriangleAlert, icon: 'size-5 text-warning' },
  danger: { border: 'border-danger/40', Icon: CircleX, icon: 'size-5 text-danger' },
};

const spring = { type: 'spring', stiffness: 400, damping: 30 } as const;

/**
 * The store's toasts, newest at the bottom; placed once by the navigation shell.
 * Drawn outside the app's root, so they stay readable and dismissable while a
 * dialog makes the app inert.
 */
export function ToastStack() {
  const toasts = useAppStore((state) => state.toasts);
  const dismissToast = useAppStore((state) => state.dismissToast);
  const stackRef = useRef<HTMLDivElement>(null);
  useFocusClearOfToasts(stackRef);
  useFocusAfterToasts(stackRef, toasts);
  useNewestInSight(stackRef, toasts.length);
  return createPortal(
    <div
      ref={stackRef}
      // The stack keeps to half the window and scrolls (to each Dismiss too),
      // so in a small or zoomed window most of the page stays in sight. While
      // a dialog is open (the app's root is inert) the dialog is laid out above
      // the stack, so the stack keeps to a third of the window, leaving the
      // dialog the rest. A leaving toast's slide to the right is clipped
      // rather than scrolled to.
      className="pointer-events-none fixed bottom-4 right-4 z-[100] flex max-h-[50vh] w-[380px] max-w-[calc(100vw-2rem)] flex-col gap-2.5 overflow-x-hidden overflow-y-auto [#root[inert]~&]:max-h-[35vh]"
    >
      <AnimatePresence initial={false}>
        {toasts.map((toast) => (
          <ToastCard key={toast.id} toast={toast} onDismiss={() => dismissToast(toast.id)} />
        ))}
      </AnimatePresence>
    </div>,
    document.body,
  );
}

/**
 * Scrolls a stack that holds more than it shows to its end, the newest toast,
 * as one comes; not while the reader is in the stack, whose place it keeps.
 */
function useNewestInSight(stackRef: RefObject<HTMLElement | null>, count: number) {
  const shown = useRef(count);
  useLayoutEffect(() => {
    const stack = stackRef.current;
    const added = count > shown.current;
    shown.current = count;
    if (stack && added && !stack.contains(document.activeElement)) stack.scrollTop = stack.scrollHeight;
  }, [stackRef, count]);
}

/** One toast. While it leaves it is inert: no longer read out, focused or pressed. */
function ToastCard({ toast, onDismiss }: { toast: Toast; onDismiss: () => void }) {
  const leaving = !useIsPresent();
  const tone = toastToneStyles[toast.tone];
  return (
    <motion.div
      data-toast-id={toast.id}
      inert={leaving}
      layout
      role={toast.tone === 'danger' ? 'alert' : 'status'}
      initial={{ opacity: 0, y: 16, scale: 0.96 }}
      animate={{ opacity: 1, y: 0, x: 0, scale: 1 }}
      exit={{ opacity: 0, x: 24, scale: 0.96 }}
      transition={spring}
      className={mergeClassNames(
        'pointer-events-auto flex gap-3 rounded-xl border bg-base-800/95 p-3.5 backdrop-blur',
        'shadow-[0_16px_48px_-16px_rgba(0,0,0,0.8)]',
        tone.border,
      )}
    >
      <tone.Icon className={mergeClassNames('mt-0.5 shrink-0', tone.icon)} />
      <div className="min-w-0 flex-1">
        <p className="text-sm font-semibold wrap-anywhere text-base-100">{toast.title}</p>
        {toast.description && (
          <p className="mt-0.5 text-[13px] leading-snug wrap-anywhere text-base-300">{toast.description}</p>
        )}
        {toast.hint && <p className="mt-1 text-[12px] leading-snug wrap-anywhere text-base-400">{toast.hint}</p>}
      </div>
      <button
        type="button"
        aria-label="Dismiss"
        onClick={onDismiss}
        className="shrink-0 self-start rounded-md p-1 text-base-500 transition-colors hover:bg-base-700 hover:text-base-200"
      >
        <X className="size-4" />
      </button>
    </motion.div>
  );
}
