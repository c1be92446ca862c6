// What each component of a pack would change, as the demo words it. The detail
// page, the preview and the compatibility check differ only in the explanations.

import type { ComponentChange, ComponentSupport, PackComponent, PackManifest } from '../frame/types';
import { demoComponentTypeLabels, demoSupportFor } from './labels';

/** The sentence that explains a change of this support level. */
export type ChangeExplanation = (support: ComponentSupport) => string;

/** One sentence for preview-only kinds, another for the kinds the preview reflects. */
export const bySupport =
  (previewOnly: string, reflected: string): ChangeExplanation =>
  (support) =>
    support === 'previewOnly' ? previewOnly : reflected;

export function componentTitle(component: PackComponent): string {
  return component.label ?? demoComponentTypeLabels[component.type];
}

export function demoComponentChanges(manifest: PackManifest, explain: ChangeExplanation): ComponentChange[] {
  return (manifest.components ?? []).map((component) => {
    const support = demoSupportFor(component.type);
    return {
      componentId: component.id,
      componentType: component.type,
      label: componentTitle(component),
      target: component.target,
      support,
      explanation: explain(support),
      interactive: component.type === 'desktopWidget' || component.type === 'desktopOverlay',
    };
  });
}
