import { lazy, Suspense, useState, type ComponentType } from 'react';
import type { InstallDialogProps } from '../install/InstallDialog';
import type { PreviewDialogProps } from '../preview/PreviewDialog';

// The dialogs that pages open, each fetched the first time it opens rather than
// with the page. Once opened a dialog stays mounted, so it closes as it would
// have. A fetch that fails reaches the route's error boundary with its reason.

function dialogOnDemand<P extends { open: boolean }>(load: () => Promise<ComponentType<P>>) {
  const Dialog = lazy(async () => ({ default: await load() }));
  return function DialogOnDemand(props: P) {
    const [opened, setOpened] = useState(props.open);
    if (props.open && !opened) setOpened(true);
    if (!opened && !props.open) return null;
    return (
      // Its own boundary: the page stays as it is while the dialog's code arrives.
      <Suspense fallback={null}>
        <Dialog {...props} />
      </Suspense>
    );
  };
}

export const PreviewDialog = dialogOnDemand<PreviewDialogProps>(() =>
  import('../preview/PreviewDialog').then((m) => m.PreviewDialog),
);

export const InstallDialog = dialogOnDemand<InstallDialogProps>(() =>
  import('../install/InstallDialog').then((m) => m.InstallDialog),
);
