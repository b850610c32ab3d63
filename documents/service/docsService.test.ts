import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createSnapshotStore } from "../history/snapshots";
import { contentHash } from "./contentHash";
import { DocsService, type DocWatchEvent } from "./docsService";
import { MemoryGit, MemoryHost, portsFromHost } from "./testing/memoryHost";
import type { DocsTreeEntry } from "./ports";

const WS = "/ws";

function setup(files: Record<string, string> = {}, options: { git?: boolean } = {}) {
  const host = new MemoryHost().seed(files);
  const { fs, watcher } = portsFromHost(host);
  const warnings: string[] = [];
  const git = options.git ? new MemoryGit() : undefined;
  const service = new DocsService({
    fs,
    watcher,
    snapshots: createSnapshotStore(fs),
    git,
    warn: (message) => warnings.push(message),
  });
  return { host, service, warnings, git, snapshots: createSnapshotStore(fs) };
}

/** Like setup, with the scope granted as a loaded workspace has it. */
async function granted(files: Record<string, string> = {}, options: { git?: boolean } = {}) {
  const parts = setup(files, options);
  await parts.host.allowWorkspace(WS);
  return parts;
}

describe("contentHash", () => {
  it.each([
    ["", 5381],
    ["abc", 193409669],
  ])("%j hashes to %i", (text, hash) => {
    expect(contentHash(text)).toBe(hash);
  });

  it("stays an unsigned 32-bit value over long and non-ASCII text", () => {
    const hash = contentHash("ä€😀".repeat(5000));
    expect(Number.isInteger(hash) && hash >= 0 && hash < 2 ** 32).toBe(true);
  });
});

