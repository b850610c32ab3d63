import { describe, expect, it } from "vitest";
import type { ConnectedFolder, Product } from "../../planning/model/records";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import { createSnapshotStore } from "../history/snapshots";
import { DocsService } from "../service/docsService";
import { createDocsStore } from "../service/docsStore";
import { MemoryHost, portsFromHost } from "../service/testing/memoryHost";
import { createFolderSyncEngine, type FolderSyncEngine } from "./folderSyncEngine";
import { autoPullKey, createSyncShell, docsFolderRefs, fileList, type SyncShellDeps } from "./shellSync";

const WS = "/ws";
const folder = (id: string, sourcePath: string, mount = ""): ConnectedFolder => ({ id, sourcePath, name: id, mount });
const product = (docRoot: string, folders: ConnectedFolder[]): Product => ({
  id: docRoot || "root",
  name: docRoot || "Root",
  slug: docRoot || "root",
  color: "",
  order: 0,
  status: "active",
  createdAt: 0,
  docRoot,
  folders,
});

async function setup(seed: Record<string, string>, products: Product[], answers: boolean[], options: { history?: boolean } = {}) {
  const host = new MemoryHost().seed(seed);
  await host.allowWorkspace(WS);
  const ports = portsFromHost(host);
  const docs = new DocsService(options.history ? { ...ports, snapshots: createSnapshotStore(ports.fs) } : ports);
  const engine = createFolderSyncEngine({ fs: ports.fs, dialogs: { pickDirectory: async () => null }, docs });
  const asked: ConfirmOptions[] = [];
  const toasts: string[] = [];
  const flags: boolean[] = [];
  let reloads = 0;
  const deps: SyncShellDeps = {
    engine,
    products: () => products,
    workspacePath: () => WS,
    confirm: async (options) => {
      asked.push(options);
      return answers.shift() ?? false;
    },
    toast: { show: (m, icon) => toasts.push(`${icon}: ${m}`), error: (m) => toasts.push(`error: ${m}`) },
    docsStore: createDocsStore(),
    saveOpenDoc: async () => true,
    reloadDocs: async () => void (reloads += 1),
    setSyncRunning: (running) => flags.push(running),
  };
  return { host, shell: createSyncShell(deps), asked, toasts, flags, reloads: () => reloads };
}

describe("Sync all", () => {
  const seed = {
    "/ws/a/x.md": "X",
    "/ws/a/edited.md": "new",
    "/src/a/edited.md": "old",
    "/src/a/fresh.md": "F",
    "/ws/b/keep.md": "K",
    "/src/b/keep.md": "K",
    "/src/b/stale.md": "S",
  };
  const products = () => [product("a", [folder("fa", "/src/a")]), product("b", [folder("fb", "/src/b")])];

  it("accepting the pull syncs those folders additions only and counts their files once", async () => {
    const t = await setup(seed, products(), [true, false]);
    await t.shell.syncAll();
    expect(t.asked.map((q) => q.title)).toEqual(["Pull 2 new files into Vantrel?"]);
    expect(t.asked[0].message).toContain("connected folders but not in Vantrel yet: fa/fresh.md, fb/stale.md.");
    expect(t.toasts).toEqual(["check: Sync complete — 2 pulled in, 2 written."]);
    expect(t.host.files.get("/ws/b/stale.md")).toBe("S");
    expect(t.host.files.get("/src/a/edited.md")).toBe("new");
    expect(t.reloads()).toBe(1);
    expect(t.flags).toEqual([true, false]);
  });

  it("declining both questions syncs changes and keeps the listed files as declined deletions", async () => {
    const t = await setup(seed, products(), [false, false]);
    await t.shell.syncAll();
    expect(t.asked[1]).toMatchObject({ title: "Delete 2 files from your folders?", confirmLabel: "Delete and sync", danger: true });
    expect(t.toasts).toEqual(["check: Sync complete — 2 written, 2 deletions skipped (declined)."]);
    expect(t.host.files.has("/src/b/stale.md")).toBe(true);
  });

  it("leaves an empty copy out of the delete question and reports its refused sync as a skipped folder", async () => {
    const t = await setup({ "/ws/": "", "/src/a/one.md": "1", "/ws/b/x.md": "X", "/src/b/y.md": "Y" }, products(), [false, true]);
    await t.shell.syncAll();
    expect(t.asked[1].message).toContain("Vantrel: fb/y.md.");
    expect(t.toasts).toEqual([
      "alert-triangle: Sync complete — 1 written, 1 deleted, 1 folder skipped (would delete all — sync individually to confirm).",
    ]);
    expect(t.host.files.get("/src/a/one.md")).toBe("1");
  });

  it("says which folder versions it kept, and which folders failed and why, written ones counted", async () => {
    const t = await setup(seed, products(), [false, false], { history: true });
    t.host.unwritable.add("/src/b/keep.md");
    t.host.files.set("/ws/b/keep.md", "K2");
    await t.shell.syncAll();
    expect(t.host.files.get("/src/a/edited.md")).toBe("new");
    expect(t.toasts).toEqual([
      "error: Sync failed for “fb” (no space left on device: /src/b/keep.md). Done: 2 written, 1 replaced folder version kept in history, 1 deletion skipped (declined).",
    ]);
    const kept = await setup(seed, products().slice(0, 1), [false, false], { history: true });
    await kept.shell.syncAll();
    expect(kept.toasts).toEqual(["check: Sync complete — 2 written, 1 replaced folder version kept in history, 1 deletion skipped (declined)."]);
  });

  it("says so when nothing needed doing", async () => {
    const t = await setup({ "/ws/a/x.md": "X", "/src/a/x.md": "X" }, [product("a", [folder("fa", "/src/a")])], []);
    await t.shell.syncAll();
    expect(t.toasts).toEqual(["check: Everything is already up to date."]);
  });

  it("lists at most eight files", () => {
    const plan = { writes: [], unchanged: [], deletes: Array.from({ length: 10 }, (_, i) => `${i}.md`) };
    expect(fileList([{ folder: folder("f", "/s"), plan }]).text).toBe(
      "f/0.md, f/1.md, f/2.md, f/3.md, f/4.md, f/5.md, f/6.md, f/7.md, and 2 more",
    );
  });
});

