import { describe, expect, it } from "vitest";
import { buildDoc } from "../../documents";
import type { Product } from "../../planning";
import { emptyLoaderStores } from "./testing/loaderStores";
import { grantingWorkspace, onGrantingChange, startWorkspaceLoad, type LoaderServices, type LoaderStores } from "./workspaceLoader";

const WS = { path: "/work/alpha", name: "alpha" };

interface Gate {
  wait(): Promise<void>;
  open(): void;
}
function gate(): Gate {
  let release!: () => void;
  const promise = new Promise<void>((r) => (release = r));
  return { wait: () => promise, open: () => release() };
}

/** Fake services over in-memory files; `hold` pauses one named step until its gate opens. */
function setup(options: { files?: Record<string, unknown[]>; products?: Product[]; unreadable?: boolean; cards?: Record<string, unknown>[]; hold?: string } = {}) {
  const calls: string[] = [];
  const saved: Record<string, unknown> = {};
  const globals: unknown[] = [];
  const gates: Record<string, Gate> = {};
  if (options.hold) gates[options.hold] = gate();
  const step = async <T>(name: string, value: () => T): Promise<T> => {
    calls.push(name);
    await gates[name]?.wait();
    return value();
  };
  const list = (name: string) => ({
    load: () => step(`load ${name}`, () => (options.files?.[name] ?? []) as never[]),
    saveAll: async (_ws: string, items: readonly unknown[]) => void (saved[name] = items),
  });
  let stopped = 0;
  const services: LoaderServices = {
    docs: {
      listDocs: () => step("listDocs", () => [buildDoc({ path: "/work/alpha/docs/a.md", relpath: "docs/a.md", raw: "# A" })]),
      listFolders: () => step("listFolders", () => ["docs"]),
      watch: () => step("watch", () => () => void stopped++),
      listTrash: () => step("listTrash", () => []),
    },
    prompts: {
      loadPrompts: () => step("loadPrompts", () => (options.cards ?? []) as never[]),
      savePrompts: async (_ws, cards) => void (saved.prompts = cards),
    },
    responses: { list: () => step("runs", () => []) },
    products: {
      loadChecked: () =>
        step("load products", () => ({ products: options.products ?? [], unreadable: options.unreadable ?? false })),
      saveAll: async (_ws, items) => void (saved.products = items),
    },
    inbox: list("inbox"),
    tasks: list("tasks"),
    releases: list("releases"),
    features: list("features"),
    bugfixes: list("bugfixes"),
    designs: list("designs"),
    connection: { migrateProjectLink: () => step("migrateProjectLink", () => null) },
    globalSettings: { save: async (_ws, settings) => void globals.push((saved.global = settings)) },
  };
  const toasts: string[] = [];
  const workspace: string[] = [];
  let active: Record<string, string | null> = { [WS.path]: "stale" };
  const stores: LoaderStores = emptyLoaderStores({
    activeProduct: {
      getState: () => ({
        activeId: (path: string) => active[path] ?? null,
        setActive: (path: string, id: string | null) => void (active = { ...active, [path]: id }),
      }),
    },
    workspace: {
      getState: () => ({
        setWorkspace: (ref) => void workspace.push(`set ${ref?.path ?? "none"}`),
        removeRecent: (path) => void workspace.push(`forget ${path}`),
      }),
    },
    toast: { getState: () => ({ error: (message: string) => void toasts.push(message) }) },
  });
  let id = 0;
  const start = () => startWorkspaceLoad(WS, { services, stores, newId: () => `id${++id}`, now: () => 1000 });
  const flush = () => new Promise((r) => setTimeout(r, 0));
  return { services, stores, calls, saved, globals, gates, toasts, workspace, active: () => active, stopped: () => stopped, start, flush };
}

const product = (id: string, extra: Partial<Product> = {}): Product => ({
  id,
  name: id,
  slug: id,
  color: "var(--sage-500)",
  order: 0,
  status: "active",
  createdAt: 0,
  docRoot: "",
  ...extra,
});

