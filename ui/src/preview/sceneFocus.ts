import { takesThePlace } from '../kit/focusPlace';

// Keyboard focus on the simulated desktop when a simulated window closes with
// focus inside it: it stays in the scene rather than falling to the page.

/** The simulated windows of `scene` in the order Tab meets them, by the selector of each. */
export function windowSelectors(windowIds: readonly string[], folderOpen: boolean): string[] {
  const mock = windowIds.map((id) => `[data-mock-window="${CSS.escape(id)}"]`);
  return folderOpen ? [...mock, '[data-mock-folder]'] : mock;
}

/** Whether focus is inside the window `selector` names. */
export function holdsFocus(scene: HTMLElement, selector: string): boolean {
  return scene.querySelector(selector)?.contains(document.activeElement) ?? false;
}

/**
 * Focuses what takes the place of the window `gone` (one of `order`): the
 * Close of the next window, else of the one before it, else the taskbar's
 * Start, else the scene itself. The scene is not scrolled to show it.
 */
export function focusAfterClose(scene: HTMLElement, order: readonly string[], gone: string) {
  const closeOf = (selector: string) => scene.querySelector<HTMLElement>(`${selector} button[aria-label="Close"]`);
  const next = takesThePlace(order, gone, (selector) => selector !== gone && closeOf(selector) !== null);
  const start = scene.querySelector<HTMLElement>('[data-mock-taskbar] button[aria-label="Start"]');
  const target = (next ? closeOf(next) : null) ?? start ?? scene;
  target.focus({ preventScroll: true });
}
