import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { demoSettings } from '../demo/storage';
import { useAppStore } from '../frame/store';
import type { AppSettings } from '../frame/types';
import { byCommand, installFakeBridge } from '../test/fakeBridge';
import { testBootstrap } from '../test/packSummary';
import { SettingsPage } from './SettingsPage';

vi.setConfig({ testTimeout: 20_000 });

function renderPage(stored: Partial<AppSettings> = {}, saveFails = false, commands: Parameters<typeof byCommand>[0] = {}) {
  const settings = { ...demoSettings, ...stored };
  const saved: AppSettings[] = [];
  installFakeBridge(
    byCommand({
      settings_save: (args) => {
        if (saveFails) throw { code: 'ioError', message: 'Disk full', hint: null };
        saved.push(args.settings as AppSettings);
        return args.settings;
      },
      app_bootstrap: () => ({ ...testBootstrap, settings: saved.at(-1) ?? settings }),
      ...commands,
    }),
  );
  useAppStore.setState({ settings, bootstrap: { ...testBootstrap, settings }, toasts: [] });
  render(<SettingsPage />);
  return saved;
}

const switchNamed = (name: string) => screen.getByRole('switch', { name });
const openSection = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

afterEach(() => {
  vi.useRealTimers();
});

describe('SettingsPage safety', () => {
  it('asks before allowing real changes, and turning Safe Simulation back on turns both off in one save', async () => {
    const saved = renderPage();
    openSection('Installation Safety');
    fireEvent.click(switchNamed('Allow system changes'));
    expect(saved).toHaveLength(0);
    fireEvent.click(screen.getByRole('button', { name: 'Enable system changes' }));
    await waitFor(() => expect(saved).toHaveLength(1));
    expect(saved[0]).toMatchObject({ sandboxMode: false, allowSystemChanges: true });
    await waitFor(() => expect(switchNamed('Safe Simulation Mode').getAttribute('aria-checked')).toBe('false'));

    fireEvent.click(switchNamed('Safe Simulation Mode'));
    await waitFor(() => expect(saved).toHaveLength(2));
    expect(saved[1]).toMatchObject({ sandboxMode: true, allowSystemChanges: false });

    fireEvent.click(switchNamed('Safe Simulation Mode'));
    await waitFor(() => expect(saved).toHaveLength(3));
    expect(saved[2]).toMatchObject({ sandboxMode: false, allowSystemChanges: false });
    expect(switchNamed('Allow system changes').getAttribute('aria-checked')).toBe('false');
  });

  it('changes nothing when the confirmation is cancelled, and shows allowed changes off while simulating', async () => {
    const saved = renderPage({ sandboxMode: true, allowSystemChanges: true });
    openSection('Installation Safety');
    expect(switchNamed('Allow system changes').getAttribute('aria-checked')).toBe('false');
    fireEvent.click(switchNamed('Allow system changes'));
    fireEvent.click(screen.getByRole('button', { name: 'Keep it safe' }));
    await act(async () => undefined);
    expect(saved).toHaveLength(0);
  });

  it('keeps a change that failed to save and says so', async () => {
    renderPage({}, true);
    fireEvent.click(switchNamed('Confirm before applying a pack'));
    await waitFor(() => expect(useAppStore.getState().toasts.map((t) => t.title)).toContain('Could not save settings'));
    expect(switchNamed('Confirm before applying a pack').getAttribute('aria-checked')).toBe('false');
  });
});

describe('SettingsPage saves', () => {
  it('takes one change for a double press on a switch, and never drops a choice made while a save runs', async () => {
    const waiting: (() => void)[] = [];
    const calls: AppSettings[] = [];
    renderPage({}, false, {
      settings_save: (args) => {
        calls.push(args.settings as AppSettings);
        return new Promise((done) => waiting.push(() => done(args.settings)));
      },
    });
    openSection('Appearance');
    fireEvent.click(switchNamed('Reduced motion'));
    fireEvent.click(switchNamed('Reduced motion'));
    expect(calls).toHaveLength(1);
    expect(switchNamed('Reduced motion').getAttribute('aria-busy')).toBe('true');

    fireEvent.change(screen.getByRole('combobox', { name: 'Theme' }), { target: { value: 'carbon' } });
    await waitFor(() => expect(calls).toHaveLength(2));
    expect(calls[1]).toMatchObject({ theme: 'carbon', reducedMotion: !demoSettings.reducedMotion });
    await act(async () => waiting.forEach((answer) => answer()));
  });
});

describe('SettingsPage UI scale', () => {
  it('shows every step of a drag but saves once, with where it stopped', async () => {
    vi.useFakeTimers();
    const saved = renderPage({ uiScale: 1.05 });
    openSection('Appearance');
    expect(screen.getByText('105%')).toBeTruthy();
    const slider = screen.getByRole('slider', { name: 'UI scale' });
    for (const value of ['1.1', '1.15', '1.2', '1.25']) {
      fireEvent.change(slider, { target: { value } });
      await act(async () => vi.advanceTimersByTime(50));
    }
    expect(screen.getByText('125%')).toBeTruthy();
    expect(saved).toHaveLength(0);
    await act(async () => vi.advanceTimersByTime(400));
    expect(saved.map((s) => s.uiScale)).toEqual([1.25]);
  });

  it('a switch flipped while a drag waits saves both, and the waiting save does not undo it', async () => {
    vi.useFakeTimers();
    const saved = renderPage();
    openSection('Appearance');
    fireEvent.change(screen.getByRole('slider', { name: 'UI scale' }), { target: { value: '1.2' } });
    fireEvent.click(switchNamed('Reduced motion'));
    await act(async () => vi.advanceTimersByTime(1000));
    expect(saved).toHaveLength(1);
    expect(saved[0]).toMatchObject({ uiScale: 1.2, reducedMotion: true });
  });
});

describe('SettingsPage maintenance', () => {
  it('says why the logs could not be exported', async () => {
    renderPage({}, false, {
      logs_export: () => {
        throw { code: 'filesystem', message: 'A file this operation needed is missing.', hint: 'Try another folder.' };
      },
    });
    openSection('Developer');
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    await waitFor(() =>
      expect(useAppStore.getState().toasts).toMatchObject([
        {
          tone: 'danger',
          title: 'Could not export logs',
          description: 'A file this operation needed is missing.',
          hint: 'Try another folder.',
        },
      ]),
    );
  });
});
