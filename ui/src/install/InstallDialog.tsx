import { Modal } from '../kit';

export interface InstallDialogProps {
  open: boolean;
  packId: string;
  packName: string;
  onClose: () => void;
  /** Called when the applied state may have changed, so the page that opened the dialog reloads. */
  onChanged: () => void;
}

/**
 * The modal through which a pack is applied. This build has no install flow
 * in the page yet, so the dialog says so and changes nothing.
 */
export function InstallDialog({ open, packName, onClose }: InstallDialogProps) {
  return (
    <Modal open={open} onClose={onClose} title={`Apply ${packName}`} size="lg">
      <p className="text-sm text-base-300">Applying packs from this page arrives in a coming update.</p>
    </Modal>
  );
}
