import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { defaultArtwork } from '../creator/editing';
import { useAppStore } from '../frame/store';
import type { CreatorProject, PackManifest } from '../frame/types';
import { byCommand, installFakeBridge } from '../test/fakeBridge';
import { CreatorEditorPage } from './CreatorEditorPage';

vi.setConfig({ testTimeout: 20_000 });

const valid = {
  valid: true,
  errors: [],
  warnings: [],
  applicableComponents: [],
  previewOnlyComponents: [],
  checkedAt: '',
};

function project(manifest: Partial<PackManifest> = {}): CreatorProject {
  return {
    id: 'p1',
    name: 'Neon',
    createdAt: '2026-12-01T10:00:00Z',
    updatedAt: '2026-12-01T10:00:00Z',
    manifest: {
      id: 'p1',
      name: 'Neon',
      version: '1.0.0',
      author: { name: 'Me' },
      tags: [],
      components: [],
      ...manifest,
    } as unknown as PackManifest,
    lastExportAt: null,
    lastExportName: null,
    assetCount: 0,
    sizeBytes: 0,
    sizeDisplay: '0 B',
    validation: valid,
  };
}

/** A backend that keeps one stored project, as the real one does; `storeAs` stands for what its store writes. */
function storedProjectBackend(saveFails = false, storeAs = (manifest: PackManifest) => manifest) {
  let stored = project();
  const fake = installFakeBridge(
    byCommand({
      creator_get: () => stored,
      creator_save: (args) => {
        if (saveFails) throw { code: 'ioError', message: 'Disk full', hint: null };
        stored = { ...stored, manifest: storeAs(args.manifest as PackManifest) };
        return stored;
      },
      creator_assets: () => [],
      creator_asset_categories: () => [
        { id: 'wallpaper', folder: 'wallpapers', acceptedExtensions: ['.png'], maxSizeDisplay: '25 MB' },
      ],
      creator_import_asset: () => ({
        relativePath: 'wallpapers/a.png',
        fileName: 'a.png',
        kind: 'image',
        sizeBytes: 1,
        sizeDisplay: '1 B',
        path: '/x/a.png',
      }),
      creator_export: () => ({ message: 'Exported Neon 2' }),
    }),
  );
  return { fake, stored: () => stored };
}

async function renderEditor() {
  const router = createMemoryRouter([{ path: '/create/:projectId', element: <CreatorEditorPage /> }], {
    initialEntries: ['/create/p1'],
  });
  render(<RouterProvider router={router} />);
  return screen.findByRole('textbox', { name: 'Name' });
}

const isDisabled = (element: HTMLElement) => (element as HTMLButtonElement).disabled;
/** Busy with its own work: unusable, yet it keeps focus. */
const isBusy = (element: HTMLElement) => element.getAttribute('aria-disabled') === 'true';

const commands = (fake: ReturnType<typeof installFakeBridge>) => fake.calls.map((call) => call.command);

