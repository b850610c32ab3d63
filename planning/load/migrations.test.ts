import { describe, expect, it } from "vitest";
import type { Bugfix, Feature, Product, Release, Task } from "../model/records";
import { bugfix, release } from "../testing";
import { fillProductId, fixRootProductDocRoot, migrateCollections, reconcileBugfixes, rootFixNeedsListing, rootProduct } from "./migrations";

function product(over: Partial<Product> & { id: string }): Product {
  return { name: over.id, slug: over.id, color: "", order: 0, status: "active", createdAt: 0, docRoot: "", ...over };
}

function ids() {
  let n = 0;
  return () => `new-${++n}`;
}

describe("rootProduct", () => {
  const base = { workspaceName: "  My Notes ", newId: ids(), now: 1700 };

  it("is made for a workspace without any product data", () => {
    expect(rootProduct({ ...base, products: [], productDataUnreadable: false })).toEqual({
      id: "new-1",
      name: "My Notes",
      slug: "my-notes",
      color: "var(--sage-500)",
      order: 0,
      status: "active",
      createdAt: 1700,
      docRoot: "",
    });
  });

  it("is not made when products exist, or when product files exist but could not be read", () => {
    expect(rootProduct({ ...base, products: [product({ id: "p" })], productDataUnreadable: false })).toBeNull();
    expect(rootProduct({ ...base, products: [], productDataUnreadable: true })).toBeNull();
  });
});

describe("fixRootProductDocRoot", () => {
  const app = product({ id: "app", docRoot: "products/app" });

  it("promotes a first product whose folder is empty while unowned documents exist", () => {
    const result = fixRootProductDocRoot([app], ["docs/a.md", "docs/b.md"]);
    expect(result.changed).toBe(true);
    expect(result.products[0]).toEqual({ ...app, docRoot: "" });
    expect(app.docRoot).toBe("products/app");
  });

  it.each([
    ["its folder holds a document", [app], ["products/app/x.md", "docs/a.md"]],
    ["every document is owned", [app, product({ id: "web", order: 1, docRoot: "web" })], ["web/a.md"]],
    ["there are no documents", [app], []],
    ["there is already a root product first", [product({ id: "root" }), app], ["docs/a.md"]],
    ["there are no products", [], ["docs/a.md"]],
  ])("leaves the products alone when %s", (_name, products, relpaths) => {
    expect(fixRootProductDocRoot(products, relpaths)).toEqual({ products, changed: false });
  });
});

describe("rootFixNeedsListing", () => {
  const listings = [[], ["docs/a.md"], ["products/app/x.md"], ["web/a.md"]];
  it.each([
    ["no products", [], false],
    ["a root product first", [product({ id: "root" }), product({ id: "app", order: 1, docRoot: "products/app" })], false],
    ["a first product with a folder", [product({ id: "app", docRoot: "products/app" }), product({ id: "root", order: 1 })], true],
  ])("with %s is %s, and when false no listing changes the products", (_name, products, needs) => {
    expect(rootFixNeedsListing(products)).toBe(needs);
    if (!needs) for (const relpaths of listings) expect(fixRootProductDocRoot(products, relpaths).changed).toBe(false);
    else expect(listings.some((relpaths) => fixRootProductDocRoot(products, relpaths).changed)).toBe(true);
  });
});

