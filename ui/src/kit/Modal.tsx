import { AnimatePresence, motion, useIsPresent } from 'framer-motion';
import { X } from 'lucide-react';
import { useId, useRef, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { useDialogFocus, type InitialFocus } from './dialogFocus';
import { useFlowsTogether, usePressedInView } from './dialogRoom';
import { mergeClassNames } from './mergeClassNames';

export const modalSizes = {
  sm: 'max-w-md',
  md: 'max-w-lg',
  lg: 'max-w-2xl',
  xl: 'max-w-4xl',
} as const;

export interface ModalProps {
  open: boolean;
  onClose: () => void;
  title?: string;
  /** The dialog's accessible name when it shows no title. */
  label?: string;
  description?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
  size?: keyof typeof modalSizes;
  /** While work runs that must not be interrupted: no close button, Escape and backdrop clicks do nothing. */
  persistent?: boolean;
  /** Where focus goes on closing when what the dialog did removed or disabled the control that opened it. */
  returnFocus?: RefObject<HTMLElement | null>;
  /** Where focus goes as the dialog opens: its first field (the default), or the dialog itself. */
  initialFocus?: InitialFocus;
}

const panelSpring = { type: 'spring', stiffness: 380, damping: 30 } as const;

/**
 * The caller owns `open` and decides what closing means. The dialog is drawn
 * outside the app's root, which is inert while it is open; its header stays in
 * view, and so does its footer while there is room for it, only the body
 * between them scrolling (see dialogRoom). It keeps clear of the toasts'
 * corner (see ToastStack).
 */
export function Modal({
  open,
  onClose,
  title,
  label,
  description,
  children,
  footer,
  size = 'md',
  persistent,
  returnFocus,
  initialFocus,
}: ModalProps) {
  const panelRef = useRef<HTMLDivElement>(null);
  const regionRef = useRef<HTMLDivElement>(null);
  const contentRef = useRef<HTMLDivElement>(null);
  const footerRef = useRef<HTMLDivElement>(null);
  const descriptionId = useId();
  useDialogFocus(panelRef, open, persistent ? undefined : onClose, returnFocus, initialFocus);
  const together = useFlowsTogether(open, Boolean(footer), regionRef, contentRef, footerRef);
  usePressedInView(open, Boolean(footer), regionRef, contentRef);

  return createPortal(
    <AnimatePresence>
      {open && (
        <DialogLayer>
          {(leaving) => (
            <>
              <motion.div
                // A stray second press of the click that opened the dialog is kept off it (see pressGuard).
                data-backdrop
                className="absolute inset-0 bg-black/60 backdrop-blur-sm"
                initial={{ opacity: 0 }}
                animate={{ opacity: 1 }}
                exit={{ opacity: 0 }}
                transition={{ duration: 0.15 }}
                onClick={persistent || leaving ? undefined : onClose}
              />
              <motion.div
                inert={leaving}
                role="dialog"
                aria-modal="true"
                aria-label={title ?? label}
                aria-describedby={description ? descriptionId : undefined}
                tabIndex={-1}
                ref={panelRef}
                initial={{ opacity: 0, scale: 0.96, y: 12 }}
                animate={{ opacity: 1, scale: 1, y: 0 }}
                exit={{ opacity: 0, scale: 0.97, y: 8 }}
                transition={panelSpring}
                className={mergeClassNames(
                  'relative z-10 flex max-h-full w-full flex-col overflow-hidden rounded-2xl outline-none border border-base-700/60 bg-base-850 shadow-[0_32px_80px_-24px_rgba(0,0,0,0.9)]',
                  modalSizes[size],
                )}
              >
                {(title || !persistent) && (
                  <div className="flex shrink-0 items-start justify-between gap-4 border-b border-base-700/50 px-6 py-4">
                    <div className="min-w-0">
                      {title && <h2 className="text-base font-semibold wrap-anywhere text-base-50">{title}</h2>}
                      {description && <p id={descriptionId} className="mt-0.5 text-[13px] wrap-anywhere text-base-400">
                          {description}
                        </p>}
                    </div>
                    {!persistent && (
                      <button
                        type="button"
                        aria-label="Close"
                        onClick={onClose}
                        className="-mr-1.5 shrink-0 rounded-md p-1.5 text-base-500 transition-colors hover:bg-base-700 hover:text-base-200"
                      >
                        <X className="size-4.5" />
                      </button>
                    )}
                  </div>
                )}
                <div ref={regionRef} className="flex min-h-0 flex-col overflow-y-auto">
                  <div className={together ? 'shrink-0 px-6 py-5' : 'min-h-0 overflow-y-auto px-6 py-5'}>
                    <div ref={contentRef}>{children}</div>
                  </div>
                  {footer && (
                    <div
                      ref={footerRef}
                      className="flex shrink-0 items-center justify-end gap-2.5 border-t border-base-700/50 bg-base-900/40 px-6 py-4"
                    >
                      {footer}
                    </div>
                  )}
                </div>
              </motion.div>
            </>
          )}
        </DialogLayer>
      )}
    </AnimatePresence>,
    document.body,
  );
}

/**
 * The backdrop and panel's layer, laid out above the toasts (`--toast-room`,
 * the stack's height), which are drawn over dialogs and stay until dismissed:
 * none of its controls can lie under one. It tells its content whether the
 * dialog is fading out after closing: the panel is then inert (focus has gone
 * back to the page, and a press on the going dialog would act a second time),
 * and the backdrop still takes the pointer, so a press meant for the dialog
 * does not land on the page behind it.
 */
function DialogLayer({ children }: { children: (leaving: boolean) => ReactNode }) {
  const leaving = !useIsPresent();
  return (
    <div className="fixed inset-0 z-[90] flex items-center justify-center p-4 pb-[max(1rem,var(--toast-room,0px))]">
      {children(leaving)}
    </div>
  );
}
