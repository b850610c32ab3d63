import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createSnapshotStore } from "../history/snapshots";
import { DocsService } from "../service/docsService";
import { MemoryHost, portsFromHost } from "../service/testing/memoryHost";
import { folder, product } from "./fixtures";
import { createFolderSyncEngine, PULL_DELAY_MS } from "./folderSyncEngine";
import { docOrigin, docSyncTargets, emptyMirrorGuard, isSyncSafetyError, syncDiff } from "./syncPlan";

const WS = "/ws";
const SRC = "/src/docs";

async function setup(seed: Record<string, string>, options: { history?: boolean } = {}) {
  const host = new MemoryHost().seed(seed);
  const ports = portsFromHost(host);
  const docs = new DocsService(options.history ? { ...ports, snapshots: createSnapshotStore(ports.fs) } : ports);
  await host.allowWorkspace(WS);
  const engine = createFolderSyncEngine({
    fs: ports.fs,
    watcher: ports.watcher,
    dialogs: { pickDirectory: async () => null },
    docs,
    newId: () => "new-id",
  });
  return { host, engine, docs };
}

describe("plans", () => {
  it("sorts copy files into writes and unchanged, folder-only files into deletes", () => {
    const plan = syncDiff(
      [
        { relpath: "a.md", content: "same" },
        { relpath: "b.md", content: "new" },
        { relpath: "c.md", content: "x" },
      ],
      [
        { relpath: "z.md", content: "z" },
        { relpath: "b.md", content: "old" },
        { relpath: "a.md", content: "same" },
      ],
    );
    expect(plan).toEqual({ writes: ["b.md", "c.md"], unchanged: ["a.md"], deletes: ["z.md"] });
  });

  it.each([
    [0, 1, true],
    [0, 0, false],
    [3, 5, false],
  ])("guard with %i source files and %i deletions is %s", (files, deletions, expected) => {
    expect(emptyMirrorGuard(files, deletions)).toBe(expected);
  });
});

describe("root product with an empty mount", () => {
  let t: Awaited<ReturnType<typeof setup>>;
  beforeEach(async () => {
    t = await setup({
      "/ws/a.md": "A",
      "/ws/notes/b.md": "B2",
      "/ws/node_modules/x.md": "skip",
      "/ws/.hidden/y.md": "skip",
      "/ws/.vantrel/tasks.json": "{}",
      "/src/docs/notes/b.md": "B",
      "/src/docs/gone.md": "G",
      "/src/docs/image.png": "bin",
    });
  });

  it("compares every markdown file of the workspace outside dot folders and node_modules", async () => {
    expect(await t.engine.getSyncStatus(WS, "", folder())).toEqual({ writes: ["notes/b.md", "a.md"], deletes: ["gone.md"], unchanged: [] });
  });

  it("mirrors the copy onto the folder, or only adds with noDelete", async () => {
    expect(await t.engine.syncBack(WS, "", folder(), { noDelete: true })).toEqual({ written: 2, deleted: 0, kept: 0 });
    expect(t.host.files.get("/src/docs/gone.md")).toBe("G");
    expect(await t.engine.syncBack(WS, "", folder())).toEqual({ written: 0, deleted: 1, kept: 0 });
    expect([...t.host.files.keys()].filter((p) => p.startsWith(SRC)).sort()).toEqual([
      "/src/docs/a.md",
      "/src/docs/image.png",
      "/src/docs/notes/b.md",
    ]);
  });

  it("pulls only what the copy lacks, and never overwrites", async () => {
    expect(await t.engine.pullNew(WS, "", folder())).toBe(1);
    expect(t.host.files.get("/ws/gone.md")).toBe("G");
    expect(t.host.files.get("/ws/notes/b.md")).toBe("B2");
  });

  it("refuses to mirror a folder onto or around the workspace", async () => {
    for (const sourcePath of ["/ws", "/", "/ws/notes", "relative/docs"]) {
      await expect(t.engine.syncBack(WS, "", folder({ sourcePath }))).rejects.toThrow(/overlaps the workspace|absolute/);
    }
    expect(t.host.files.get("/ws/a.md")).toBe("A");
  });
});