describe("one document", () => {
  it("syncs to every documentation folder above it, or says there is none", async () => {
    const products = [product("", [folder("all", "/src/all")]), product("p", [folder("pd", "/src/p", "docs")])];
    const t = await setup({ "/ws/p/docs/a.md": "A", "/src/all/": "", "/src/p/": "" }, products, []);
    await t.shell.syncDoc("p/docs/a.md");
    expect(t.toasts).toEqual(["check: Synced to 2 documentation folders"]);
    expect([t.host.files.get("/src/all/p/docs/a.md"), t.host.files.get("/src/p/a.md")]).toEqual(["A", "A"]);
    const edited = await setup({ "/ws/p/docs/a.md": "A", "/src/p/a.md": "edited there" }, products.slice(1), [], { history: true });
    await edited.shell.syncDoc("p/docs/a.md");
    expect(edited.toasts).toEqual(["check: Synced to 1 documentation folder — the version it replaced there is kept in this doc’s history"]);
    const none = await setup({}, [], []);
    await none.shell.syncDoc("a.md");
    expect(none.toasts).toEqual(["alert-triangle: This doc isn’t under a documentation folder, so there’s nothing to sync."]);
  });
});

describe("auto-pull", () => {
  it("keys folders by root and source regardless of order, and only docs folders", () => {
    const a = [product("x", [folder("1", "/s1"), { ...folder("2", "/s2"), role: "project" }]), product("y", [folder("3", "/s3")])];
    expect(autoPullKey(docsFolderRefs(a))).toBe("x::/s1|y::/s3");
    expect(autoPullKey(docsFolderRefs([...a].reverse()))).toBe("x::/s1|y::/s3");
  });

  it("stops a watch that finishes starting after the stop, and logs one that fails", async () => {
    const stopped: string[] = [];
    const warnings: string[] = [];
    let release: (() => void) | null = null;
    const engine = {
      watchSource: (_ws: string, _root: string, f: ConnectedFolder) =>
        f.id === "bad"
          ? Promise.reject(new Error("denied"))
          : new Promise<() => void>((resolve) => (release = () => resolve(() => stopped.push(f.id)))),
    } as unknown as FolderSyncEngine;
    const shell = createSyncShell({ engine, warn: (m: string) => warnings.push(m) } as unknown as SyncShellDeps);
    const stop = shell.startAutoPull(WS, [
      { docRoot: "", folder: folder("slow", "/s") },
      { docRoot: "", folder: folder("bad", "/b") },
    ]);
    stop();
    release!();
    await new Promise((r) => setTimeout(r, 0));
    expect(stopped).toEqual(["slow"]);
    expect(warnings).toEqual(["[vantrel auto-pull] watchSource failed for /b: denied"]);
  });

  it("tells the user when a folder's watch cannot start while it is wanted", async () => {
    const errors: string[] = [];
    const engine = { watchSource: () => Promise.reject(new Error("cannot start a watch: Too many open files")) } as unknown as FolderSyncEngine;
    const toast = { show: () => undefined, error: (m: string) => errors.push(m) };
    const shell = createSyncShell({ engine, toast, warn: () => undefined } as unknown as SyncShellDeps);
    const stop = shell.startAutoPull(WS, [{ docRoot: "", folder: folder("full", "/f") }]);
    await new Promise((r) => setTimeout(r, 0));
    expect(errors).toEqual(["New files in /f won't be pulled in automatically: cannot start a watch: Too many open files"]);
    stop();
  });
});
