// The `.vantrel` files as several windows, a full disk, a moved folder and a killed save leave them.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { existsSync, mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createShellAdapters, type FsAdapter } from "../../shell/adapters";
import { createFakeHost, type FakeHost } from "../../shell/testing/fakeHost";
import { JsonFiles, RETRY_MS, WorkspaceGoneError } from "./jsonFile";
import { createListFileStore, HELD_RECHECK_MS, type ListFollower } from "./listFiles";
import { createProductStore, type ProductFileRecord } from "./productFiles";
import { createRunsFileStore } from "./runFiles";

let host: FakeHost;
let fs: FsAdapter;
let ws: string;
let full: boolean;
let told: string[];

beforeEach(() => {
  host = createFakeHost();
  host.install();
  const real = createShellAdapters().fs;
  full = false;
  // The host's own words for a full disk, on the temporary copy the store writes first.
  fs = {
    ...real,
    writeTextFile: async (path, text) => {
      if (full) throw new Error(`failed to write ${path}: No space left on device`);
      return real.writeTextFile(path, text);
    },
  };
  ws = host.folder("proj");
  host.grant(ws);
  told = [];
});
afterEach(() => {
  vi.useRealTimers();
  host.dispose();
});

const vantrel = (...parts: string[]) => join(ws, ".vantrel", ...parts);
const onDisk = (name: string) => JSON.parse(readFileSync(vantrel(name), "utf8")).items as Array<{ id: string }>;
const ids = (list: Array<{ id: string }>) => list.map((r) => r.id).sort();

/** One window: its files, its tasks file store and its in-memory list following the file. */
function window(label: string) {
  const files = new JsonFiles(fs, { writeFailed: (_p, message) => told.push(`${label}: ${message}`), workspaceGone: (p) => told.push(`${label}: gone ${p}`) });
  const tasks = createListFileStore<{ id: string; title?: string }>(files, "tasks.json");
  let items: Array<{ id: string; title?: string }> = [];
  const typing = { now: false };
  const follower: ListFollower<{ id: string; title?: string }> = {
    current: () => items,
    replace: (next) => void (items = next),
    tell: (message) => told.push(`${label}: ${message}`),
    busy: () => typing.now,
  };
  return {
    typing,
    files,
    tasks,
    async open() {
      items = await tasks.load(ws);
      tasks.follow!(ws, follower);
    },
    /** The view's convention: change the list in memory, then save it whole. */
    async save(next: Array<{ id: string; title?: string }>) {
      items = next;
      await tasks.saveAll(ws, next);
    },
    get items() {
      return items;
    },
  };
}

