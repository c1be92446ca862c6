import { render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { describe, expect, it } from 'vitest';
import { Button } from './Button';

describe('Button', () => {
  it('is disabled and shows a spinner instead of its icon while loading', () => {
    render(
      <Button loading disabled={false} icon={<svg data-testid="icon" />}>
        Save
      </Button>,
    );
    const button = screen.getByRole('button', { name: /Save/ }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect(screen.getByRole('status', { name: 'Loading' })).toBeTruthy();
    expect(screen.queryByTestId('icon')).toBeNull();
  });

  it("takes the caller's classes last, so h-9 replaces the medium h-10", () => {
    render(<Button className="h-9">Go</Button>);
    const classes = screen.getByRole('button').className.split(' ');
    expect(classes).toContain('h-9');
    expect(classes).not.toContain('h-10');
    expect(classes).toContain('bg-base-750');
  });

  it('forwards its ref and other attributes to the button element', () => {
    const ref = createRef<HTMLButtonElement>();
    render(<Button ref={ref} type="submit" aria-label="Send" />);
    expect(ref.current?.type).toBe('submit');
    expect(ref.current?.getAttribute('aria-label')).toBe('Send');
  });
});
