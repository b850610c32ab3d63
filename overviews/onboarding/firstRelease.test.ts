import { describe, expect, it } from "vitest";
import type { Product } from "../../planning";
import { bumpVersion } from "../../planning";
import { feature, release } from "../../planning/testing";
import { firstReleaseRecords, workspaceProduct } from "./firstRelease";

const counter = () => {
  let n = 0;
  return () => `id${++n}`;
};

describe("first release records", () => {
  it.each([
    [[], "minor", "0.1.0"],
    [[], "major", "1.0.0"],
    [[], "patch", "0.0.1"],
    [["1.2.0", "0.9.0"], "minor", "1.3.0"],
    [["1.2.0"], "major", "2.0.0"],
    [["1.2.0"], "patch", "1.2.1"],
  ])("releases %j with %s propose %s", (versions, kind, expected) =>
    expect(bumpVersion(versions.map((version, i) => release({ id: `r${i}`, version })), kind)).toBe(expected));

  it("makes the release, its open bugfix and the features in list order after the highest order", () => {
    const made = firstReleaseRecords({
      productId: "p",
      version: " 1.0.0 ",
      name: "  ",
      featureTitles: ["A", "B", "A"],
      releases: [release({ id: "r0", order: 3 })],
      features: [feature({ id: "f0", order: 4 })],
      uuid: counter(),
      now: 7,
    });
    expect(made.release).toEqual({ id: "id1", productId: "p", version: "1.0.0", status: "planned", items: [], createdAt: 7, order: 4 });
    expect(made.bugfix).toEqual({ id: "id2", productId: "p", releaseId: "id1", status: "open", createdAt: 7 });
    expect(made.features.map((f) => [f.title, f.order, f.releaseId, f.stage, f.priority])).toEqual([
      ["A", 5, "id1", "idea", "med"],
      ["B", 6, "id1", "idea", "med"],
      ["A", 7, "id1", "idea", "med"],
    ]);
    const named = firstReleaseRecords({ productId: "p", version: "1", name: " Cut ", featureTitles: [], releases: [], features: [], uuid: counter(), now: 0 });
    expect(named.release.name).toBe("Cut");
    expect(named.release.order).toBe(0);
    expect(named.features).toEqual([]);
  });

  it.each([
    ["Acme Web", [], { name: "Acme Web", slug: "acme-web", docRoot: "products/acme-web", order: 0 }],
    ["  ", [], { name: "Product", slug: "product" }],
    ["Acme", [{ slug: "acme", order: 2 }], { slug: "acme-2", order: 3 }],
  ])("a workspace named %j gets a product", (wsName, existing, expected) => {
    const product = workspaceProduct(wsName, existing as Product[], "n", 5);
    expect(product).toMatchObject({ id: "n", color: "var(--coral-400)", status: "active", createdAt: 5, ...expected });
    expect(Object.keys(product)).toEqual(["id", "name", "slug", "color", "order", "status", "createdAt", "docRoot"]);
  });
});
