import { useState } from 'react';
import type { InstallDialogProps } from '../install/InstallDialog';
import type { PreviewDialogProps } from '../preview/PreviewDialog';
import { onDemand, usePiece, type Piece } from './onDemand';
import type { Fetchable } from './preload';

// The dialogs that pages open, each fetched the first time it opens (or
// earlier, in the window's idle time) rather than with the page; until it
// arrives the page stays as it is. Once opened a dialog stays mounted, so it
// closes as it would have.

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

const installDialog = onDemand(() => import('../install/InstallDialog').then((m) => m.InstallDialog));

export const InstallDialog = dialogOnDemand<InstallDialogProps>(installDialog);

// The preview's "Apply this pack" hands over to the install dialog in one step
// (one closes as the other opens, so focus passes between them), which needs
// the install dialog's code at hand: it comes with the preview's.
const previewDialog = onDemand(() =>
  Promise.all([import('../preview/PreviewDialog'), installDialog.fetch()]).then(([m]) => m.PreviewDialog),
);

export const PreviewDialog = dialogOnDemand<PreviewDialogProps>(previewDialog);

/** The dialogs' code, for fetching ahead. */
export const dialogPieces: readonly Fetchable[] = [previewDialog, installDialog];