describe("listing", () => {
  it("grants the workspace first; without the grant every call is refused", async () => {
    const { host, service } = setup({ "/ws/a.md": "A" });
    await expect(host.readDir(WS)).rejects.toThrow(/forbidden path/);
    host.calls.length = 0;
    expect((await service.listDocs(WS)).map((doc) => doc.relpath)).toEqual(["a.md"]);
    expect(host.calls[0]).toBe("allow_workspace /ws");
  });

  // The fake host lists a folder's sub-folders before its files.
  it("lists only documents outside skipped and dot folders, depth first in listing order", async () => {
    const { service } = setup({
      "/ws/.github/a.md": "",
      "/ws/node_modules/x.md": "",
      "/ws/.vantrel/y.md": "",
      "/ws/docs/b.MD": "---\ntitle: B\n---\n",
      "/ws/docs/deep/c.mdx": "",
      "/ws/img.png": "",
    });
    const docs = await service.listDocs(WS);
    expect(docs.map((doc) => doc.relpath)).toEqual(["docs/deep/c.mdx", "docs/b.MD"]);
    expect(docs[1]).toMatchObject({ path: "/ws/docs/b.MD", title: "B" });
    expect(await service.listFolders(WS)).toEqual(["docs", "docs/deep"]);
  });

  it("lists the documents and the folders from one walk, as the two listings give them", async () => {
    const { host, service } = await granted({ "/ws/b/x.md": "X", "/ws/a/deep/y.md": "Y", "/ws/empty/.keep": "", "/ws/locked/z.md": "" });
    host.unreadable.add("/ws/locked");
    const docs = await service.listDocs(WS);
    const folders = await service.listFolders(WS);
    host.calls.length = 0;
    const both = await service.listDocsAndFolders(WS);
    expect(both).toEqual({ docs, folders });
    expect(folders).toEqual(["a", "a/deep", "b", "empty", "locked"]);
    expect(host.calls.filter((c) => c.startsWith("readDir ")).length).toBe(6);
  });

  it("walks through a port's tree read in one call, with the same documents, folders, order and warnings", async () => {
    const files = { "/ws/a.md": "A", "/ws/.hidden/h.md": "", "/ws/node_modules/m.md": "", "/ws/b/x.md": "X", "/ws/b/deep/y.md": "Y", "/ws/private/p.md": "", "/ws/z/b.md": "B" };
    const make = () => {
      const parts = setup(files);
      parts.host.unreadable.add("/ws/private");
      parts.host.link("/ws/z/loop", "/ws");
      return parts;
    };
    const plain = make();
    const tree = make();
    const { fs, watcher } = portsFromHost(tree.host);
    const trees: string[] = [];
    // As the host reads a tree: each entered folder's listing, or its error, in its entry.
    const readTree = async (path: string, skip: { names: readonly string[]; hidden: boolean }): Promise<DocsTreeEntry[]> => {
      trees.push(path);
      const fill = async (folder: string): Promise<DocsTreeEntry[]> =>
        Promise.all(
          (await fs.readDir(folder)).map(async (entry): Promise<DocsTreeEntry> => {
            if (!entry.isDirectory || entry.isSymlink || skip.names.includes(entry.name) || (skip.hidden && entry.name.startsWith("."))) return entry;
            return fill(entry.path!).then(
              (entries) => ({ ...entry, entries }),
              (error: unknown) => ({ ...entry, error: error instanceof Error ? error.message : String(error) }),
            );
          }),
        );
      return fill(path);
    };
    const warnings: string[] = [];
    const service = new DocsService({ fs: { ...fs, readTree }, watcher, warn: (message) => warnings.push(message) });
    const both = await service.listDocsAndFolders(WS);
    expect(both).toEqual(await plain.service.listDocsAndFolders(WS));
    expect(both.docs.map((doc) => doc.relpath)).toEqual(["b/deep/y.md", "b/x.md", "z/b.md", "a.md"]);
    expect(trees).toEqual([WS]);
    expect(warnings).toEqual(plain.warnings);
    expect(warnings.join("\n")).toMatch(/unreadable folder \/ws\/private[\s\S]*linked folder \/ws\/z\/loop/);
    // The root that cannot be read fails the listing, as a listing per folder does.
    tree.host.unreadable.add(WS);
    await expect(service.listDocs(WS)).rejects.toThrow();
  });

  it("seeds .vantrel/.gitignore once and leaves an existing one alone", async () => {
    const { host, service } = setup({ "/ws/a.md": "" });
    await service.listDocs(WS);
    expect(host.files.get("/ws/.vantrel/.gitignore")).toBe("*\n");
    host.files.set("/ws/.vantrel/.gitignore", "custom\n");
    await service.listDocs(WS);
    expect(host.files.get("/ws/.vantrel/.gitignore")).toBe("custom\n");
  });

  it("skips an unreadable file or folder and a linked folder loop with warnings", async () => {
    const { host, service, warnings } = setup({ "/ws/a.md": "A", "/ws/locked.md": "", "/ws/private/p.md": "", "/ws/z/b.md": "B" });
    host.unreadable.add("/ws/locked.md");
    host.unreadable.add("/ws/private");
    host.link("/ws/z/loop", "/ws");
    host.link("/ws/z/linked.md", "/ws/a.md");
    const docs = await service.listDocs(WS);
    expect(docs.map((doc) => doc.relpath).sort()).toEqual(["a.md", "z/b.md", "z/linked.md"]);
    expect(warnings.join("\n")).toMatch(/locked\.md[\s\S]*private|private[\s\S]*locked\.md/);
    expect(warnings.join("\n")).toMatch(/linked folder \/ws\/z\/loop/);
    expect(await service.listFolders(WS)).not.toContain("z/loop");
  });

  it("reads through a port's lists of files with the same documents, order and warnings", async () => {
    const files: Record<string, string> = { "/ws/locked.md": "" };
    for (let i = 0; i < 150; i++) files[`/ws/f${i % 7}/sub${i % 3}/d${i}.md`] = `# D${i}`;
    const plain = setup(files);
    plain.host.unreadable.add("/ws/locked.md");
    const batched = setup(files);
    batched.host.unreadable.add("/ws/locked.md");
    const { fs, watcher } = portsFromHost(batched.host);
    const batches: number[] = [];
    let failNext = false;
    const warnings: string[] = [];
    const service = new DocsService({
      fs: {
        ...fs,
        async readTextFiles(paths) {
          batches.push(paths.length);
          if (failNext) throw "the host went away";
          return Promise.all(paths.map((path) => fs.readTextFile(path).catch((e: unknown) => (e instanceof Error ? e : new Error(String(e))))));
        },
      },
      watcher,
      warn: (message) => warnings.push(message),
    });
    const shown = (docs: { relpath: string; title: string }[]) => docs.map((doc) => `${doc.relpath} ${doc.title}`);
    expect(shown(await service.listDocs(WS))).toEqual(shown(await plain.service.listDocs(WS)));
    expect(batches).toEqual([64, 64, 23]);
    expect(warnings).toEqual(plain.warnings);
    failNext = true;
    expect(await service.listDocs(WS)).toEqual([]);
    expect(warnings.filter((w) => w.includes("the host went away"))).toHaveLength(151);
  });

  it("tells the walked relpaths while the host still reads the texts", async () => {
    const { host } = setup({ "/ws/b.md": "B", "/ws/a/c.md": "C", "/ws/a/deep/d.md": "D" });
    const { fs, watcher } = portsFromHost(host);
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    const service = new DocsService({
      fs: { ...fs, readTextFiles: async (paths) => (await held, Promise.all(paths.map((path) => fs.readTextFile(path)))) },
      watcher,
    });
    const told: Array<{ docs: readonly string[]; folders: readonly string[] }> = [];
    const listing = service.listDocsAndFolders(WS, { walked: (docs, folders) => told.push({ docs, folders }) });
    await vi.waitFor(() => expect(told).toHaveLength(1));
    const [walked] = told;
    release();
    const listed = await listing;
    expect(walked.docs).toEqual(listed.docs.map((doc) => doc.relpath));
    expect([...walked.folders].sort()).toEqual(listed.folders);
  });

  it("fails when the workspace folder itself cannot be listed", async () => {
    const { host, service } = setup({ "/ws/a.md": "" });
    host.unreadable.add("/ws");
    await expect(service.listDocs(WS)).rejects.toThrow(/permission denied/);
  });
});