describe('CreatorEditorPage', () => {
  it('cleans the tags as typed and enables the save only after an edit', async () => {
    storedProjectBackend();
    await renderEditor();
    expect(isDisabled(screen.getByRole('button', { name: 'Saved' }))).toBe(true);
    fireEvent.change(screen.getByRole('textbox', { name: 'Tags' }), {
      target: { value: 'Dark, Neo_Tokyo!, , Retro Wave' },
    });
    await waitFor(() => expect(screen.getByTestId('tag-badges').textContent).toBe('#dark#neotokyo#retrowave'));
    expect(isDisabled(screen.getByRole('button', { name: 'Save changes' }))).toBe(false);
  });

  it('shows each key in its field at once and the title follows the name', async () => {
    storedProjectBackend();
    const name = (await renderEditor()) as HTMLInputElement;
    fireEvent.change(name, { target: { value: 'Neon 2' } });
    expect(name.value).toBe('Neon 2');
    await waitFor(() => expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Neon 2'));
  });

  it.each([
    ['Name', 'Neon 2', (m: PackManifest) => m.name],
    ['Description', 'Late nights', (m: PackManifest) => m.description],
    ['Version', '2.0.0', (m: PackManifest) => m.version],
    ['License', 'MIT', (m: PackManifest) => m.license],
    ['Author name', 'You', (m: PackManifest) => m.author?.name],
    ['Tags', 'Neon, Night', (m: PackManifest) => m.tags?.join(',')],
  ])('saves %s as typed right before the press, with what the page has not drawn yet', async (label, text, read) => {
    const { stored } = storedProjectBackend();
    await renderEditor();
    fireEvent.change(screen.getByRole('textbox', { name: label }), { target: { value: text } });
    // No wait between the key and the press: the page may still be on its way to drawing the edit.
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    await waitFor(() => expect(useAppStore.getState().toasts.map((t) => t.title)).toContain('Saved'));
    expect(read(stored().manifest)).toBe(label === 'Tags' ? 'neon,night' : text);
    expect(stored().manifest.author?.name).toBe(label === 'Author name' ? 'You' : 'Me');
  });

  it('shows a Desktop Layout change at once and saves it with the whole default artwork', async () => {
    const { stored } = storedProjectBackend();
    await renderEditor();
    fireEvent.click(screen.getByRole('button', { name: 'Desktop Layout' }));
    fireEvent.click(screen.getByRole('button', { name: 'Rings' }));
    expect(screen.getByRole('button', { name: 'Rings' }).getAttribute('aria-pressed')).toBe('true');
    fireEvent.change(screen.getByRole('slider', { name: 'Angle' }), { target: { value: '90' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    await waitFor(() => expect(useAppStore.getState().toasts.map((t) => t.title)).toContain('Saved'));
    expect(stored().manifest.artwork).toEqual({ ...defaultArtwork, pattern: 'rings', angle: 90 });
  });

  it('keeps an edit made right before moving to another tab and back', async () => {
    storedProjectBackend();
    const name = await renderEditor();
    fireEvent.change(name, { target: { value: 'Neon 2' } });
    fireEvent.click(screen.getByRole('button', { name: 'Components' }));
    fireEvent.click(screen.getByRole('button', { name: 'Overview' }));
    expect((screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('Neon 2');
  });

  it('shows what was stored once a save has stored it', async () => {
    // A store that writes the name without its outer spaces, as the page then shows it.
    storedProjectBackend(false, (manifest) => ({ ...manifest, name: manifest.name.trim() }));
    const name = (await renderEditor()) as HTMLInputElement;
    fireEvent.change(name, { target: { value: '  Neon 2  ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    await waitFor(() => expect(name.value).toBe('Neon 2'));
    expect(isDisabled(screen.getByRole('button', { name: 'Saved' }))).toBe(true);
  });

  it.each([
    ['adding a file', 'Assets', 'Add wallpaper', 'creator_import_asset'],
    ['exporting', 'Export', 'Export .lumekit', 'creator_export'],
  ])('saves unsaved edits before %s, so the reload keeps them', async (_case, tabName, buttonName, command) => {
    const { fake, stored } = storedProjectBackend();
    const name = await renderEditor();
    fireEvent.change(name, { target: { value: 'Neon 2' } });
    fireEvent.click(screen.getByRole('button', { name: tabName }));
    fireEvent.click(await screen.findByRole('button', { name: buttonName }));
    await waitFor(() => expect(commands(fake)).toContain(command));
    await waitFor(() => expect(commands(fake).at(-1)).toBe('creator_get'));
    const order = commands(fake);
    expect(order.indexOf('creator_save')).toBeLessThan(order.indexOf(command));
    expect(stored().manifest.name).toBe('Neon 2');
    await waitFor(() => expect(isDisabled(screen.getByRole('button', { name: 'Saved' }))).toBe(true));
    fireEvent.click(screen.getByRole('button', { name: 'Overview' }));
    expect((screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('Neon 2');
  });

  it('adds no file when the edits could not be saved, and keeps them', async () => {
    const { fake } = storedProjectBackend(true);
    const name = await renderEditor();
    fireEvent.change(name, { target: { value: 'Neon 2' } });
    fireEvent.click(screen.getByRole('button', { name: 'Assets' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Add wallpaper' }));
    await waitFor(() => expect(useAppStore.getState().toasts.map((t) => t.title)).toContain('Could not save'));
    expect(commands(fake)).not.toContain('creator_import_asset');
    fireEvent.click(screen.getByRole('button', { name: 'Overview' }));
    expect((screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('Neon 2');
    expect(isDisabled(screen.getByRole('button', { name: 'Save changes' }))).toBe(false);
  });

  it('keeps what was typed while a save ran, still marked unsaved', async () => {
    let finishSave = () => {};
    let stored = project();
    installFakeBridge(
      byCommand({
        creator_get: () => stored,
        creator_save: (args) =>
          new Promise((resolve) => {
            finishSave = () => resolve((stored = { ...stored, manifest: args.manifest as PackManifest }));
          }),
      }),
    );
    const name = await renderEditor();
    fireEvent.change(name, { target: { value: 'Neon 2' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save changes' }));
    await waitFor(() => expect(isBusy(screen.getByRole('button', { name: /Sav/ }))).toBe(true));
    fireEvent.change(name, { target: { value: 'Neon 3' } });
    await act(async () => finishSave());
    await waitFor(() => expect(useAppStore.getState().toasts.map((t) => t.title)).toContain('Saved'));
    expect(stored.manifest.name).toBe('Neon 2');
    expect((screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('Neon 3');
    expect(isDisabled(screen.getByRole('button', { name: 'Save changes' }))).toBe(false);
  });

  it.each([
    ['the export ran', 'creator_export'],
    ['the project was read again after it', 'creator_get'],
  ])('keeps what was typed while %s', async (_case, held) => {
    let reads = 0;
    let release = () => {};
    const holdIf = <T,>(command: string, answer: T) =>
      command === held ? new Promise<T>((resolve) => (release = () => resolve(answer))) : answer;
    installFakeBridge(
      byCommand({
        creator_get: () =>
          ++reads === 1 ? project() : holdIf('creator_get', { ...project(), lastExportName: 'p1.lumekit' }),
        creator_export: () => holdIf('creator_export', { message: 'Exported Neon' }),
      }),
    );
    await renderEditor();
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Export .lumekit' }));
    await waitFor(() => expect(reads === 2 || held === 'creator_export').toBe(true));
    fireEvent.click(screen.getByRole('button', { name: 'Overview' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Name' }), { target: { value: 'Neon 2' } });
    await act(async () => release());
    await waitFor(() => expect(reads).toBe(2));
    await act(async () => {});
    expect((screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement).value).toBe('Neon 2');
    expect(isDisabled(screen.getByRole('button', { name: 'Save changes' }))).toBe(false);
  });
});