describe("migrateCollections", () => {
  const products = [product({ id: "second", order: 1 }), product({ id: "first", order: 0 })];
  const empty = { releases: [], features: [], tasks: [], inbox: [], bugfixes: [] };

  it("numbers releases without order by version and normalises their statuses", () => {
    const stored = [
      { id: "a", productId: "first", version: "2.0.0", status: "released", items: [], createdAt: 0 },
      { id: "b", productId: "first", version: "1.0.0", status: "shipped", items: [], createdAt: 0 },
      { id: "c", productId: "first", version: "1.5.0", items: [], createdAt: 0 },
    ] as unknown as Release[];
    const { collections, changed } = migrateCollections(products, { ...empty, releases: stored });
    expect(collections.releases.map((r) => [r.id, r.order, r.status])).toEqual([
      ["a", 2, "published"],
      ["b", 0, "planned"],
      ["c", 1, "planned"],
    ]);
    expect(changed).toEqual({ releases: true, features: false, tasks: false, inbox: false, bugfixes: false });
  });

  it("keeps existing orders and counts them in the version ranking", () => {
    const stored = [release({ id: "kept", version: "9.0", order: 7 }), { ...release({ id: "new", version: "1.0" }), order: undefined }];
    const { collections } = migrateCollections(products, { ...empty, releases: stored as Release[] });
    expect(collections.releases.map((r) => r.order)).toEqual([7, 0]);
  });

  it("fills missing product ids with the first product's, per collection", () => {
    const { collections, changed } = migrateCollections(products, {
      ...empty,
      tasks: [{ id: "t1" }, { id: "t2", productId: "second" }, { id: "t3", productId: "" }] as Task[],
      inbox: [{ id: "i1", productId: "second" }],
    });
    expect(collections.tasks).toEqual([
      { id: "t1", productId: "first" },
      { id: "t2", productId: "second" },
      { id: "t3", productId: "first" },
    ]);
    expect(changed).toMatchObject({ tasks: true, inbox: false, features: false });
  });

  it("keeps records it cannot read, unchanged and in place", () => {
    const junk = [null, 42, "text", ["list"]];
    const { collections, changed } = migrateCollections(products, {
      ...empty,
      releases: [...junk, { id: "r", version: "1.0", status: "planned", items: [], createdAt: 0, order: 0 }] as unknown as Release[],
      features: [...junk] as unknown as Feature[],
    });
    expect(collections.releases.slice(0, 4)).toEqual(junk);
    expect(collections.releases[4]).toMatchObject({ id: "r", productId: "first", order: 0 });
    expect(collections.features).toEqual(junk);
    expect(changed.features).toBe(false);
  });

  it("changes nothing without products", () => {
    const tasks = [{ id: "t" }] as Task[];
    const result = migrateCollections([], { ...empty, tasks });
    expect(result.collections.tasks).toBe(tasks);
    expect(Object.values(result.changed).every((flag) => !flag)).toBe(true);
  });

  it("fillProductId returns the input list itself when nothing lacked an id", () => {
    const list = [{ productId: "x" }];
    expect(fillProductId(list, "p").items).toBe(list);
  });
});

describe("reconcileBugfixes", () => {
  const planned = release({ id: "r1", productId: "p" });
  const published = release({ id: "r2", productId: "p", status: "published" });

  it("adds a bugfix to each release that lacks one, closed when published", () => {
    const result = reconcileBugfixes([planned, published], [], ids(), 99);
    expect(result.changed).toBe(true);
    expect(result.bugfixes).toEqual([
      { id: "new-1", productId: "p", releaseId: "r1", status: "open", createdAt: 99 },
      { id: "new-2", productId: "p", releaseId: "r2", status: "closed", createdAt: 99 },
    ]);
  });

  it("corrects status and product, and drops orphans and duplicates once anything changed", () => {
    const moved = release({ id: "r1", productId: "q", status: "published" });
    const loaded: Bugfix[] = [
      bugfix({ id: "dup-first", releaseId: "r1" }),
      bugfix({ id: "orphan", releaseId: "gone" }),
      bugfix({ id: "dup-last", releaseId: "r1" }),
    ];
    expect(reconcileBugfixes([moved], loaded, ids(), 0).bugfixes).toEqual([
      { ...loaded[2], productId: "q", status: "closed" },
    ]);
  });

  it("drops an orphan even when every release is in order", () => {
    const loaded = [bugfix({ id: "ok", releaseId: "r1" }), bugfix({ id: "orphan", releaseId: "gone" })];
    expect(reconcileBugfixes([planned], loaded, ids(), 0)).toEqual({ bugfixes: [loaded[0]], changed: true });
  });

  it("returns the loaded list as it was when nothing needs repair, duplicates included", () => {
    const loaded = [bugfix({ id: "a", releaseId: "r1" }), bugfix({ id: "b", releaseId: "r1" })];
    expect(reconcileBugfixes([planned], loaded, ids(), 0)).toEqual({ bugfixes: loaded, changed: false });
  });

  it("keeps a bugfix it cannot place rather than dropping it", () => {
    const unreadable = [{ id: "no-release" }, null] as unknown as Bugfix[];
    const kept = reconcileBugfixes([planned], unreadable, ids(), 5);
    expect(kept.changed).toBe(true);
    expect(kept.bugfixes.slice(1)).toEqual(unreadable);
    expect(reconcileBugfixes([], unreadable, ids(), 5)).toEqual({ bugfixes: unreadable, changed: false });
  });
});