describe("saving and the watch", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  async function watching(files: Record<string, string>) {
    const parts = setup(files);
    const events: DocWatchEvent[] = [];
    const stop = await parts.service.watch(WS, (event) => events.push(event));
    const settle = async (ms = 300) => {
      await vi.advanceTimersByTimeAsync(ms);
    };
    return { ...parts, events, stop, settle };
  }

  it("drops the echo of its own save within 2,000 ms, also a second echo, but not later", async () => {
    const { host, service, events, settle } = await watching({ "/ws/a.md": "old" });
    await service.saveDoc(WS, "a.md", "new");
    await settle();
    host.touch("/ws/a.md");
    await settle(1000);
    expect(events).toEqual([]);
    await settle(700);
    host.touch("/ws/a.md");
    await settle();
    expect(events).toHaveLength(1);
    expect(events[0]).toMatchObject({ kind: "changed", relpath: "a.md", doc: { raw: "new" } });
  });

  it("drops the reports of its own move, but not a file written again where one was moved from", async () => {
    const { host, service, events, settle } = await watching({ "/ws/a.md": "A", "/ws/c.md": "C" });
    await service.renameDoc(WS, "a.md", "notes/a.md");
    await service.renameDoc(WS, "c.md", "notes/c.md");
    host.outsideWrite("/ws/c.md", "again");
    await settle();
    expect(events).toEqual([expect.objectContaining({ kind: "changed", relpath: "c.md", doc: expect.objectContaining({ raw: "again" }) })]);
  });

  it("never reports the text from before a save whose write was under way while the report was read", async () => {
    const host = new MemoryHost().seed({ "/ws/a.md": "old" });
    const { fs, watcher } = portsFromHost(host);
    // The next read takes the text at once and answers only when let go, as a slow reply would.
    let held: { text: string; answer: (text: string) => void } | null = null;
    let holdNext = false;
    const slowFs = {
      ...fs,
      readTextFile: async (path: string, options?: { keepMark?: boolean }) => {
        const text = await fs.readTextFile(path, options);
        if (!holdNext) return text;
        holdNext = false;
        return new Promise<string>((answer) => (held = { text, answer }));
      },
    };
    const service = new DocsService({ fs: slowFs, watcher });
    const events: DocWatchEvent[] = [];
    await service.watch(WS, (event) => events.push(event));
    await service.saveDoc(WS, "a.md", "first");
    holdNext = true;
    await vi.advanceTimersByTimeAsync(300);
    expect(held).not.toBeNull();
    await service.saveDoc(WS, "a.md", "second");
    held!.answer(held!.text);
    await vi.advanceTimersByTimeAsync(600);
    expect(events).toEqual([]);
    host.outsideWrite("/ws/a.md", "theirs");
    await vi.advanceTimersByTimeAsync(300);
    expect(events.map((event) => event.kind === "changed" && event.doc.raw)).toEqual(["theirs"]);
  });

  it("reports an outside change with other content inside the window", async () => {
    const { host, service, events, settle } = await watching({ "/ws/a.md": "old" });
    await service.saveDoc(WS, "a.md", "mine");
    host.outsideWrite("/ws/a.md", "theirs");
    await settle();
    expect(events).toEqual([expect.objectContaining({ kind: "changed", doc: expect.objectContaining({ raw: "theirs" }) })]);
  });

  it("reports removals, other dot folders, and never skipped folders or other files", async () => {
    const { host, events, settle } = await watching({ "/ws/a.md": "A" });
    host.outsideRemove("/ws/a.md");
    host.outsideWrite("/ws/.github/x.md", "X");
    host.outsideWrite("/ws/node_modules/y.md", "Y");
    host.outsideWrite("/ws/.vantrel/trash/z.md", "Z");
    host.outsideWrite("/ws/image.png", "P");
    await settle();
    expect(events.map((event) => `${event.kind} ${event.relpath}`)).toEqual(["removed a.md", "changed .github/x.md"]);
  });

  it("stops reporting once stopped, and without a watcher gives a stop that does nothing", async () => {
    const { host, events, stop, settle } = await watching({});
    stop();
    host.outsideWrite("/ws/a.md", "A");
    await settle();
    expect(events).toEqual([]);
    expect(host.watchCount).toBe(0);
    const bare = new DocsService({ fs: portsFromHost(host).fs });
    expect(typeof (await bare.watch(WS, () => undefined))).toBe("function");
  });

  it("writes a snapshot per save and still saves when the snapshot fails", async () => {
    const { host, service, snapshots } = await granted({ "/ws/a.md": "" });
    await service.saveDoc(WS, "a.md", "one");
    expect((await snapshots.list(WS, "a.md")).map((s) => s.summary)).toEqual(["Created"]);
    host.unwritable.add(`/ws/.vantrel/history/a.md/${Date.now() + 5}.json`);
    vi.setSystemTime(Date.now() + 5);
    await service.saveDoc(WS, "a.md", "two");
    expect(host.files.get("/ws/a.md")).toBe("two");
  });

  it.each([
    ["without git, keeps the text from disk as the oldest version before the first write", false, ["two", "one", "original"]],
    ["in a repository, leaves the original to git", true, ["two", "one"]],
  ])("%s", async (_name, repo, versions) => {
    const { service, snapshots, git } = await granted({ "/ws/a.md": "original" }, { git: true });
    git!.repo = repo;
    await service.saveDoc(WS, "a.md", "one");
    vi.setSystemTime(Date.now() + 5);
    await service.saveDoc(WS, "a.md", "two");
    expect((await snapshots.list(WS, "a.md")).map((s) => s.content)).toEqual(versions);
  });

  it("asks git once per workspace, and again after a failure or a change under .git", async () => {
    const { host, service, snapshots, git } = await granted(
      { "/ws/a.md": "A0", "/ws/b.md": "B0", "/ws/c.md": "C0", "/ws/d.md": "D0" },
      { git: true },
    );
    const asked = vi.spyOn(git!, "isRepo");
    await service.watch(WS, () => undefined);
    git!.failing = true;
    await service.saveDoc(WS, "a.md", "A1");
    git!.failing = false;
    await Promise.all([service.saveDoc(WS, "b.md", "B1"), service.saveDoc(WS, "c.md", "C1")]);
    expect(asked).toHaveBeenCalledTimes(2);
    expect((await snapshots.list(WS, "b.md")).map((s) => s.content)).toEqual(["B1"]);
    // `.git` removed by hand: the next first save keeps its original again.
    git!.repo = false;
    host.outsideRemove("/ws/.git/HEAD");
    await vi.advanceTimersByTimeAsync(300);
    await service.saveDoc(WS, "d.md", "D1");
    expect(asked).toHaveBeenCalledTimes(3);
    expect((await snapshots.list(WS, "d.md")).map((s) => s.content)).toEqual(["D1", "D0"]);
  });
});