describe("safety and re-import", () => {
  it("refuses to delete every folder file when the copy reads empty, unless forced", async () => {
    const t = await setup({ "/ws/products/app/": "", "/src/docs/a.md": "A", "/src/docs/b.md": "B" });
    const f = folder({ mount: "docs" });
    const refused = await t.engine.syncBack(WS, "products/app", f).catch((e: unknown) => e);
    expect(isSyncSafetyError(refused) && refused.wouldDelete).toBe(2);
    expect((refused as Error).message).toBe(
      "Refusing to delete 2 files: the folder being mirrored from is empty, which usually means it could not be read. Force to override.",
    );
    expect(t.host.files.has("/src/docs/a.md")).toBe(true);
    expect(await t.engine.syncBack(WS, "products/app", f, { force: true })).toEqual({ written: 0, deleted: 2, kept: 0 });
  });

  it("re-import trashes copies the folder lacks, overwrites the rest, and refuses when the folder reads empty", async () => {
    const t = await setup({ "/ws/p/a.md": "mine", "/ws/p/extra.md": "E", "/src/docs/a.md": "theirs" });
    expect(await t.engine.reimport(WS, "p", folder())).toBe(1);
    expect(t.host.files.get("/ws/p/a.md")).toBe("theirs");
    expect(t.host.files.has("/ws/p/extra.md")).toBe(false);
    expect((await t.docs.listTrash(WS)).map((e) => e.relpath)).toEqual(["p/extra.md"]);
    t.host.unreadable.add(SRC);
    await expect(t.engine.reimport(WS, "p", folder())).rejects.toThrow(/Refusing to delete 1 file:/);
    expect(t.host.files.get("/ws/p/a.md")).toBe("theirs");
  });

  it("a project-role folder is left alone by every mirroring operation", async () => {
    const t = await setup({ "/ws/a.md": "A", "/src/docs/b.md": "B" });
    const f = folder({ role: "project" });
    expect(await t.engine.importFolder(WS, "", f)).toBe(0);
    expect(await t.engine.syncBack(WS, "", f)).toEqual({ written: 0, deleted: 0, kept: 0 });
    expect(await t.engine.pullNew(WS, "", f)).toBe(0);
    expect(t.host.files.has("/src/docs/a.md") || t.host.files.has("/ws/b.md")).toBe(false);
  });
});

describe("edits made in the connected folder", () => {
  const history = async (t: Awaited<ReturnType<typeof setup>>, relpath: string) =>
    (await t.docs.listHistory(WS, relpath)).map((item) => (item.kind === "snapshot" ? item.content : null));

  it("keeps a folder version the history lacks before a sync replaces it, and only then", async () => {
    const t = await setup({ "/src/docs/a.md": "v1", "/src/docs/same.md": "s", "/ws/": "" }, { history: true });
    await t.engine.importFolder(WS, "", folder());
    await t.docs.saveDoc(WS, "a.md", "v2");
    t.host.outsideWrite("/src/docs/a.md", "edited in the folder");
    expect(await t.engine.syncBack(WS, "", folder())).toEqual({ written: 1, deleted: 0, kept: 1 });
    expect(t.host.files.get("/src/docs/a.md")).toBe("v2");
    expect(await history(t, "a.md")).toContain("edited in the folder");

    // The folder holds what was synced (a version the history has): replaced without a copy.
    await t.docs.saveDoc(WS, "a.md", "v3");
    const before = (await history(t, "a.md")).length;
    expect(await t.engine.syncBack(WS, "", folder())).toEqual({ written: 1, deleted: 0, kept: 0 });
    expect(await history(t, "a.md")).toHaveLength(before);

    t.host.outsideWrite("/src/docs/a.md", "edited again");
    expect(await t.engine.syncFileBack(WS, "", folder(), "a.md")).toEqual({ written: true, kept: true });
    expect(await history(t, "a.md")).toContain("edited again");
  });

  it("leaves the folder file alone when its version cannot be kept", async () => {
    const t = await setup({ "/ws/a.md": "mine", "/src/docs/a.md": "theirs" }, { history: true });
    const write = t.host.writeTextFile.bind(t.host);
    t.host.writeTextFile = async (path, text) => {
      if (path.startsWith("/ws/.vantrel/history/")) throw new Error("no space left on device");
      return write(path, text);
    };
    await expect(t.engine.syncBack(WS, "", folder())).rejects.toThrow(/Couldn’t keep the connected folder’s version of a.md before replacing it: no space left/);
    await expect(t.engine.syncFileBack(WS, "", folder(), "a.md")).rejects.toThrow(/no space left/);
    expect(t.host.files.get("/src/docs/a.md")).toBe("theirs");
  });
});

describe("single documents and removal", () => {
  it.each([
    ["products/app/docs", false, null],
    ["products/app/docs/guide/a.md", true, "/src/docs/guide/a.md"],
    ["elsewhere/a.md", false, null],
  ])("syncFileBack of %s", async (relpath, expected, written) => {
    const t = await setup({ [`/ws/${relpath}`]: "disk text", "/src/docs/": "" });
    expect(await t.engine.syncFileBack(WS, "products/app", folder({ mount: "docs" }), relpath)).toEqual({ written: expected, kept: false });
    if (written) expect(t.host.files.get(written)).toBe("disk text");
    else expect([...t.host.files.keys()].some((p) => p.startsWith(SRC))).toBe(false);
  });

  it("refuses a mount or a document path that climbs out of the workspace", async () => {
    const t = await setup({ "/ws/a.md": "A", "/src/docs/a.md": "A", "/etc/passwd.md": "secret" });
    await expect(t.engine.importFolder(WS, "p", folder({ mount: "../../etc" }))).rejects.toThrow(/not usable/);
    await expect(t.engine.syncFileBack(WS, "", folder(), "../etc/passwd.md")).rejects.toThrow(/Invalid document path/);
    expect(t.host.files.has("/src/docs/etc/passwd.md")).toBe(false);
  });

  it("removing a mounted folder deletes its whole copy folder; an unmounted one trashes only imported copies", async () => {
    const t = await setup({ "/ws/p/docs/a.md": "A", "/ws/p/docs/mine.md": "M", "/ws/p/b.md": "B", "/ws/p/own.md": "O", "/src/docs/b.md": "B" });
    await t.engine.removeImport(WS, "p", folder({ mount: "docs" }));
    expect(t.host.files.has("/ws/p/docs/mine.md")).toBe(false);
    await t.engine.removeImport(WS, "p", folder());
    expect([t.host.files.has("/ws/p/b.md"), t.host.files.has("/ws/p/own.md")]).toEqual([false, true]);
  });
});