describe("workspace load", () => {
  it("an empty workspace gets one root product named after the folder, saved, active and written to global.json", async () => {
    const t = setup();
    await t.start().done;
    await t.flush();
    const products = t.stores.products.getState();
    expect(products.loaded).toBe(true);
    expect(products.items).toEqual([
      { id: "id1", name: "alpha", slug: "alpha", color: "var(--sage-500)", order: 0, status: "active", createdAt: 1000, docRoot: "" },
    ]);
    expect(t.saved.products).toEqual(products.items);
    expect(t.active()[WS.path]).toBe("id1");
    expect(t.saved.global).toEqual({ activeProductId: "id1" });
    expect(t.toasts).toEqual([]);
    expect(t.stores.docs.getState()).toMatchObject({ loading: false, folders: ["docs"] });
  });

  it("follows the files it read, hands the watch's paths to the files, checks a reported root, and unties when superseded", async () => {
    const t = setup({ files: { tasks: [{ id: "t1" }] } });
    const followers: Array<{ current(): unknown[]; replace(items: unknown[]): void }> = [];
    let untied = 0;
    t.services.tasks = { ...t.services.tasks, follow: (_ws, follower) => (followers.push(follower), () => void untied++) };
    let listener: { onPaths?(paths: string[]): void } | null = null;
    t.services.docs = { ...t.services.docs, watch: async (_ws, l) => ((listener = l as typeof listener), () => undefined) };
    const reported: string[] = [];
    const checked: string[] = [];
    const cleared: string[] = [];
    t.services.files = {
      reported: (paths) => void reported.push(...paths),
      checkRoot: async (path) => (checked.push(path), false),
      reopened: () => undefined,
      clearStaleCopies: async (path) => void cleared.push(path),
    };
    const load = t.start();
    await load.done;
    await t.flush();
    expect(followers).toHaveLength(1);
    const loaded = t.stores.tasks.getState().items;
    expect(followers[0].current()).toBe(loaded);
    followers[0].replace([...loaded, { id: "from-b" }]);
    expect(t.stores.tasks.getState().items.map((task) => task.id)).toEqual(["t1", "from-b"]);
    expect(cleared).toEqual([WS.path]);

    listener!.onPaths!([`${WS.path}/.vantrel/tasks.json`]);
    listener!.onPaths!([`${WS.path}/`]);
    expect(reported).toEqual([`${WS.path}/.vantrel/tasks.json`, `${WS.path}/`]);
    expect(checked).toEqual([WS.path]);

    load.cancel();
    expect(untied).toBe(1);
    // A follower of a superseded load changes nothing.
    followers[0].replace([]);
    expect(t.stores.tasks.getState().items.map((task) => task.id)).toEqual(["t1", "from-b"]);
  });

  it("creates no root product when product data exists but could not be read", async () => {
    const t = setup({ unreadable: true });
    await t.start().done;
    await t.flush();
    expect(t.stores.products.getState().items).toEqual([]);
    expect(t.saved.products).toBeUndefined();
    expect(t.active()[WS.path]).toBeNull();
    expect(t.saved.global).toEqual({});
  });

  it("makes the root product active over an earlier choice, and gives old prompt cards the first product once", async () => {
    const t = setup({
      products: [product("first", { order: 0, docRoot: "docs" }), product("root", { order: 1 })],
      cards: [{ id: "c1" }, { id: "c2", productId: "root" }],
    });
    await t.start().done;
    await t.flush();
    expect(t.active()[WS.path]).toBe("root");
    expect(t.saved.prompts).toEqual([{ id: "c1", productId: "first" }, { id: "c2", productId: "root" }]);
    expect(t.stores.prompts.getState().prompts).toEqual(t.saved.prompts);
  });

  it("reconciles bugfixes and saves only the migrated collections", async () => {
    const t = setup({
      products: [product("p")],
      files: { releases: [{ id: "r1", productId: "p", version: "1.0.0", order: 0, status: "planned" }], tasks: [{ id: "t1", productId: "p" }] },
    });
    await t.start().done;
    await t.flush();
    expect(t.saved.bugfixes).toEqual([{ id: "id1", productId: "p", releaseId: "r1", status: "open", createdAt: 1000 }]);
    expect(Object.keys(t.saved).sort()).toEqual(["bugfixes", "global"]);
    expect(t.stores.bugfixes.getState().items).toEqual(t.saved.bugfixes);
  });

  it("a failed listing closes the workspace, drops the recent and tells the user", async () => {
    const t = setup();
    t.services.docs.listDocs = async () => {
      throw new Error("gone");
    };
    await t.start().done;
    expect(t.toasts).toEqual(["Couldn't open alpha: gone"]);
    expect(t.workspace).toEqual([`forget ${WS.path}`, "set none"]);
    expect(t.stores.docs.getState().loading).toBe(false);
    // The stores' files were read beside the listing; nothing is written.
    await t.flush();
    expect(t.saved).toEqual({});
  });

  it("a failed collection read is reported, leaves the stores not loaded and saves nothing", async () => {
    const t = setup();
    t.services.tasks.load = async () => {
      throw new Error("tasks.json: denied");
    };
    await t.start().done;
    await t.flush();
    expect(t.toasts).toEqual(["Couldn't load the planning data of alpha: tasks.json: denied"]);
    expect(t.stores.products.getState().loaded).toBe(false);
    expect(t.saved).toEqual({});
  });

  it("a failed collection read still shows the documents and follows them", async () => {
    const t = setup();
    t.services.designs.load = async () => {
      throw new Error("designs.json: denied");
    };
    await t.start().done;
    await t.flush();
    expect(t.stores.docs.getState()).toMatchObject({ loading: false, folders: ["docs"] });
    expect(t.stores.docs.getState().docs.map((d) => d.relpath)).toEqual(["docs/a.md"]);
    expect(t.calls).toContain("watch");
  });

  it.each([
    ["read", async () => [{ id: "r1", relpath: "responses/p/r1.md" }] as never],
    ["unreadable", async () => Promise.reject(new Error("responses: denied"))],
  ])("the run records end their loading when the folder is %s, keeping a run saved meanwhile", async (_case, list) => {
    const t = setup({ hold: "runs" });
    t.services.responses.list = async () => {
      t.calls.push("runs");
      await t.gates.runs.wait();
      return list() as never;
    };
    const load = t.start();
    await t.flush();
    t.stores.runs.getState().add({ id: "early" } as never);
    expect(t.stores.runs.getState().loaded).toBe(false);
    t.gates.runs.open();
    await load.done;
    await t.flush();
    const runs = t.stores.runs.getState();
    expect(runs.loaded).toBe(true);
    expect(runs.runs.map((r) => r.id)).toContain("early");
  });

  it("reads the folders and every store's file while the documents are still being listed, and starts no watch before them", async () => {
    const t = setup({ hold: "listDocs" });
    const load = t.start();
    await t.flush();
    expect(t.calls.sort()).toEqual(
      ["listDocs", "listFolders", "listTrash", "load bugfixes", "load designs", "load features", "load inbox", "load products", "load releases", "load tasks", "loadPrompts", "runs"].sort(),
    );
    expect(t.stores.prompts.getState().loaded).toBe(true);
    t.gates.listDocs.open();
    await load.done;
    expect(t.calls).toContain("watch");
    expect(t.stores.docs.getState()).toMatchObject({ loading: false, folders: ["docs"] });
  });

  it.each([
    ["a root product", [product("root")], [{ activeProductId: "root" }], "root"],
    ["a first product with a folder of its own", [product("first", { docRoot: "docs" }), product("root", { order: 1 })], [], "root"],
    ["no products", [], [], "id1"],
  ])("with %s, global.json is written before the listing ends only when the documents cannot change the active product", async (_case, products, early, active) => {
    const t = setup({ products, hold: "listDocs" });
    const load = t.start();
    await t.flush();
    expect(t.globals).toEqual(early);
    t.gates.listDocs.open();
    await load.done;
    await t.flush();
    // Written once, with the product the load made active.
    expect(t.globals).toEqual([{ activeProductId: active }]);
    expect(t.active()[WS.path]).toBe(active);
  });

  it("takes the documents and the folders from one walk where the service lists both, and shows them in one update", async () => {
    const t = setup();
    const doc = buildDoc({ path: "/work/alpha/b/x.md", relpath: "b/x.md", raw: "# X" });
    t.services.docs.listDocsAndFolders = async () => {
      t.calls.push("listDocsAndFolders");
      return { docs: [doc], folders: ["b"] };
    };
    // Every update of the docs store draws the library again: the listing lands in one.
    const seen: { docs: number; folders: number; loading: boolean }[] = [];
    t.stores.docs.subscribe((s) => seen.push({ docs: s.docs.length, folders: s.folders.length, loading: s.loading }));
    const load = t.start();
    // The listing's first call leaves in the update that starts the load, before the shell draws.
    expect(t.calls).toContain("listDocsAndFolders");
    await load.done;
    expect(t.calls).not.toContain("listDocs");
    expect(t.calls).not.toContain("listFolders");
    expect(t.stores.docs.getState()).toMatchObject({ loading: false, docs: [doc], folders: ["b"] });
    expect(seen.filter((s) => s.docs > 0 || s.folders > 0)).toEqual([{ docs: 1, folders: 1, loading: false }]);
  });

  it.each([
    ["a root product", [product("root")], "root"],
    ["no products", [], "id1"],
    ["a first product to promote", [product("first", { docRoot: "empty" })], "first"],
  ])("with %s, the listing, the collections and the active product land in the same turn", async (_case, products, active) => {
    const t = setup({ products, files: { tasks: [{ id: "t1" }] }, cards: [{ id: "c1" }] });
    // A view redraws in a microtask after a store update; what it sees then is what it draws.
    const drawn: unknown[] = [];
    t.stores.docs.subscribe((s) => {
      if (s.docs.length > 0 && drawn.length === 0)
        queueMicrotask(() =>
          drawn.push({
            products: t.stores.products.getState().items.map((p) => p.id),
            tasks: t.stores.tasks.getState().items.length,
            owner: (t.stores.prompts.getState().prompts[0] as { productId?: string }).productId,
            active: t.active()[WS.path],
          }),
        );
    });
    await t.start().done;
    await t.flush();
    expect(drawn).toEqual([{ products: [active], tasks: 1, owner: active, active }]);
  });

  const PARALLEL = ["watch", "runs", "listTrash"];
  it.each([
    ["listDocs"],
    ["listFolders"],
    ["watch"],
    ["loadPrompts"],
    ["runs"],
    ["listTrash"],
    ["load products"],
    ["migrateProjectLink"],
  ])("superseded while waiting on %s: nothing further is touched or written", async (held) => {
    const t = setup({ hold: held, products: held === "migrateProjectLink" ? [product("p")] : [] });
    const load = t.start();
    await t.flush();
    expect(t.calls).toContain(held);
    const before = {
      calls: t.calls.length,
      docs: t.stores.docs.getState(),
      products: t.stores.products.getState(),
      prompts: t.stores.prompts.getState(),
      saved: { ...t.saved },
      toasts: [...t.toasts],
    };
    load.cancel();
    t.gates[held].open();
    await load.done;
    await t.flush();
    expect(t.calls.length).toBe(before.calls);
    expect(t.stores.docs.getState()).toBe(before.docs);
    expect(t.stores.products.getState()).toBe(before.products);
    expect(t.stores.prompts.getState()).toBe(before.prompts);
    expect(t.saved).toEqual(before.saved);
    expect(t.toasts).toEqual(before.toasts);
    expect(t.workspace).toEqual([]);
    // Steps that run beside the held one may finish first; the active product is set last.
    if (!PARALLEL.includes(held)) expect(t.active()[WS.path]).toBe("stale");
    // A watch that finished starting after the load was superseded is stopped at once.
    if (held === "watch") expect(t.stopped()).toBe(1);
  });

  it("cancelling a finished load stops its watch", async () => {
    const t = setup();
    const load = t.start();
    await load.done;
    expect(t.stopped()).toBe(0);
    load.cancel();
    await t.flush();
    expect(t.stopped()).toBe(1);
  });

  it("says which workspace waits for its file scope until the grant answers, refused, answered or superseded", async () => {
    const seen: Array<string | null> = [];
    const stop = onGrantingChange(() => seen.push(grantingWorkspace()));
    try {
      for (const outcome of ["granted", "refused", "superseded"] as const) {
        seen.length = 0;
        const t = setup();
        const grant = gate();
        t.services.docs = {
          ...t.services.docs,
          allowWorkspace: async () => {
            await grant.wait();
            if (outcome === "refused") throw new Error("outside the scope");
          },
        };
        const load = t.start();
        expect(grantingWorkspace()).toBe(WS.path);
        if (outcome === "superseded") load.cancel();
        grant.open();
        await load.done;
        expect(grantingWorkspace()).toBeNull();
        expect(seen).toEqual([WS.path, null]);
        if (outcome === "refused") expect(t.workspace).toContain("set none");
      }
    } finally {
      stop();
    }
  });
});