describe("two windows on one workspace", () => {
  it("keep each other's new tasks, in the file and in memory, and honour deletes", async () => {
    const a = window("A");
    const b = window("B");
    await a.open();
    await b.open();
    await a.save([...a.items, { id: "a1" }]);
    await b.save([...b.items, { id: "b1" }]);
    expect(ids(onDisk("tasks.json"))).toEqual(["a1", "b1"]);
    expect(ids(b.items)).toEqual(["a1", "b1"]);

    // A hears of the file through the watch and takes B's task in; its own record stays the
    // same object, so a page or dialog holding it is not disturbed.
    const held = a.items[0];
    a.files.reported([vantrel("tasks.json")]);
    await vi.waitFor(() => expect(ids(a.items)).toEqual(["a1", "b1"]));
    expect(a.items.find((t) => t.id === "a1")).toBe(held);

    await a.save(a.items.filter((t) => t.id !== "b1"));
    await b.save([...b.items, { id: "b2" }]);
    expect(ids(onDisk("tasks.json"))).toEqual(["a1", "b2"]);
  });

  it("tell the window whose saved change another window then replaced, and show the other's version", async () => {
    const a = window("A");
    const b = window("B");
    writeFileSync((mkdirSync(vantrel(), { recursive: true }), vantrel("tasks.json")), JSON.stringify({ items: [{ id: "t", title: "Old" }] }));
    await a.open();
    await b.open();
    await a.save([{ id: "t", title: "From A" }]);
    await b.save([{ id: "t", title: "From B" }]);
    await a.tasks.refresh!(ws);
    expect(a.items).toEqual([{ id: "t", title: "From B" }]);
    expect(told).toEqual(["A: Another window changed “From B” after this one saved it; its version is shown."]);
  });

  it("still write a record changed in place in memory", async () => {
    const a = window("A");
    await a.open();
    await a.save([{ id: "t", title: "One" }]);
    const list = a.items;
    list[0].title = "Two";
    await a.save(list);
    expect(onDisk("tasks.json")).toEqual([{ id: "t", title: "Two" }]);
  });

  // B changes the record whose title A is typing; A's field must keep what A typed.
  it.each([
    { name: "A's field commits: A's title is saved over B's and B is told", commit: "Typed in A", shown: "Typed in A", toldB: true },
    { name: "A's field is left unchanged: B's version is taken in once the edit is over", commit: null, shown: "From B", toldB: false },
  ])("hold a take-in back while a field is typed in: $name", async ({ commit, shown, toldB }) => {
    writeFileSync((mkdirSync(vantrel(), { recursive: true }), vantrel("tasks.json")), JSON.stringify({ items: [{ id: "t", title: "Old" }, { id: "u", title: "U" }] }));
    const a = window("A");
    const b = window("B");
    await a.open();
    await b.open();
    a.typing.now = true;
    await b.save([{ id: "t", title: "From B" }, { id: "u", title: "U from B" }]);
    a.files.reported([vantrel("tasks.json")]);
    await new Promise((resolve) => setTimeout(resolve, HELD_RECHECK_MS * 2));
    expect(a.items.map((r) => r.title)).toEqual(["Old", "U"]);
    if (commit) await a.save([{ id: "t", title: commit }, a.items[1]]);
    a.typing.now = false;
    await vi.waitFor(() => expect(a.items.map((r) => r.title)).toEqual([shown, "U from B"]));
    expect(onDisk("tasks.json")).toEqual([
      { id: "t", title: commit ?? "From B" },
      { id: "u", title: "U from B" },
    ]);
    await b.tasks.refresh!(ws);
    expect(b.items.map((r) => r.title)).toEqual([shown, "U from B"]);
    expect(told).toEqual(toldB ? ["B: Another window changed “Typed in A” after this one saved it; its version is shown."] : []);
  });

  it("keep a change not yet saved on top of what another window saved", async () => {
    const a = window("A");
    const b = window("B");
    await a.open();
    await b.open();
    await b.save([{ id: "b1" }]);
    // A has a record in memory that its save has not written yet.
    const pending = [{ id: "a1" }];
    a.tasks.follow!(ws, { current: () => pending, replace: (next) => pending.splice(0, pending.length, ...next) });
    await a.tasks.refresh!(ws);
    expect(ids(pending)).toEqual(["a1", "b1"]);
  });
});