describe("a watcher report", () => {
  /** A service whose watcher reports exactly the paths a test hands it, counting the reads in flight. */
  async function reporting(files: Record<string, string>) {
    const host = new MemoryHost().seed(files);
    await host.allowWorkspace(WS);
    const { fs } = portsFromHost(host);
    const reads = { now: 0, most: 0 };
    const callbacks: Array<(event: { paths: string[] }) => void> = [];
    const warnings: string[] = [];
    const service = new DocsService({
      fs: {
        ...fs,
        readTextFile: async (path) => {
          reads.most = Math.max(reads.most, ++reads.now);
          try {
            return await fs.readTextFile(path);
          } finally {
            reads.now -= 1;
          }
        },
      },
      watcher: {
        watch: (_path, callback) => {
          callbacks.push(callback);
          return () => undefined;
        },
      },
      warn: (message) => warnings.push(message),
    });
    const report = (paths: string[]) => callbacks.forEach((callback) => callback({ paths }));
    return { host, service, reads, report, warnings };
  }

  it("is read whole with several reads at once and handed over in one batch, in report order", async () => {
    const files = Object.fromEntries(Array.from({ length: 40 }, (_, i) => [`/ws/n${i}.md`, `old ${i}`]));
    const { host, service, reads, report } = await reporting({ ...files, "/ws/gone.md": "G" });
    const batches: DocWatchEvent[][] = [];
    const single: DocWatchEvent[] = [];
    await service.watch(WS, { onBatch: (events) => batches.push(events) });
    await service.watch(WS, (event) => single.push(event));
    await service.saveDoc(WS, "n5.md", "mine");
    for (let i = 0; i < 40; i++) if (i !== 5) host.outsideWrite(`/ws/n${i}.md`, `new ${i}`);
    host.outsideRemove("/ws/gone.md");
    reads.most = 0;
    report([...Object.keys(files), "/ws/gone.md", "/ws/n3.md", "/ws/pic.png", "/ws/.git/x.md"]);
    await vi.waitFor(() => expect([batches.length, single.length > 0]).toEqual([1, true]));

    const expected = [...Array.from({ length: 40 }, (_, i) => i).filter((i) => i !== 5).map((i) => `changed n${i}.md new ${i}`), "removed gone.md"];
    const shown = (event: DocWatchEvent) => `${event.kind} ${event.relpath}${event.kind === "changed" ? " " + event.doc.raw : ""}`;
    expect(batches.map((batch) => batch.map(shown))).toEqual([expected]);
    expect(single.map(shown)).toEqual(expected);
    expect(reads.most).toBeGreaterThan(1);
  });

  it("keeps the watch going when the listener throws", async () => {
    const { host, service, report, warnings } = await reporting({ "/ws/a.md": "A" });
    const seen: string[] = [];
    await service.watch(WS, {
      onBatch: (events) => {
        seen.push(...events.map((event) => event.relpath));
        if (seen.length === 1) throw new Error("store gone");
      },
    });
    report(["/ws/a.md"]);
    host.outsideWrite("/ws/b.md", "B");
    report(["/ws/b.md"]);
    await vi.waitFor(() => expect(seen).toEqual(["a.md", "b.md"]));
    expect(warnings).toEqual([expect.stringMatching(/a\.md: store gone/)]);
  });
});

