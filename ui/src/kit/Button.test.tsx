import { fireEvent, render, screen } from '@testing-library/react';
import { createRef } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { Button } from './Button';

describe('Button', () => {
  it('while loading keeps focus and shows a spinner instead of its icon, but ignores presses', () => {
    const onClick = vi.fn();
    render(
      <Button loading onClick={onClick} icon={<svg data-testid="icon" />}>
        Save
      </Button>,
    );
    const button = screen.getByRole('button', { name: /Save/ }) as HTMLButtonElement;
    button.focus();
    fireEvent.click(button);
    expect(onClick).not.toHaveBeenCalled();
    expect(button.disabled).toBe(false);
    expect(document.activeElement).toBe(button);
    expect(button.getAttribute('aria-disabled')).toBe('true');
    expect(button.getAttribute('aria-busy')).toBe('true');
    expect(screen.getByRole('status', { name: 'Loading' })).toBeTruthy();
    expect(screen.queryByTestId('icon')).toBeNull();
  });

  it.each([
    { name: 'idle', props: {}, disabled: false, busy: null, pressed: true },
    { name: 'loading', props: { loading: true }, disabled: false, busy: 'true', pressed: false },
    { name: 'disabled', props: { disabled: true }, disabled: true, busy: null, pressed: false },
    // Disabled for another reason, it stays out of the tab order.
    { name: 'loading and disabled', props: { loading: true, disabled: true }, disabled: true, busy: null, pressed: false },
  ])('$name: disabled $disabled, aria-disabled $busy, a press submits: $pressed', ({ props, disabled, busy, pressed }) => {
    const onSubmit = vi.fn((event: { preventDefault: () => void }) => event.preventDefault());
    render(
      <form onSubmit={onSubmit}>
        <Button type="submit" {...props}>
          Send
        </Button>
      </form>,
    );
    const button = screen.getByRole('button', { name: /Send/ }) as HTMLButtonElement;
    fireEvent.click(button);
    expect(button.disabled).toBe(disabled);
    expect(button.getAttribute('aria-disabled')).toBe(busy);
    expect(onSubmit).toHaveBeenCalledTimes(pressed ? 1 : 0);
  });

  it('looks as faint busy as disabled, but a busy one still takes the pointer', () => {
    render(<Button loading>Busy</Button>);
    const classes = screen.getByRole('button').className;
    expect(classes).toContain('disabled:opacity-50');
    expect(classes).toContain('aria-disabled:opacity-50');
    // Without pointer events, a click on it would land on the page behind and take focus there.
    expect(classes).not.toContain('aria-disabled:pointer-events-none');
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
