// A change made while the workspace is still loading: every whole-file store keeps what its file
// held and adds the change, in memory and on disk.
import { describe, expect, it } from "vitest";
import type { FsAdapter } from "../shell/adapters";
import type { WorkspaceRecord } from "../stores";
import { createCollectionStore } from "../stores/collections";
import { JsonFiles } from "../stores/files/jsonFile";
import { createListFileStore, createPromptsFileStore } from "../stores/files/listFiles";
import { createProductStore } from "../stores/files/productFiles";
import { createRunsFileStore } from "../stores/files/runFiles";
import { createLoadGate, gateSaves } from "../stores/loadGate";
import { emptyLoaderStores } from "./testing/loaderStores";
import { startWorkspaceLoad, type LoaderServices, type LoaderStores } from "./workspaceLoader";

const WS = "/w";
const V = "/w/.vantrel";

/** Files in memory; a read of `held` waits until `release`. */
function memoryFs(initial: Record<string, string>, held: string) {
  const files = new Map(Object.entries(initial));
  let release!: () => void;
  const gate = new Promise<void>((r) => (release = r));
  const dirs = () => {
    const out = new Set<string>();
    for (const path of files.keys()) for (let at = path.lastIndexOf("/"); at > 0; at = path.lastIndexOf("/", at - 1)) out.add(path.slice(0, at));
    return out;
  };
  const fs: FsAdapter = {
    async readTextFile(path) {
      if (path === held) await gate;
      const text = files.get(path);
      if (text === undefined) throw new Error(`missing ${path}`);
      return text;
    },
    writeTextFile: async (path, text) => void files.set(path, text),
    exists: async (path) => files.has(path) || dirs().has(path),
    mkdir: async () => undefined,
    remove: async (path) => void files.delete(path),
    async readDir(path) {
      const names = new Set<string>();
      for (const file of files.keys()) if (file.startsWith(path + "/")) names.add(file.slice(path.length + 1).split("/")[0]);
      return [...names].map((name) => {
        const isDirectory = dirs().has(`${path}/${name}`);
        return { path: `${path}/${name}`, name, isDirectory, isFile: !isDirectory, isSymlink: false };
      });
    },
    copyFile: async (src, dest) => void files.set(dest, files.get(src) ?? ""),
  };
  return { fs, files, release };
}

const product = (id: string) => ({ id, name: id, slug: id, color: "c", order: 0, status: "active", createdAt: 1, docRoot: "" });
const list = (key: string, ids: string[]) => JSON.stringify({ [key]: ids.map((id) => ({ id, productId: "p1" })) });
const STORED_PRODUCTS = { [`${V}/products/p1/settings.json`]: JSON.stringify(product("p1")), [`${V}/products/p2/settings.json`]: JSON.stringify(product("p2")) };

function setup(held: string, extra: Record<string, string>) {
  const { fs, files, release } = memoryFs({ ...STORED_PRODUCTS, ...extra }, held);
  const json = new JsonFiles(fs);
  const gate = createLoadGate();
  const listStore = (file: string, name: Parameters<typeof gateSaves>[1]) => gateSaves(gate, name, createListFileStore<never>(json, file));
  const promptsFile = gateSaves(gate, "prompts", createPromptsFileStore(json));
  const runs = createRunsFileStore(json, () => "# run");
  const services: LoaderServices & { responses: typeof runs } = {
    docs: {
      listDocs: async () => [],
      listFolders: async () => [],
      // A watch that never gets in place: nothing of the load may wait for it.
      watch: () => new Promise(() => undefined),
      listTrash: async () => [],
    },
    prompts: { loadPrompts: (ws) => promptsFile.load(ws) as never, savePrompts: (ws, cards) => promptsFile.saveAll(ws, cards as never) },
    responses: runs,
    products: gateSaves(gate, "products", createProductStore(json)),
    inbox: listStore("inbox.json", "ideas"),
    tasks: listStore("tasks.json", "tasks"),
    releases: listStore("releases.json", "releases"),
    features: listStore("features.json", "features"),
    bugfixes: listStore("bugfixes.json", "bugfixes"),
    designs: listStore("designs.json", "designs"),
    connection: {},
    globalSettings: { save: async () => undefined },
    loadGate: gate,
  };
  const stores: LoaderStores = emptyLoaderStores({
    activeProduct: { getState: () => ({ activeId: () => null, setActive: () => undefined }) },
    workspace: { getState: () => ({ setWorkspace: () => undefined, removeRecent: () => undefined }) },
    toast: { getState: () => ({ error: (message: string) => void toasts.push(message) }) },
  });
  const toasts: string[] = [];
  return { services, stores, files, release, toasts };
}

type Setup = ReturnType<typeof setup>;
const ids = (items: readonly { id?: unknown }[]) => items.map((item) => item.id).sort();
const fileIds = (t: Setup, path: string, key: string) => ids(JSON.parse(t.files.get(path) ?? "{}")[key] ?? []);

