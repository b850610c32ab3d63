import { describe, expect, it } from "vitest";
import { placeLabels, type LabelBox, type LabelSpot } from "./labels";

const metrics = { height: 12, radius: 5, gap: 2 };
const hits = (a: LabelBox, b: LabelBox) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const dot = ({ x, y }: { x: number; y: number }): LabelBox => ({ left: x - 5, top: y - 5, right: x + 5, bottom: y + 5 });

function clashes(points: { x: number; y: number; width: number }[], spots: LabelSpot[]): string[] {
  const found: string[] = [];
  spots.forEach((s, i) => {
    spots.forEach((t, j) => j > i && hits(s.box, t.box) && found.push(`name ${i} on name ${j}`));
    points.forEach((p, j) => hits(s.box, dot(p)) && found.push(`name ${i} on dot ${j}`));
  });
  return found;
}

describe("placeLabels", () => {
  it("puts every name under its dot when the nodes stand apart", () => {
    const points = [0, 200, 400].map((x) => ({ x, y: x / 2, width: 90 }));
    const spots = placeLabels(points, metrics);
    expect(spots.map((s) => [s.align, s.baseline])).toEqual(points.map(() => ["center", "top"]));
    expect(spots[1]).toMatchObject({ x: 200, y: 107 });
  });

  it.each([
    // A card and a document joined by a short link, side by side: the names would touch.
    ["side by side", [{ x: 0, y: 0, width: 96 }, { x: 50, y: 1, width: 40 }]],
    ["one just under the other", [{ x: 0, y: 0, width: 60 }, { x: 4, y: 14, width: 60 }]],
    ["three in a tight cluster", [{ x: 0, y: 0, width: 70 }, { x: 30, y: 4, width: 50 }, { x: 12, y: 40, width: 80 }]],
  ])("keeps names off each other and off the dots: %s", (_name, points) => {
    expect(clashes(points, placeLabels(points, metrics))).toEqual([]);
  });

  it("where every place is taken, covers less than names all under their dots", () => {
    const points = Array.from({ length: 30 }, (_, i) => ({ x: (i % 6) * 40, y: Math.floor(i / 6) * 16, width: 60 }));
    const covered = (boxes: LabelBox[]) =>
      boxes.reduce((sum, a, i) => sum + boxes.slice(i + 1).reduce((s, b) => s + (hits(a, b) ? (Math.min(a.right, b.right) - Math.max(a.left, b.left)) * (Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top)) : 0), 0), 0);
    const under = points.map(({ x, y }) => ({ left: x - 30, top: y + 7, right: x + 30, bottom: y + 19 }));
    const spots = placeLabels(points, metrics);
    expect(spots).toHaveLength(30);
    expect(covered(spots.map((s) => s.box))).toBeLessThan(covered(under) / 2);
  });
});
