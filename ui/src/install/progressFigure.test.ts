import { describe, expect, it } from 'vitest';
import type { InstallPhase } from '../frame/types';
import { progressFigure } from './progressFigure';

const report = (phase: InstallPhase, current = 0, total = 0, message = '') => ({ packId: 'p', phase, current, total, message });

describe('progressFigure', () => {
  it.each([
    ['applying 2 of 5', report('applying', 2, 5), 40, 'Step 2 of 5', false],
    ['applying without a total', report('applying'), 60, null, false],
    ['saving the setup', report('preparingSnapshot', 2, 5), 25, null, false],
    ['validating', report('validating'), 10, null, false],
    ['checking compatibility', report('checkingCompatibility'), 10, null, false],
    ['rolling back', report('rollingBack'), 60, null, true],
    ['completed', report('completed'), 60, null, false],
    ['no report yet', null, 10, null, false],
  ])('%s', (_, progress, percent, stepLine, rollingBack) => {
    expect(progressFigure(progress)).toMatchObject({ percent, stepLine, rollingBack });
  });

  it('shows the message, else the phase label, else "Working…"', () => {
    expect(progressFigure(report('applying', 1, 2, 'Setting the wallpaper')).text).toBe('Setting the wallpaper');
    expect(progressFigure(report('preparingSnapshot')).text).toBe('Saving your current setup');
    expect(progressFigure(report('idle')).text).toBe('Working…');
  });
});
