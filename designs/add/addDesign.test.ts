import { describe, expect, it, vi } from "vitest";
import type { Release } from "../../planning";
import type { DesignPack } from "../model/records";
import { addDesignFromSource, initialDesignRelease, offeredReleases, releaseOptionLabel, type AddDesignDeps } from "./addDesign";

const release = (id: string, order: number, extra: Partial<Release> = {}): Release => ({
  id,
  productId: "prod",
  version: `1.${order}.0`,
  status: "planned",
  items: [],
  createdAt: 0,
  order,
  ...extra,
});

describe("release choice of a new pack", () => {
  const releases = [release("b", 2), release("a", 1, { name: "Dawn" }), release("old", 0, { archived: true }), release("x", 3, { productId: "other" })];
  const offered = offeredReleases(releases, "prod");

  it("offers the product's releases that are not archived, in release order", () => {
    expect(offered.map((r) => r.id)).toEqual(["a", "b"]);
    expect(offeredReleases(releases, null)).toEqual([]);
    expect(offered.map(releaseOptionLabel)).toEqual(["v1.1.0 · Dawn", "v1.2.0"]);
  });

  it.each([
    ["b", "a", "b"],
    [undefined, "a", "a"],
    ["old", "a", ""],
    [undefined, "x", ""],
    [undefined, undefined, ""],
  ])("given %s with focus %s preselects %j", (given, focus, expected) => {
    expect(initialDesignRelease(offered, given, focus)).toBe(expected);
  });
});

function deps(over: Partial<AddDesignDeps> = {}) {
  let items: DesignPack[] = [{ id: "old" } as DesignPack];
  const d = {
    pickDirectory: vi.fn(async () => "/src"),
    pickFiles: vi.fn(async () => ["/a.zip", "/b.zip"]),
    designService: {
      importFolder: vi.fn(async () => [{ id: "f", name: "index.html", type: "html" as const }]),
      importZip: vi.fn(async () => []),
    },
    designs: { saveAll: vi.fn(async () => undefined) },
    store: { getState: () => ({ items, setItems: (next: DesignPack[]) => void (items = next) }) },
    newId: () => "new-id",
    now: () => 42,
    ...over,
  };
  return { d, items: () => items };
}

const request = { workspacePath: "/ws", productId: "prod", releaseId: "r1", name: "  Landing ", tag: " " };

describe("adding a pack from a source", () => {
  it("imports the picked folder into a new pack, stores the record and saves the whole list", async () => {
    const { d, items } = deps();
    const pack = await addDesignFromSource(d, { ...request, source: "folder" });
    expect(d.pickDirectory).toHaveBeenCalledWith("Choose design folder");
    expect(d.designService.importFolder).toHaveBeenCalledWith("/ws", "new-id", "/src", { linksLeftOut: undefined });
    expect(pack).toEqual({
      id: "new-id",
      productId: "prod",
      releaseId: "r1",
      name: "Landing",
      files: [{ id: "f", name: "index.html", type: "html" }],
      createdAt: 42,
      updatedAt: 42,
    });
    expect(Object.keys(pack!)).toEqual(["id", "productId", "releaseId", "name", "files", "createdAt", "updatedAt"]);
    expect(items().map((p) => p.id)).toEqual(["old", "new-id"]);
    expect(d.designs.saveAll).toHaveBeenCalledWith("/ws", items());
  });

  it("imports the first picked zip, and does nothing when nothing is picked", async () => {
    const { d } = deps();
    await addDesignFromSource(d, { ...request, tag: " v1 ", source: "zip" });
    expect(d.pickFiles).toHaveBeenCalledWith({ title: "Choose zip file", multiple: false });
    expect(d.designService.importZip).toHaveBeenCalledWith("/ws", "new-id", "/a.zip");
    const none = deps({ pickFiles: undefined, pickDirectory: async () => null });
    expect(await addDesignFromSource(none.d, { ...request, source: "zip" })).toBeNull();
    expect(await addDesignFromSource(none.d, { ...request, source: "folder" })).toBeNull();
    expect(none.items()).toHaveLength(1);
  });

  it("keeps the record in the store when the save fails, and reports the failure", async () => {
    const { d, items } = deps({ designs: { saveAll: async () => Promise.reject(new Error("disk full")) } });
    await expect(addDesignFromSource(d, { ...request, source: "folder" })).rejects.toThrow("disk full");
    expect(items().map((p) => p.id)).toEqual(["old", "new-id"]);
  });
});