describe("create, rename, duplicate, pin", () => {
  it("never overwrites an existing file when creating", async () => {
    const { host, service } = await granted({ "/ws/a.md": "keep" });
    await expect(service.createDoc(WS, "a.md", "new")).rejects.toThrow('"a.md" already exists.');
    expect(host.files.get("/ws/a.md")).toBe("keep");
    const doc = await service.createDoc(WS, "b.md", "---\ntitle: B\n---\n");
    expect(doc).toMatchObject({ path: "/ws/b.md", relpath: "b.md", title: "B" });
    // A name in folders that do not exist yet: they are made.
    expect(await service.createDoc(WS, "guides/setup/first.md", "F")).toMatchObject({ relpath: "guides/setup/first.md" });
    expect(host.files.get("/ws/guides/setup/first.md")).toBe("F");
  });

  it.each(["renameDoc", "duplicateDoc"] as const)("%s onto an existing file changes nothing", async (operation) => {
    const { host, service } = await granted({ "/ws/a.md": "A", "/ws/b.md": "B" });
    await expect(service[operation](WS, "a.md", "b.md")).rejects.toThrow('"b.md" already exists.');
    expect([host.files.get("/ws/a.md"), host.files.get("/ws/b.md")]).toEqual(["A", "B"]);
  });

  it("renames and duplicates; the old history stays at the old relpath", async () => {
    const { host, service, snapshots } = await granted({ "/ws/a.md": "A" });
    await service.saveDoc(WS, "a.md", "A2");
    const renamed = await service.renameDoc(WS, "a.md", "b.md");
    expect(renamed).toMatchObject({ relpath: "b.md", raw: "A2" });
    expect(host.files.has("/ws/a.md")).toBe(false);
    await service.duplicateDoc(WS, "b.md", "c.md");
    expect(host.files.get("/ws/c.md")).toBe("A2");
    // The text before the first save, and the save.
    expect(await snapshots.list(WS, "a.md")).toHaveLength(2);
    // Into a folder that does not exist yet: it is made.
    expect(await service.renameDoc(WS, "b.md", "new/deeper/b.md")).toMatchObject({ relpath: "new/deeper/b.md", raw: "A2" });
    expect(host.files.get("/ws/new/deeper/b.md")).toBe("A2");
  });

  it("pins by rewriting the frontmatter", async () => {
    const { service } = await granted({ "/ws/a.md": "Body" });
    expect(await service.setPinned(WS, "a.md", true)).toMatchObject({ pinned: true, raw: "---\npinned: true\n---\n\nBody" });
  });

  it("refuses relpaths that leave the workspace", async () => {
    const { service } = await granted({});
    await expect(service.saveDoc(WS, "../etc/passwd.md", "x")).rejects.toThrow(/Invalid document path/);
    await expect(service.deleteFolder(WS, "")).rejects.toThrow(/Invalid folder path/);
    await expect(service.trashFolder(WS, "/")).rejects.toThrow(/Invalid folder path/);
  });
});

