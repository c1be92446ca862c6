import { FolderOpen } from 'lucide-react';
import { Button, type ButtonProps } from '../kit';
import { commandApi } from './commands';
import { folderWork, useSharedWork } from './sharedWork';
import type { AppDirectoryKey } from './types';

export type FolderButtonProps = Omit<ButtonProps, 'onClick' | 'loading' | 'icon'> & {
  folderKey: AppDirectoryKey;
  /** What a failed open shows; by default nothing. */
  onFailure?: (error: unknown) => void;
};

/**
 * Opens one of Tamber's folders in the file manager. Busy until the program
 * answers, as is every other button that opens the same folder, so a double
 * click opens it once.
 */
export function FolderButton({ folderKey, onFailure, ...rest }: FolderButtonProps) {
  const { busy, run } = useSharedWork(folderWork(folderKey));
  const open = () => run(() => commandApi.maintenance.openDirectory(folderKey).catch(onFailure ?? (() => null)));
  return <Button {...rest} icon={<FolderOpen className="size-4" />} loading={busy} onClick={() => void open()} />;
}
