import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Slider } from './Slider';

describe('Slider', () => {
  it.each([
    [0.85, '0%'],
    [1.4, '100%'],
  ])('at %d fills %s with the accent', (value, filled) => {
    render(<Slider value={value} min={0.85} max={1.4} step={0.05} onChange={() => {}} aria-label="Scale" />);
    const background = (screen.getByRole('slider') as HTMLInputElement).style.background;
    expect(background).toContain(`var(--app-accent) ${filled}`);
    expect(background).toContain(`var(--color-base-700) ${filled}`);
  });

  it('reports the value as a number', () => {
    const onChange = vi.fn();
    render(<Slider value={1} min={0} max={2} step={0.5} onChange={onChange} aria-label="Scale" />);
    fireEvent.change(screen.getByRole('slider'), { target: { value: '1.5' } });
    expect(onChange).toHaveBeenCalledWith(1.5);
  });
});