describe("folders", () => {
  it("moves a nested folder, creating its sub-folders, and removes the emptied old folder", async () => {
    const { host, service } = await granted({ "/ws/a/x.md": "X", "/ws/a/sub/y.md": "Y", "/ws/b/": "" });
    expect(await service.moveFolder(WS, "a/", "b")).toBe(2);
    expect(host.files.get("/ws/b/sub/y.md")).toBe("Y");
    expect(host.dirs.has("/ws/a")).toBe(false);
  });

  it("moves into a folder inside the old one without losing it", async () => {
    const { host, service } = await granted({ "/ws/a/x.md": "X" });
    expect(await service.moveFolder(WS, "a", "a/inner")).toBe(1);
    expect(host.files.get("/ws/a/inner/x.md")).toBe("X");
  });

  it("stops at a name taken in the target; moved ones stay moved and the old folder stays", async () => {
    const { host, service } = await granted({ "/ws/a/1.md": "1", "/ws/a/2.md": "2", "/ws/b/2.md": "B2" });
    await expect(service.moveFolder(WS, "a", "b")).rejects.toThrow('"b/2.md" already exists.');
    expect(host.files.get("/ws/b/1.md")).toBe("1");
    expect(host.files.get("/ws/a/2.md")).toBe("2");
  });

  it.each([
    ["moveFolder", (s: DocsService) => s.moveFolder(WS, "a", "b"), /Can't move “a”/],
    ["trashFolder", (s: DocsService) => s.trashFolder(WS, "a"), /Can't move to the basket “a”/],
    ["deleteFolder", (s: DocsService) => s.deleteFolder(WS, "a"), /Can't delete “a”/],
  ])("%s refuses a folder with other files, lists them and changes nothing", async (_name, run, message) => {
    const { host, service } = await granted({ "/ws/a/x.md": "X", "/ws/a/pic.png": "PNG", "/ws/a/.cache/n.md": "N" });
    await service.listDocs(WS);
    const before = new Map(host.files);
    const error = await run(service).catch((caught: Error) => caught);
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toMatch(message);
    expect((error as Error).message).toContain("a/pic.png");
    if (_name !== "deleteFolder") expect((error as Error).message).toContain("a/.cache/n.md");
    expect(host.files).toEqual(before);
  });

  it("trashes a folder's documents and removes it; a folder without documents is still removed", async () => {
    const { host, service } = await granted({ "/ws/a/x.md": "X", "/ws/a/s/y.md": "Y", "/ws/e/f/": "" });
    const entries = await service.trashFolder(WS, "a");
    expect(entries.map((entry) => entry.relpath)).toEqual(["a/s/y.md", "a/x.md"]);
    expect(host.dirs.has("/ws/a")).toBe(false);
    expect(await service.trashFolder(WS, "e")).toEqual([]);
    expect(host.dirs.has("/ws/e")).toBe(false);
  });

  it("deletes a folder of documents for good", async () => {
    const { host, service } = await granted({ "/ws/m/x.md": "X", "/ws/m/s/y.md": "Y" });
    await service.deleteFolder(WS, "m");
    expect([...host.files.keys()].filter((path) => path.startsWith("/ws/m"))).toEqual([]);
    expect(host.dirs.has("/ws/m")).toBe(false);
  });
});

describe("basket", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(1_700_000_000_000);
  });
  afterEach(() => vi.useRealTimers());

  const trashList = (host: MemoryHost) => JSON.parse(host.files.get("/ws/.vantrel/trash.json") ?? "null");

  it("gives two deletions in one millisecond different ids and keeps the newest first", async () => {
    const { host, service } = await granted({ "/ws/a.md": "A", "/ws/d/b.md": "B" });
    const first = await service.trashDoc(WS, "a.md");
    const second = await service.trashDoc(WS, "d/b.md");
    const stamp = (1_700_000_000_000).toString(36);
    expect([first.id, second.id]).toEqual([`${stamp}-0`, `${stamp}-1`]);
    expect(second).toEqual({ id: `${stamp}-1`, relpath: "d/b.md", name: "b.md", deletedAt: 1_700_000_000_000 });
    expect(trashList(host).map((entry: { id: string }) => entry.id)).toEqual([second.id, first.id]);
    expect(host.files.get(`/ws/.vantrel/trash/${first.id}.md`)).toBe("A");
    expect(host.files.get("/ws/.vantrel/trash.json")).toContain('\n  {\n    "id"');
  });

  it("restores under a free \"(restored)\" name when the path is taken, with a snapshot", async () => {
    const { host, service, snapshots } = await granted({ "/ws/notes/a.md": "one" });
    const first = await service.trashDoc(WS, "notes/a.md");
    host.seed({ "/ws/notes/a.md": "two" });
    const second = await service.trashDoc(WS, "notes/a.md");
    host.seed({ "/ws/notes/a.md": "three" });
    expect((await service.restoreFromTrash(WS, first.id)).relpath).toBe("notes/a (restored).md");
    expect((await service.restoreFromTrash(WS, second.id)).relpath).toBe("notes/a (restored 2).md");
    expect(host.files.get("/ws/notes/a (restored 2).md")).toBe("two");
    expect(await snapshots.list(WS, "notes/a (restored).md")).toHaveLength(1);
    expect(await service.listTrash(WS)).toEqual([]);
    await expect(service.restoreFromTrash(WS, first.id)).rejects.toThrow("That item is no longer in the basket.");
  });

  it("restores into a folder that no longer exists", async () => {
    const { host, service } = await granted({ "/ws/gone/deep/a.md": "A" });
    const entry = await service.trashDoc(WS, "gone/deep/a.md");
    await service.trashFolder(WS, "gone");
    expect((await service.restoreFromTrash(WS, entry.id)).relpath).toBe("gone/deep/a.md");
    expect(host.files.get("/ws/gone/deep/a.md")).toBe("A");
  });

  it.each<[string, { id?: string; relpath: string }]>([
    ["a parent escape", { relpath: "../outside.md" }],
    ["an absolute path", { relpath: "/etc/x.md" }],
    ["a drive path", { relpath: "C:/x.md" }],
    ["an empty segment", { relpath: "a//b.md" }],
    ["a control character", { relpath: "a\u0000.md" }],
    ["a file that is no document", { relpath: ".git/hooks/pre-commit" }],
    ["the sidecar folder", { relpath: ".vantrel/trash.json.md" }],
    ["a crafted id", { id: "../../a", relpath: "a.md" }],
  ])("refuses to restore an entry with %s", async (_name, crafted) => {
    const { host, service } = await granted({});
    const entry = { id: "abc-0", name: "a.md", deletedAt: 1, ...crafted };
    host.seed({
      "/ws/.vantrel/trash.json": JSON.stringify([entry]),
      [`/ws/.vantrel/trash/${entry.id}.md`]: "payload",
      "/ws/outside.md": "untouched",
    });
    const before = new Map(host.files);
    await expect(service.restoreFromTrash(WS, entry.id)).rejects.toThrow(/can't be restored/);
    expect(host.files).toEqual(before);
  });

  it("refuses to delete an entry with a crafted id, and empties without touching other files", async () => {
    const { host, service } = await granted({ "/ws/keep.md": "K" });
    host.seed({
      "/ws/.vantrel/trash.json": JSON.stringify([{ id: "../../keep", relpath: "a.md", name: "a.md", deletedAt: 1 }]),
    });
    await expect(service.deleteTrashEntry(WS, "../../keep")).rejects.toThrow(/invalid id/);
    await service.emptyTrash(WS);
    expect(host.files.get("/ws/keep.md")).toBe("K");
    expect(trashList(host)).toEqual([]);
  });

  it("deletes an entry whose copy was removed by hand, and a missing entry is no error", async () => {
    const { host, service } = await granted({ "/ws/a.md": "A" });
    const entry = await service.trashDoc(WS, "a.md");
    host.files.delete(`/ws/.vantrel/trash/${entry.id}.md`);
    await expect(service.restoreFromTrash(WS, entry.id)).rejects.toThrow(/no such file/);
    await service.deleteTrashEntry(WS, entry.id);
    await service.deleteTrashEntry(WS, "zz-9");
    expect(await service.listTrash(WS)).toEqual([]);
  });

  it("keeps an unparsable trash.json aside instead of replacing it with one entry", async () => {
    const { host, service, warnings } = await granted({ "/ws/a.md": "A", "/ws/.vantrel/trash.json": "[{broken" });
    await service.trashDoc(WS, "a.md");
    expect(host.files.get(`/ws/.vantrel/trash.json.corrupt-${Date.now()}`)).toBe("[{broken");
    expect(trashList(host)).toHaveLength(1);
    expect(warnings.join()).toMatch(/kept as/);
  });

  it("never overwrites a trash.json it cannot read, and leaves the document in place", async () => {
    const { host, service } = await granted({ "/ws/a.md": "A", "/ws/.vantrel/trash.json": "[]" });
    host.unreadable.add("/ws/.vantrel/trash.json");
    await expect(service.trashDoc(WS, "a.md")).rejects.toThrow(/basket list can't be read/);
    expect(host.files.get("/ws/a.md")).toBe("A");
    expect(host.files.get("/ws/.vantrel/trash.json")).toBe("[]");
    expect(await service.listTrash(WS)).toEqual([]);
  });

  it("keeps the original when its basket entry cannot be written", async () => {
    const { host, service } = await granted({ "/ws/a.md": "A" });
    host.unwritable.add("/ws/.vantrel/trash.json");
    // The temporary copy written first fails too, whatever it is called.
    const write = host.writeTextFile.bind(host);
    host.writeTextFile = async (path, text) => {
      if (/\/\.vt-[0-9a-f]{16}\.tmp$/.test(path)) throw new Error(`no space left on device: ${path}`);
      return write(path, text);
    };
    await expect(service.trashDoc(WS, "a.md")).rejects.toThrow(/no space left/);
    expect(host.files.get("/ws/a.md")).toBe("A");
    expect([...host.files.keys()].filter((path) => path.startsWith("/ws/.vantrel/trash/"))).toEqual([]);
  });

  it("lists newest first, equal times in file order, and skips malformed items", async () => {
    const { host, service } = await granted({});
    const entry = (id: string, deletedAt: number) => ({ id, relpath: `${id}.md`, name: `${id}.md`, deletedAt });
    host.seed({
      "/ws/.vantrel/trash.json": JSON.stringify([entry("a-0", 1), entry("b-0", 3), 42, entry("c-0", 1), { id: "d-0" }]),
    });
    expect((await service.listTrash(WS)).map((item) => item.id)).toEqual(["b-0", "a-0", "c-0"]);
  });
});

describe("history and git", () => {
  it("merges snapshots with the file's commits, and git errors give snapshots only", async () => {
    const { service, git } = await granted({ "/ws/a.md": "" }, { git: true });
    await service.saveDoc(WS, "a.md", "A");
    git!.logs.set("a.md", [{ hash: "1234567890", message: "first", author: "Ann", timestamp: 1 }]);
    expect((await service.listHistory(WS, "a.md")).map((item) => item.kind)).toEqual(["snapshot", "commit"]);
    git!.failing = true;
    expect((await service.listHistory(WS, "a.md")).map((item) => item.kind)).toEqual(["snapshot"]);
    expect(await service.gitChanges(WS)).toEqual([]);
    expect(await service.gitBranch(WS)).toBeNull();
  });

  it("names a detached head by the commit it sits on", async () => {
    const { service, git } = await granted({}, { git: true });
    git!.branch = "HEAD";
    git!.logs.set("", [{ hash: "1a2b3c4d5e6f", message: "m", author: "Ann", timestamp: 1 }]);
    expect(await service.gitBranch(WS)).toBe("detached at 1a2b3c4");
    git!.branch = "main";
    expect(await service.gitBranch(WS)).toBe("main");
  });

  it("without an adapter: no commits, no branch, and a commit fails", async () => {
    const { service } = await granted({});
    expect(await service.contentAtCommit(WS, "h", "a.md")).toBeNull();
    expect(await service.gitChanges(WS)).toEqual([]);
    await expect(service.gitCommit(WS, ["a.md"], "m")).rejects.toThrow("Not a git repository");
  });
});
