import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { App } from './App';

describe('App', () => {
  it('mounts and names the product', () => {
    render(<App />);
    expect(screen.getByRole('heading', { name: 'Tamber' })).toBeTruthy();
  });
});
