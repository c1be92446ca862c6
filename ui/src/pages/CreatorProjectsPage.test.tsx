import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import type { CreatorProject, PackManifest, ValidationReport } from '../frame/types';
import { byCommand, installFakeBridge } from '../test/fakeBridge';
import { CreatorProjectsPage } from './CreatorProjectsPage';

vi.setConfig({ testTimeout: 20_000 });

const report = (valid: boolean, warnings: number, errors = 0) =>
  ({
    valid,
    warnings: Array.from({ length: warnings }, (_, i) => ({ field: `f${i}`, code: 'c', message: 'm' })),
    errors: Array.from({ length: errors }, (_, i) => ({ field: `e${i}`, code: 'c', message: 'm' })),
  }) as ValidationReport;

const project = (id: string, assetCount: number, validation: ValidationReport | null): CreatorProject =>
  ({
    id,
    name: `Project ${id}`,
    manifest: { version: '1.2.0' } as PackManifest,
    assetCount,
    sizeDisplay: '3 KB',
    updatedAt: new Date().toISOString(),
    validation,
  }) as CreatorProject;

function renderPage(projects: CreatorProject[]) {
  const fake = installFakeBridge(
    byCommand({ creator_list: () => projects, creator_create: (args) => ({ id: `id-${String(args.name)}` }) }),
  );
  const router = createMemoryRouter(
    [
      { path: '/create', element: <CreatorProjectsPage /> },
      { path: '/create/:projectId', element: <p>editor</p> },
    ],
    { initialEntries: ['/create'] },
  );
  render(<RouterProvider router={router} />);
  return { fake, router };
}

describe('CreatorProjectsPage', () => {
  it('writes badges and counts with the right plurals', async () => {
    renderPage([
      project('a', 0, report(true, 1)),
      project('b', 1, report(true, 2)),
      project('c', 3, report(true, 0)),
      project('d', 1, report(false, 0, 2)),
      project('e', 1, null),
    ]);
    const card = async (id: string) => (await screen.findByText(`Project ${id}`)).closest('[data-project]')!;
    expect((await card('a')).textContent).toContain('1 note');
    expect((await card('a')).textContent).toContain('0 assets');
    expect((await card('b')).textContent).toContain('2 notes');
    expect((await card('b')).textContent).toContain('v1.2.0 · 1 asset · 3 KB');
    expect((await card('c')).textContent).toContain('Valid');
    expect((await card('c')).textContent).toContain('3 assets');
    expect((await card('d')).textContent).toContain('Needs fixes');
    const plain = (await card('e')).textContent ?? '';
    expect(['Valid', 'note', 'Needs fixes'].some((word) => plain.includes(word))).toBe(false);
  });

  it('calls a project without a name "Untitled pack", on its card and its delete button', async () => {
    renderPage([{ ...project('a', 0, null), name: '  ' }]);
    expect(await screen.findByRole('heading', { name: 'Untitled pack' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Delete Untitled pack' })).toBeTruthy();
  });

  it('creates from the empty state, never from a name of spaces', async () => {
    const { fake, router } = renderPage([]);
    fireEvent.click(await screen.findByRole('button', { name: 'Create your first pack' }));
    const dialog = await screen.findByRole('dialog', { name: 'New pack' });
    const field = within(dialog).getByRole('textbox', { name: 'Pack name' });
    fireEvent.change(field, { target: { value: '   ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect((within(dialog).getByRole('button', { name: 'Create' }) as HTMLButtonElement).disabled).toBe(true);
    expect(fake.calls.map((c) => c.command)).not.toContain('creator_create');

    fireEvent.change(field, { target: { value: '  Midnight  ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    await waitFor(() => expect(router.state.location.pathname).toBe('/create/id-Midnight'));
  });
});
