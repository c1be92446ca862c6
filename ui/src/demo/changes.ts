// What each component of a pack would change, as the demo words it. The detail
// page, the preview and the compatibility check differ only in the explanations.

import type { ComponentChange, PackComponent, PackManifest } from '../frame/types';
import { demoComponentTypeLabels, demoSupportFor } from './labels';

export interface ChangeWording {
  previewOnly: string;
  applied: string;
}

export function componentTitle(component: PackComponent): string {
  return component.label ?? demoComponentTypeLabels[component.type];
}

export function demoComponentChanges(manifest: PackManifest, wording: ChangeWording): ComponentChange[] {
  return (manifest.components ?? []).map((component) => {
    const support = demoSupportFor(component.type);
    return {
      componentId: component.id,
      componentType: component.type,
      label: componentTitle(component),
      target: component.target,
      support,
      explanation: support === 'previewOnly' ? wording.previewOnly : wording.applied,
      interactive: component.type === 'desktopWidget' || component.type === 'desktopOverlay',
    };
  });
}
