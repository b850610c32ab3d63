import { describe, expect, it, vi } from "vitest";
import {
  DOCS_HOLD_ROOT,
  DOCS_IN_STORAGE,
  docsProblem,
  ROOT_IN_STORAGE,
  rootProblem,
  startNewProject,
  withCandidate,
  type NewProjectPorts,
} from "./newProject";

const storage = "/home/u/.vantrel/acme";

describe("folder checks", () => {
  it.each([
    ["/home/u/.vantrel", ROOT_IN_STORAGE],
    ["/home/u/.vantrel/acme", ROOT_IN_STORAGE],
    ["/home/u/.vantrel/acme/sub", ROOT_IN_STORAGE],
    ["/home/u/.vantrel/acme-2", null],
    ["C:\\Users\\u\\code", null],
  ])("project root %j", (folder, problem) => expect(rootProblem(folder, storage)).toBe(problem));

  it.each([
    ["/home/u/.vantrel", "/code/app", DOCS_IN_STORAGE],
    ["/code", "/code/app", DOCS_HOLD_ROOT],
    ["/code/app/", "/code/app", DOCS_HOLD_ROOT],
    ["/code/app/docs", "/code/app", null],
    ["/elsewhere/docs", "", null],
  ])("documentation folder %j with root %j", (folder, root, problem) => expect(docsProblem(folder, storage, root)).toBe(problem));

  it("appends a hand-picked folder once", () => {
    const once = withCandidate([], "/x/Guides/");
    expect(once).toEqual([{ sourcePath: "/x/Guides/", relpath: "Guides", name: "Guides", depth: 1, markdownCount: 0, score: 0 }]);
    expect(withCandidate(once, "/x/Guides/")).toHaveLength(1);
  });
});

function ports(over: Partial<NewProjectPorts> = {}) {
  const base = {
    defaultStorageBase: vi.fn(async () => "/base"),
    proposeStoragePath: vi.fn((base: string, name: string) => `${base}/${name}`),
    createProject: vi.fn(async ({ storagePath }: { storagePath: string }) => ({ workspace: { path: storagePath, name: "acme" } })),
    chooseFolder: vi.fn(async () => null),
    findDocFolders: vi.fn(async () => []),
    importFolder: vi.fn(async (_ws: string, _root: string, _folder: unknown) => 0),
    loadProducts: vi.fn(async () => []),
    saveProducts: vi.fn(async (_ws: string, _products: readonly unknown[]) => undefined),
  } satisfies NewProjectPorts;
  return { ...base, ...over } as typeof base;
}

const ids = () => {
  let n = 0;
  return { uuid: () => `id${++n}`, now: () => 42 };
};
const choice = { name: " Acme ", color: "var(--sky-600)", storagePath: "/base/acme", root: "", docs: "" };

describe("startNewProject", () => {
  it.each([
    ["no folders", "", "", []],
    ["a project root", "/code/app", "", [["project", "/code/app"]]],
    ["a root and docs", "/code/app", "/code/app/docs", [["project", "/code/app"], ["docs", "/code/app/docs"]]],
  ])("with %s saves one product carrying them in order", async (_name, root, docs, folders) => {
    const p = ports();
    const workspace = await startNewProject({ ...choice, root, docs }, p, ids());
    expect(workspace).toEqual({ path: "/base/acme", name: "acme" });
    expect(p.createProject).toHaveBeenCalledWith({ name: "Acme", storagePath: "/base/acme" });
    const [[path, [product]]] = p.saveProducts.mock.calls as unknown as [[string, [Record<string, unknown> & { folders?: Array<Record<string, unknown>> }]]];
    expect(path).toBe("/base/acme");
    expect(product).toMatchObject({ name: "Acme", slug: "acme", color: "var(--sky-600)", order: 0, status: "active", docRoot: "products/acme" });
    expect(product.folders?.map((f) => [f.role, f.sourcePath]) ?? []).toEqual(folders);
    if (folders.length === 0) expect(product).not.toHaveProperty("folders");
    expect(p.importFolder.mock.calls.map((c) => (c as unknown[])[1])).toEqual(folders.map(() => "products/acme"));
  });

  it("gives a punctuation-only name the product slug 'product'", async () => {
    const p = ports();
    await startNewProject({ ...choice, name: "!!!" }, p, ids());
    expect((p.saveProducts.mock.calls[0] as unknown as [string, Array<{ slug: string }>])[1][0].slug).toBe("product");
  });

  it("never writes into a folder that already holds a workspace", async () => {
    const p = ports({ loadProducts: vi.fn(async () => [{ id: "old" }]) });
    await expect(startNewProject({ ...choice, docs: "/d" }, p, ids())).rejects.toThrow("already holds a Vantrel workspace");
    expect(p.importFolder).not.toHaveBeenCalled();
    expect(p.saveProducts).not.toHaveBeenCalled();
  });

  it("saves no product when a copy fails", async () => {
    const p = ports({ importFolder: vi.fn(async () => Promise.reject<number>(new Error("read failed"))) });
    await expect(startNewProject({ ...choice, docs: "/d" }, p, ids())).rejects.toThrow("read failed");
    expect(p.saveProducts).not.toHaveBeenCalled();
  });
});