describe("products and runs of two windows", () => {
  const product = (id: string, name: string) => ({ id, slug: id, name, order: 0, createdAt: id === "p1" ? 1 : 2 });

  it("a product one window changed is not written back by the other's save, and is taken in", async () => {
    const filesA = new JsonFiles(fs);
    const filesB = new JsonFiles(fs);
    const a = createProductStore(filesA);
    const b = createProductStore(filesB);
    await a.saveAll(ws, [product("p1", "First")]);
    expect(await a.load(ws)).toEqual([product("p1", "First")]);
    expect(await b.load(ws)).toEqual([product("p1", "First")]);
    await b.saveAll(ws, [product("p1", "Renamed in B"), product("p2", "Added in B")]);
    // A saves its list again (another field of another record changed, say): B's rename stays.
    await a.saveAll(ws, [product("p1", "First")]);
    expect(JSON.parse(readFileSync(vantrel("products", "p1", "settings.json"), "utf8")).name).toBe("Renamed in B");
    let shown: ProductFileRecord[] = [product("p1", "First")];
    a.follow!(ws, { current: () => shown, replace: (next) => void (shown = next) });
    filesA.reported([vantrel("products", "p2", "settings.json")]);
    await vi.waitFor(() => expect(shown).toEqual([product("p1", "Renamed in B"), product("p2", "Added in B")]));
  });

  it("runs another window appends are taken in, newest first", async () => {
    const filesA = new JsonFiles(fs);
    const a = createRunsFileStore(filesA, () => "text");
    const b = createRunsFileStore(new JsonFiles(fs), () => "text");
    await a.append(ws, { id: "r1", relpath: "responses/r1.md", startedAt: 1 });
    let shown = await a.list(ws);
    a.follow!(ws, { current: () => shown, replace: (next) => void (shown = next) });
    await b.append(ws, { id: "r2", relpath: "responses/r2.md", startedAt: 2 });
    filesA.reported([vantrel("runs.json")]);
    await vi.waitFor(() => expect(shown.map((run) => run.id)).toEqual(["r2", "r1"]));
  });
});

describe("a failing disk", () => {
  it("names the workspace file, not its temporary copy, tells once, and writes the list once there is room", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout"] });
    const a = window("A");
    await a.open();
    full = true;
    await expect(a.save([{ id: "t1" }])).rejects.toThrow("Couldn't save .vantrel/tasks.json: No space left on device");
    await expect(a.save([{ id: "t1" }, { id: "t2" }])).rejects.toThrow(".vantrel/tasks.json:");
    expect(told).toEqual(["A: Couldn't save .vantrel/tasks.json: No space left on device"]);
    expect(a.files.hasFailed(vantrel("tasks.json"))).toBe(true);
    full = false;
    await vi.advanceTimersByTimeAsync(RETRY_MS);
    vi.useRealTimers();
    await vi.waitFor(() => expect(ids(onDisk("tasks.json"))).toEqual(["t1", "t2"]));
    expect(a.files.hasFailed(vantrel("tasks.json"))).toBe(false);
  });

  it("writes a failed file again as soon as another save succeeds", async () => {
    const a = window("A");
    await a.open();
    const releases = createListFileStore(a.files, "releases.json");
    full = true;
    await expect(a.save([{ id: "t1" }])).rejects.toThrow();
    full = false;
    await releases.saveAll(ws, [{ id: "r1" }]);
    await vi.waitFor(() => expect(ids(onDisk("tasks.json"))).toEqual(["t1"]));
  });

  it("never writes over a file it could not read", async () => {
    mkdirSync(vantrel(), { recursive: true });
    writeFileSync(vantrel("tasks.json"), "{broken");
    const a = window("A");
    await a.open();
    await a.save([{ id: "t1" }]);
    const aside = readdirSync(vantrel()).filter((name) => name.startsWith("tasks.json.corrupt-"));
    expect(aside.map((name) => readFileSync(vantrel(name), "utf8"))).toEqual(["{broken"]);
  });
});

describe("the workspace folder", () => {
  it("moved away while open is never made again by a save, and is told once", async () => {
    const a = window("A");
    await a.open();
    await a.save([{ id: "t1" }]);
    renameSync(ws, ws + "-moved");
    await expect(a.save([{ id: "t1" }, { id: "t2" }])).rejects.toBeInstanceOf(WorkspaceGoneError);
    const runs = createRunsFileStore(a.files, () => "text");
    await expect(runs.append(ws, { id: "r", relpath: "responses/r.md", startedAt: 1 })).rejects.toBeInstanceOf(WorkspaceGoneError);
    expect(existsSync(ws)).toBe(false);
    expect(told).toEqual([`A: gone ${ws}`]);
    expect(ids(JSON.parse(readFileSync(join(ws + "-moved", ".vantrel", "tasks.json"), "utf8")).items)).toEqual(["t1"]);
  });

  it("gets its .vantrel folder back, whole and with its .gitignore, when that folder is deleted while open", async () => {
    const a = window("A");
    await a.open();
    await a.save([{ id: "t1" }]);
    const products = createProductStore(a.files);
    const main = { id: "p", slug: "main", name: "Main" };
    await products.saveAll(ws, [main]);
    await products.load(ws);
    products.follow!(ws, { current: () => [main], replace: () => undefined });
    rmSync(vantrel(), { recursive: true });
    a.files.reported([vantrel("tasks.json"), vantrel("products", "main", "settings.json")]);
    await vi.waitFor(() => {
      expect(ids(onDisk("tasks.json"))).toEqual(["t1"]);
      expect(JSON.parse(readFileSync(vantrel("products", "main", "settings.json"), "utf8"))).toEqual(main);
    });
    expect(readFileSync(vantrel(".gitignore"), "utf8")).toBe("*\n");
  });
});

