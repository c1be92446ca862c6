import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Switch } from './Switch';

describe('Switch', () => {
  it('asks for the opposite state and keeps none itself', () => {
    const onChange = vi.fn();
    render(<Switch checked label="Reduce motion" onChange={onChange} />);
    const control = screen.getByRole('switch', { name: 'Reduce motion' });
    fireEvent.click(control);
    expect(onChange).toHaveBeenCalledWith(false);
    expect(control.getAttribute('aria-checked')).toBe('true');
  });
});
