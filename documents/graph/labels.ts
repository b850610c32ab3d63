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

function overlap(a: LabelBox, b: LabelBox): number {
  const w = Math.min(a.right, b.right) - Math.max(a.left, b.left);
  const h = Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

/** Boxes filed by the grid cells they touch, so a query looks at its neighbourhood only. */
class BoxGrid {
  private cells = new Map<string, LabelBox[]>();
  constructor(private readonly size: number) {}
  private each(box: LabelBox, visit: (key: string) => void): void {
    const s = this.size;
    for (let cx = Math.floor(box.left / s); cx <= Math.floor(box.right / s); cx++)
      for (let cy = Math.floor(box.top / s); cy <= Math.floor(box.bottom / s); cy++) visit(`${cx},${cy}`);
  }
  add(box: LabelBox): void {
    this.each(box, (key) => {
      const list = this.cells.get(key);
      if (list) list.push(box);
      else this.cells.set(key, [box]);
    });
  }
  covered(box: LabelBox): number {
    const met = new Set<LabelBox>();
    let sum = 0;
    this.each(box, (key) => {
      for (const other of this.cells.get(key) ?? []) {
        if (met.has(other)) continue;
        met.add(other);
        sum += overlap(box, other);
      }
    });
    return sum;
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
    const spot = candidates(point, metrics).find((c) => grid.covered(c.box) === 0) ?? null;
    if (spot) grid.add(spot.box);
    return spot;
  });
}