describe("copies left by a save cut short", () => {
  it("are cleared at opening; a complete copy of a missing or broken file becomes the file first", async () => {
    mkdirSync(vantrel("products", "main"), { recursive: true });
    const list = (id: string) => JSON.stringify({ items: [{ id }] }, null, 2);
    writeFileSync(vantrel("tasks.json"), list("kept"));
    writeFileSync(vantrel("tasks.json.tmp"), list("stale"));
    writeFileSync(vantrel("releases.json.tmp"), list("only-copy"));
    writeFileSync(vantrel("features.json"), "{cut");
    writeFileSync(vantrel("features.json.tmp"), list("newer"));
    writeFileSync(vantrel("inbox.json.tmp"), '{"items": [');
    writeFileSync(vantrel(".prompts.json.0123456789abcdef.tmp"), "partial");
    // The host's name for every temporary file now; a complete one is still no file's content.
    writeFileSync(vantrel(".vt-0123456789abcdef.tmp"), list("host-copy"));
    writeFileSync(vantrel("trash.json"), "[]");
    writeFileSync(vantrel("trash.json.tmp-1700000000000"), "[{");
    writeFileSync(vantrel("products", "main", "settings.json.tmp"), JSON.stringify({ id: "p" }));
    const files = new JsonFiles(fs);
    await files.clearStaleCopies(ws);
    const left = readdirSync(vantrel()).filter((name) => name.endsWith(".tmp") || name.startsWith(".vt-"));
    expect(left).toEqual([]);
    expect(existsSync(vantrel("trash.json.tmp-1700000000000"))).toBe(false);
    expect(readdirSync(vantrel("products", "main"))).toEqual(["settings.json"]);
    expect(onDisk("tasks.json")).toEqual([{ id: "kept" }]);
    expect(onDisk("releases.json")).toEqual([{ id: "only-copy" }]);
    expect(onDisk("features.json")).toEqual([{ id: "newer" }]);
    expect(readdirSync(vantrel()).filter((name) => name.startsWith("features.json.corrupt-")).length).toBe(1);
    expect(existsSync(vantrel("inbox.json"))).toBe(false);
    expect(await createProductStore(files).load(ws)).toEqual([{ id: "p" }]);
  });

  it("leave a host temporary alone while one of this window's writes is under way", async () => {
    mkdirSync(vantrel(), { recursive: true });
    const inFlight = vantrel(".vt-0123456789abcdef.tmp");
    writeFileSync(inFlight, "{}");
    let release!: () => void;
    const gate = new Promise<void>((resolve) => (release = resolve));
    const files = new JsonFiles({ ...fs, writeTextFile: async (path, text) => (await gate, fs.writeTextFile(path, text)) });
    const writing = files.write(vantrel("tasks.json"), { items: [] });
    const clearing = files.clearStaleCopies(ws);
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(existsSync(inFlight)).toBe(true);
    release();
    await Promise.all([writing, clearing]);
    expect(existsSync(inFlight)).toBe(false);
    expect(onDisk("tasks.json")).toEqual([]);
  });
});