describe("watchSource", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("pulls 600 ms after the watcher's last report, and reports nothing once stopped", async () => {
    const t = await setup({ "/ws/": "", "/src/docs/": "" });
    const pulled: number[] = [];
    const stop = await t.engine.watchSource(WS, "", folder(), (n) => pulled.push(n));
    t.host.outsideWrite("/src/docs/new.md", "N");
    await vi.advanceTimersByTimeAsync(300 + PULL_DELAY_MS - 1);
    expect(pulled).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await vi.runAllTimersAsync();
    expect(pulled).toEqual([1]);
    stop();
    t.host.outsideWrite("/src/docs/later.md", "L");
    await vi.runAllTimersAsync();
    expect(pulled).toEqual([1]);
    expect(t.host.files.has("/ws/later.md")).toBe(false);
  });

  it("ignores the sync's own writes, and pulls a file left in the folder only once it changes there", async () => {
    const t = await setup({ "/ws/a.md": "A2", "/src/docs/a.md": "A", "/src/docs/declined.md": "D" });
    const pulled: number[] = [];
    const stop = await t.engine.watchSource(WS, "", folder(), (n) => pulled.push(n));
    // Sync all after the user declined the pull: additions only.
    expect(await t.engine.syncBack(WS, "", folder(), { noDelete: true })).toEqual({ written: 1, deleted: 0, kept: 0 });
    await vi.runAllTimersAsync();
    expect(t.host.files.get("/src/docs/a.md")).toBe("A2");
    // Someone edits another file of the folder: only what changed is looked at.
    t.host.outsideWrite("/src/docs/other.md", "O");
    await vi.runAllTimersAsync();
    expect(pulled).toEqual([1]);
    expect(t.host.files.has("/ws/declined.md")).toBe(false);
    t.host.outsideWrite("/src/docs/declined.md", "D2");
    await vi.runAllTimersAsync();
    expect(pulled).toEqual([1, 1]);
    expect(t.host.files.get("/ws/declined.md")).toBe("D2");
    stop();
  });
});

describe("finding and placing folders", () => {
  it("ranks docs above its nested guide folder", async () => {
    const t = await setup({ "/proj/docs/guide/a.md": "", "/proj/src/main.ts": "", "/proj/node_modules/docs/x.md": "" });
    const found = await t.engine.findDocFolders("/proj/");
    expect(found.map((c) => [c.relpath, c.score, c.sourcePath])).toEqual([
      ["docs", 123, "/proj/docs"],
      ["docs/guide", -17, "/proj/docs/guide"],
    ]);
  });

  it("takes the longest mount as a document's origin and targets only docs folders", () => {
    const products = [
      product({ folders: [folder({ id: "a", name: "all" })] }),
      product({
        id: "p2",
        docRoot: "products/app",
        folders: [folder({ id: "b", name: "app-docs", mount: "docs" }), folder({ id: "c", name: "root", role: "project" })],
      }),
    ];
    expect(docOrigin("products/app/docs/x.md", products)).toEqual({ kind: "connected", folderName: "app-docs", role: "docs", productId: "p2", dir: "products/app/docs" });
    expect(docOrigin("x.md", [product()])).toEqual({ kind: "local", dir: "" });
    expect(docSyncTargets("products/app/docs/x.md", products).map((s) => [s.folder.id, s.fileRel])).toEqual([
      ["a", "products/app/docs/x.md"],
      ["b", "x.md"],
    ]);
  });
});

describe("migrateProjectLink", () => {
  it.each([
    ["a link file", '{"projectPath":"/code/app"}', product(), "app"],
    ["a named link", '{"projectPath":"/code/app","name":"App"}', product(), "App"],
    ["broken JSON", "{", product(), null],
    ["an existing project folder", '{"projectPath":"/code/app"}', product({ folders: [folder({ role: "project" })] }), null],
  ])("%s", async (_case, text, p, name) => {
    const t = await setup({ "/ws/.vantrel/project.json": text });
    const result = await t.engine.migrateProjectLink(WS, p);
    expect(result ? result.folders?.at(-1) : null).toEqual(
      name ? { id: "new-id", sourcePath: "/code/app", name, mount: "", role: "project" } : null,
    );
    expect(t.host.files.has("/ws/.vantrel/project.json")).toBe(name === null);
  });
});
