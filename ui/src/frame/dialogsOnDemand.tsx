import { useState } from 'react';
import type { InstallDialogProps } from '../install/InstallDialog';
import type { PreviewDialogProps } from '../preview/PreviewDialog';
import { onDemand, usePiece, type Piece } from './onDemand';

// The dialogs that pages open, each fetched the first time it opens rather than
// with the page; until it arrives the page stays as it is. Once opened a dialog
// stays mounted, so it closes as it would have.

function dialogOnDemand<P extends { open: boolean }>(piece: Piece<P>) {
  function Fetched(props: P) {
    const Dialog = usePiece(piece);
    return Dialog ? <Dialog {...props} /> : null;
  }
  return function DialogOnDemand(props: P) {
    const [opened, setOpened] = useState(props.open);
    if (props.open && !opened) setOpened(true);
    return opened || props.open ? <Fetched {...props} /> : null;
  };
}

export const PreviewDialog = dialogOnDemand<PreviewDialogProps>(
  onDemand(() => import('../preview/PreviewDialog').then((m) => m.PreviewDialog)),
);

export const InstallDialog = dialogOnDemand<InstallDialogProps>(
  onDemand(() => import('../install/InstallDialog').then((m) => m.InstallDialog)),
);
