import { describe, expect, it } from "vitest";
import type { ConnectedFolder, Product } from "../model/records";
import {
  isOwnedPath,
  nextProductOrder,
  productDocFilter,
  productDocsPath,
  productSlug,
  setFolderOfRole,
  sortProducts,
  uniqueProductSlug,
  validateDocRootMove,
} from "./products";

function product(over: Partial<Product>): Product {
  return { id: "p", name: "P", slug: "p", color: "", order: 0, status: "active", createdAt: 0, docRoot: "", ...over };
}

function folder(over: Partial<ConnectedFolder>): ConnectedFolder {
  return { id: "f", sourcePath: "/x", name: "x", mount: "", ...over };
}

describe("slugs and order", () => {
  it.each([
    ["  My App 2  ", "my-app-2"],
    ["_Hello, World!_", "hello-world"],
    ["Ünïcode", "n-code"],
    ["日本語", "product"],
    ["!!!", "product"],
  ])("productSlug(%j) is %j", (name, slug) => {
    expect(productSlug(name)).toBe(slug);
  });

  it("uniqueProductSlug skips every taken suffix", () => {
    const taken = [product({ slug: "app" }), product({ slug: "app-2" })];
    expect(uniqueProductSlug("app", taken)).toBe("app-3");
    expect(uniqueProductSlug("web", taken)).toBe("web");
  });

  it("sortProducts orders by order, then createdAt, then list order", () => {
    const list = [
      product({ id: "c", order: 1, createdAt: 5 }),
      product({ id: "a", order: 0, createdAt: 9 }),
      product({ id: "b", order: 1, createdAt: 2 }),
      product({ id: "d", order: 1, createdAt: 2 }),
    ];
    expect(sortProducts(list).map((p) => p.id)).toEqual(["a", "b", "d", "c"]);
    expect(nextProductOrder([])).toBe(0);
    expect(nextProductOrder(list)).toBe(2);
  });
});

describe("document folders", () => {
  const app = product({ id: "app", name: "App", docRoot: "products/app" });
  const web = product({ id: "web", name: "Web", docRoot: "products/web" });
  const root = product({ id: "root", docRoot: "" });

  it("reserves the products folder even when no product owns it", () => {
    expect(isOwnedPath("products/notes.md", [])).toBe(true);
    expect(isOwnedPath("productsx/notes.md", [])).toBe(false);
  });

  it.each([
    ["products/app/x.md", true],
    ["products/app.md", false],
    ["products/apple/x.md", false],
  ])("a product at products/app shows %j: %s", (relpath, shown) => {
    expect(productDocFilter(app, [root, app])(relpath)).toBe(shown);
  });

  it("the root product shows what no product owns", () => {
    const show = productDocFilter(root, [root, app, product({ id: "d", docRoot: "docs/app" })]);
    expect(["README.md", "docs/app/a.md", "products/orphan.md", "docs/other.md"].filter(show)).toEqual([
      "README.md",
      "docs/other.md",
    ]);
  });

  it.each([
    ["products/app/", "That is already the current folder."],
    ["products/web", "That folder belongs to “Web”."],
    ["products", "That folder overlaps “Web”."],
    ["products/web/docs", "That folder overlaps “Web”."],
    ["  ", "Folder is required."],
    ["../x", 'Path cannot escape the workspace ("..").'],
    ["docs/app", null],
  ])("validateDocRootMove(%j)", (typed, message) => {
    expect(validateDocRootMove(typed, app, [root, app, web])).toBe(message);
  });
});

describe("connected folders", () => {
  it("setFolderOfRole replaces the role's folders and any folder without a role", () => {
    const p = product({
      folders: [folder({ id: "old", role: "docs" }), folder({ id: "bare" }), folder({ id: "proj", role: "project" })],
    });
    const next = setFolderOfRole(p, folder({ id: "new", mount: "sub" }), "docs");
    expect(next.folders).toEqual([folder({ id: "proj", role: "project" }), folder({ id: "new", role: "docs", mount: "" })]);
    expect(p.folders).toHaveLength(3);
  });

  it.each([
    [product({ folders: [folder({ mount: "" })] }), ""],
    [product({ docRoot: "products/app" }), "products/app"],
    [product({ docRoot: "products/app", folders: [folder({ role: "project", mount: "p" }), folder({ mount: "docs" })] }), "products/app/docs"],
  ])("productDocsPath %#", (p, path) => {
    expect(productDocsPath(p)).toBe(path);
  });
});
