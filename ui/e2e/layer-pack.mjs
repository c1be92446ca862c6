// A pack whose install fills the desktop layer: a creator project with the
// widgets and overlays of a built-in pack and nothing else, applied in Safe
// Simulation Mode through the commands alone. The function is self-contained,
// so a page script can carry its source and run it through the page's bridge.

/**
 * Builds and applies the pack; `call(command, args)` answers a command's result
 * or throws. Answers { packId, widgets, overlays } of the applied components.
 */
export async function applyLayerPack(call, { name = 'Layer Test', from = 'orbital-night' } = {}) {
  const source = (await call('catalog_pack', { packId: from })).manifest;
  const project = await call('creator_create', { name });
  const components = source.components.filter((c) => c.widget || c.overlay);
  const manifest = { ...project.manifest, permissions: source.permissions, components };
  await call('creator_save', { projectId: project.id, manifest });
  const outcome = await call('install_apply', { packId: manifest.id });
  if (!outcome.success) throw new Error(`the layer pack was not applied: ${JSON.stringify(outcome)}`);
  return {
    packId: manifest.id,
    widgets: components.filter((c) => c.widget),
    overlays: components.filter((c) => c.overlay),
  };
}
