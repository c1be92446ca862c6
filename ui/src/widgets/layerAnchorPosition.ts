export interface LayerPoint {
  left: number;
  top: number;
}

/**
 * Where a widget stands on the desktop layer. `x` and `y` are already scaled;
 * towards a right or bottom anchor the offset is measured inward from that
 * edge, on a centred axis it shifts from the centre. Offsets are not clamped.
 */
export function layerAnchorPosition(
  anchor: string,
  x: number,
  y: number,
  window: { width: number; height: number },
  size: { width: number; height: number },
  scale: number,
): LayerPoint {
  const a = anchor.toLowerCase();
  const w = size.width * scale;
  const h = size.height * scale;
  const centre = a.includes('center');
  let left = x;
  if (centre && !a.includes('left') && !a.includes('right')) left = window.width / 2 - w / 2 + x;
  else if (a.includes('right')) left = window.width - w - x;
  let top = y;
  if (a === 'center' || (centre && !a.includes('top') && !a.includes('bottom'))) top = window.height / 2 - h / 2 + y;
  else if (a.includes('bottom')) top = window.height - h - y;
  return { left, top };
}
