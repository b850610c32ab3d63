import { describe, expect, it } from "vitest";
import { placeLabels, type LabelBox, type LabelPlace } from "./labels";

const metrics = { height: 12, radius: 5, gap: 2 };
const hits = (a: LabelBox, b: LabelBox) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const dot = ({ x, y }: { x: number; y: number }): LabelBox => ({ left: x - 5, top: y - 5, right: x + 5, bottom: y + 5 });

function clashes(points: { x: number; y: number; width: number }[], spots: LabelPlace[]): string[] {
  const found: string[] = [];
  spots.forEach((s, i) => {
    if (!s) return;
    spots.forEach((t, j) => t && j > i && hits(s.box, t.box) && found.push(`name ${i} on name ${j}`));
    points.forEach((p, j) => hits(s.box, dot(p)) && found.push(`name ${i} on dot ${j}`));
  });
  return found;
}

describe("placeLabels", () => {
  it("puts every name under its dot when the nodes stand apart", () => {
    const points = [0, 200, 400].map((x) => ({ x, y: x / 2, width: 90 }));
    const spots = placeLabels(points, metrics);
    expect(spots.map((s) => [s?.align, s?.baseline])).toEqual(points.map(() => ["center", "top"]));
    expect(spots[1]).toMatchObject({ x: 200, y: 107 });
  });

  it.each([
    // A card and a document joined by a short link, side by side: the names would touch.
    ["side by side", [{ x: 0, y: 0, width: 96 }, { x: 50, y: 1, width: 40 }]],
    ["one just under the other", [{ x: 0, y: 0, width: 60 }, { x: 4, y: 14, width: 60 }]],
    ["three in a tight cluster", [{ x: 0, y: 0, width: 70 }, { x: 30, y: 4, width: 50 }, { x: 12, y: 40, width: 80 }]],
  ])("keeps names off each other and off the dots: %s", (_name, points) => {
    const spots = placeLabels(points, metrics);
    expect(spots.every((s) => s !== null)).toBe(true);
    expect(clashes(points, spots)).toEqual([]);
  });

  it("in a crowd, prints no name over another or over a dot, and leaves out only names with no free place", () => {
    let seed = 7;
    const rand = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    const points = Array.from({ length: 400 }, () => ({ x: rand() * 300, y: rand() * 300, width: 20 + rand() * 80 }));
    const spots = placeLabels(points, metrics);
    expect(clashes(points, spots)).toEqual([]);
    const shown = spots.filter((s) => s !== null).length;
    expect(shown).toBeGreaterThan(20);
    expect(shown).toBeLessThan(400);
  });
});
