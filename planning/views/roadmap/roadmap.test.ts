import { describe, expect, it } from "vitest";
import type { Release } from "../../model/records";
import { feature, release, task } from "../../testing";
import { ALL_SHIPPED, emptyMessage, featureRowProgress, newReleaseRecords, ONLY_ARCHIVED, placedReleases, timelineSlots } from "./roadmap";

describe("timelineSlots", () => {
  it.each([
    [1000, 6],
    [700, 5],
    [139, 1],
    [0, 1],
  ])("%i px → %i slots", (width, slots) => expect(timelineSlots(width)).toBe(slots));
});

describe("placedReleases", () => {
  const make = (n: number, published: number) =>
    Array.from({ length: n }, (_, i) => release({ id: `r${i}`, order: i, status: i < published ? "published" : "planned" }));
  it.each([
    [4, 0, ["r0", "r1", "r2", "r3"]],
    [8, 3, ["r3", "r4", "r5", "r6", "r7"]],
    [8, 8, []],
  ])("%i listed, %i published, in 6 slots", (n, published, ids) => {
    expect(placedReleases(make(n, published), 6).map((r) => r.id)).toEqual(ids);
  });
});

describe("emptyMessage", () => {
  const pub = (over: Partial<Release> = {}) => release({ id: "a", status: "published", ...over });
  it.each([
    ["shipped hidden, all published", [pub()], { showArchived: false, showShipped: false }, ALL_SHIPPED],
    ["all archived, archived hidden", [release({ id: "a", archived: true })], { showArchived: false, showShipped: true }, ONLY_ARCHIVED],
    ["archived published, archived shown, shipped hidden", [pub({ archived: true })], { showArchived: true, showShipped: false }, ALL_SHIPPED],
    ["archived published, both hidden", [pub({ archived: true })], { showArchived: false, showShipped: false }, ONLY_ARCHIVED],
  ])("%s", (_name, releases, options, message) => expect(emptyMessage(releases, [], options)).toBe(message));
});

describe("featureRowProgress", () => {
  it.each([
    ["shipped without tasks", "shipped", [], { done: 0, count: 0, percent: 100 }],
    ["unshipped without tasks", "planned", [], { done: 0, count: 0, percent: 0 }],
    ["one of three done", "planned", ["done", "todo", "todo"], { done: 1, count: 3, percent: 33 }],
  ] as const)("%s", (_name, stage, statuses, expected) => {
    const tasks = statuses.map((status, i) => task({ id: `t${i}`, featureId: "f", status }));
    expect(featureRowProgress(feature({ id: "f", stage }), tasks)).toEqual(expected);
  });
});

describe("newReleaseRecords", () => {
  let n = 0;
  const context = (productReleases: Release[]) => ({ productId: "p", productReleases, today: "2025-06-20", now: 5, newId: () => `id${++n}` });

  it("leaves blank fields out and orders after the product's releases", () => {
    const { release: made, bugfix } = newReleaseRecords(
      { version: "0.1.0", name: "  ", status: "planned", notes: "" },
      context([release({ id: "x", order: 3 }), release({ id: "y", archived: true, order: 7 })]),
    );
    expect(Object.keys(made)).toEqual(["id", "productId", "version", "status", "items", "createdAt", "order"]);
    expect(made.order).toBe(8);
    expect(bugfix).toEqual({ id: expect.any(String), productId: "p", releaseId: made.id, status: "open", createdAt: 5 });
  });

  it("publishes today with a closed bugfix and keeps the keys in file order", () => {
    const { release: made, bugfix } = newReleaseRecords(
      { version: "1.0.0", name: " Big ", status: "published", date: "2025-07-01", notes: " n " },
      context([]),
    );
    expect(Object.keys(made)).toEqual(["id", "productId", "version", "name", "status", "date", "publishedAt", "description", "items", "createdAt", "order"]);
    expect(made).toMatchObject({ name: "Big", publishedAt: "2025-06-20", description: "n", order: 0 });
    expect(bugfix.status).toBe("closed");
  });
});
