// Where the graph writes each node's name: under its dot when that place is free, else above,
// right or left of it, so names of nodes the layout put close together do not run into each other.
// A name with no free place is left out (its dot still names it on hover) rather than printed
// over others: a dense graph would otherwise be a blot of ink until zoomed in.

export interface LabelBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** A name's anchor and alignment for the canvas, and the box it covers. */
export interface LabelSpot {
  x: number;
  y: number;
  align: "center" | "left" | "right";
  baseline: "top" | "bottom" | "middle";
  box: LabelBox;
}

/** A spot, or null where every place around the dot is taken. */
export type LabelPlace = LabelSpot | null;

export interface LabelMetrics {
  /** Height of a line of the label's font. */
  height: number;
  /** Radius of a node's dot. */
  radius: number;
  /** Space between a dot and its name. */
  gap: number;
}

function candidates(p: { x: number; y: number; width: number }, m: LabelMetrics): LabelSpot[] {
  const { x, y, width } = p;
  const off = m.radius + m.gap;
  const half = width / 2;
  const mid = m.height / 2;
  return [
    { x, y: y + off, align: "center", baseline: "top", box: { left: x - half, top: y + off, right: x + half, bottom: y + off + m.height } },
    { x, y: y - off, align: "center", baseline: "bottom", box: { left: x - half, top: y - off - m.height, right: x + half, bottom: y - off } },
    { x: x + off, y, align: "left", baseline: "middle", box: { left: x + off, top: y - mid, right: x + off + width, bottom: y + mid } },
    { x: x - off, y, align: "right", baseline: "middle", box: { left: x - off - width, top: y - mid, right: x - off, bottom: y + mid } },
  ];
}

const hits = (a: LabelBox, b: LabelBox) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/**
 * Boxes filed by the grid cells they touch, so a query looks at its neighbourhood only. It runs
 * on every frame of a moving layout, so cells have number keys and a query stops at its first hit.
 */
class BoxGrid {
  private cells = new Map<number, LabelBox[]>();
  constructor(private readonly size: number) {}
  private keys(box: LabelBox): number[] {
    const s = this.size;
    const keys: number[] = [];
    // Cells far out of any drawn view share keys; a shared cell only costs a few more checks.
    for (let cx = Math.floor(box.left / s); cx <= Math.floor(box.right / s); cx++)
      for (let cy = Math.floor(box.top / s); cy <= Math.floor(box.bottom / s); cy++) keys.push(((cx & 0xffff) << 16) | (cy & 0xffff));
    return keys;
  }
  add(box: LabelBox): void {
    for (const key of this.keys(box)) {
      const list = this.cells.get(key);
      if (list) list.push(box);
      else this.cells.set(key, [box]);
    }
  }
  taken(box: LabelBox): boolean {
    for (const key of this.keys(box)) for (const other of this.cells.get(key) ?? []) if (hits(box, other)) return true;
    return false;
  }
}

/**
 * One place per point, in order: the first of under, above, right and left of the dot that
 * covers no dot and no name placed before it, or null when each of them does.
 */
export function placeLabels(points: readonly { x: number; y: number; width: number }[], metrics: LabelMetrics): LabelPlace[] {
  const grid = new BoxGrid(Math.max(metrics.height * 4, metrics.radius * 4, 1e-9));
  const r = metrics.radius;
  for (const { x, y } of points) grid.add({ left: x - r, top: y - r, right: x + r, bottom: y + r });
  return points.map((point) => {
    const spot = candidates(point, metrics).find((c) => !grid.taken(c.box)) ?? null;
    if (spot) grid.add(spot.box);
    return spot;
  });
}