interface Case {
  name: string;
  file: string;
  /** What a view does: the change in memory, then the whole list written. */
  change(t: Setup): Promise<unknown>;
  memory(t: Setup): readonly { id?: unknown }[];
  disk(t: Setup): unknown[];
}

const collection = (name: string, file: string, store: keyof LoaderStores, service: "inbox" | "tasks" | "releases" | "features" | "bugfixes" | "designs"): Case => ({
  name,
  file: `${V}/${file}`,
  change: (t) => {
    const target = t.stores[store] as unknown as ReturnType<typeof createCollectionStore<WorkspaceRecord>>;
    target.getState().upsert({ id: "new", productId: "p1" });
    return t.services[service].saveAll(WS, target.getState().items as never);
  },
  memory: (t) => (t.stores[store] as unknown as ReturnType<typeof createCollectionStore<WorkspaceRecord>>).getState().items,
  disk: (t) => fileIds(t, `${V}/${file}`, "items"),
});

const CASES: Case[] = [
  {
    name: "prompt cards",
    file: `${V}/prompts.json`,
    change: (t) => {
      t.stores.prompts.getState().upsert({ id: "new", title: "New", productId: "p1" } as never);
      return t.services.prompts.savePrompts(WS, t.stores.prompts.getState().prompts as never);
    },
    memory: (t) => t.stores.prompts.getState().prompts,
    disk: (t) => fileIds(t, `${V}/prompts.json`, "prompts"),
  },
  collection("ideas", "inbox.json", "ideas", "inbox"),
  collection("tasks", "tasks.json", "tasks", "tasks"),
  collection("releases", "releases.json", "releases", "releases"),
  collection("features", "features.json", "features", "features"),
  collection("bugfixes", "bugfixes.json", "bugfixes", "bugfixes"),
  collection("designs", "designs.json", "designs", "designs"),
  {
    name: "products",
    file: `${V}/products/p2/settings.json`,
    change: (t) => {
      t.stores.products.getState().upsert(product("new") as never);
      return t.services.products.saveAll(WS, t.stores.products.getState().items as never);
    },
    memory: (t) => t.stores.products.getState().items,
    disk: (t) =>
      [...t.files.keys()]
        .filter((path) => path.startsWith(`${V}/products/`))
        .map((path) => JSON.parse(t.files.get(path)!).id)
        .sort(),
  },
  {
    name: "run records",
    file: `${V}/runs.json`,
    change: (t) => {
      const record = { id: "new", relpath: "responses/new.md", startedAt: 3 };
      t.stores.runs.getState().add(record as never);
      return t.services.responses.append(WS, record);
    },
    memory: (t) => t.stores.runs.getState().runs,
    disk: (t) => fileIds(t, `${V}/runs.json`, "runs"),
  },
];

describe("a change made before the load ends", () => {
  it.each(CASES)("$name: keeps every stored record and adds the new one", async (c) => {
    const key = c.name === "prompt cards" ? "prompts" : c.name === "run records" ? "runs" : "items";
    const stored = c.name === "products" ? {} : { [c.file]: list(key, ["p1", "p2"]) };
    const t = setup(c.file, stored);
    const load = startWorkspaceLoad({ path: WS, name: "w" }, { services: t.services, stores: t.stores, newId: () => "id", now: () => 5 });
    await new Promise((r) => setTimeout(r, 0));
    const saved = c.change(t);
    await new Promise((r) => setTimeout(r, 0));
    t.release();
    await load.done;
    await saved;
    await new Promise((r) => setTimeout(r, 0));
    expect(ids(c.memory(t))).toEqual(["new", "p1", "p2"]);
    expect(c.disk(t)).toEqual(["new", "p1", "p2"]);
    expect(t.toasts).toEqual([]);
  });

  it("the stores are filled while the recursive watch is still being set up", async () => {
    const t = setup("", { [`${V}/prompts.json`]: list("prompts", ["c1"]), [`${V}/tasks.json`]: list("items", ["t1"]) });
    const load = startWorkspaceLoad({ path: WS, name: "w" }, { services: t.services, stores: t.stores });
    await load.done;
    expect(ids(t.stores.prompts.getState().prompts)).toEqual(["c1"]);
    expect(ids(t.stores.tasks.getState().items)).toEqual(["t1"]);
    expect(t.stores.products.getState().loaded).toBe(true);
  });

  it("a write waiting for a load that fails is refused, and the file stays as it was", async () => {
    const t = setup(`${V}/tasks.json`, { [`${V}/tasks.json`]: list("items", ["t1"]) });
    t.services.features.load = async () => {
      throw new Error("denied");
    };
    const load = startWorkspaceLoad({ path: WS, name: "w" }, { services: t.services, stores: t.stores });
    await new Promise((r) => setTimeout(r, 0));
    t.stores.tasks.getState().upsert({ id: "new" } as never);
    const saved = t.services.tasks.saveAll(WS, t.stores.tasks.getState().items);
    t.release();
    await load.done;
    await expect(saved).rejects.toThrow(/tasks.json was not saved/);
    expect(fileIds(t, `${V}/tasks.json`, "items")).toEqual(["t1"]);
  });
});
