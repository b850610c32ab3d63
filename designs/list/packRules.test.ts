import { describe, expect, it } from "vitest";
import type { Release } from "../../planning";
import type { DesignPack } from "../model/records";
import { designCountsLine, designDate, designGroups, productDesigns } from "./packRules";

const rel = (id: string, version: string, order: number, productId = "prod"): Release =>
  ({ id, productId, version, status: "planned", items: [], createdAt: 0, order }) as Release;
const pack = (id: string, createdAt: number, releaseId?: string, productId = "prod"): DesignPack => ({
  id,
  productId,
  ...(releaseId ? { releaseId } : {}),
  name: id,
  files: [],
  createdAt,
  updatedAt: createdAt,
});

describe("designs of the active product", () => {
  const releases = [rel("r2", "2.0.0", 2), rel("r1", "1.0.0", 1), rel("r3", "3.0.0", 3), rel("x", "9.0.0", 0, "other")];
  const packs = [
    pack("a", 10, "r2"),
    pack("b", 30, "r1"),
    pack("c", 20, "r2"),
    pack("tie", 20, "r2"),
    pack("gone", 5, "deleted-release"),
    pack("loose", 1),
    pack("foreign", 99, "x", "other"),
    pack("foreign-release", 50, "x"),
  ];
  const mine = productDesigns(packs, releases, "prod");

  it("groups by release in release order, newest first, then the packs that need a release", () => {
    const groups = designGroups(mine.packs, mine.releases);
    expect(groups.map((g) => [g.release?.id ?? null, g.packs.map((p) => p.id)])).toEqual([
      ["r1", ["b"]],
      ["r2", ["c", "tie", "a"]],
      // A release of another product, or one that was deleted, counts as none.
      [null, ["foreign-release", "gone", "loose"]],
    ]);
  });

  it("counts every product release and the packs that need one", () => {
    expect(designCountsLine(mine.packs, mine.releases)).toBe("7 designs across 3 releases · 3 need a release");
  });

  it.each([
    [[], [rel("r1", "1", 1)], "0 designs across 1 release"],
    [[pack("a", 1, "r1")], [rel("r1", "1", 1)], "1 design across 1 release"],
    [[pack("a", 1)], [], "1 design across 0 releases · 1 need a release"],
  ])("header line %#", (p, r, line) => {
    expect(designCountsLine(p, r)).toBe(line);
  });

  it("writes dates in en-US with a short month", () => {
    expect(designDate(new Date(2026, 0, 5, 12).getTime())).toBe("Jan 5, 2026");
  });
});
