import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { createShellAdapters, type ShellAdapters } from "../../shell/adapters";
import { createFakeHost, type FakeHost } from "../../shell/testing/fakeHost";
import { createAttachmentStore } from "./attachmentFiles";
import { JsonFiles } from "./jsonFile";
import { createListFileStore } from "./listFiles";
import { createGlobalSettingsStore, createProductStore } from "./productFiles";
import { createRunsFileStore } from "./runFiles";

let host: FakeHost;
let adapters: ShellAdapters;
let ws: string;
let notices: string[];
let files: JsonFiles;

beforeEach(() => {
  host = createFakeHost();
  host.install();
  adapters = createShellAdapters();
  ws = host.folder("proj");
  host.grant(ws);
  notices = [];
  files = new JsonFiles(adapters.fs, {
    unreadable: (path) => notices.push(`unreadable ${path.slice(ws.length)}`),
    keptAside: (_path, keptAs) => notices.push(`kept ${keptAs.slice(ws.length).replace(/\d+$/, "<ms>")}`),
  }, () => 77);
});
afterEach(() => host.dispose());

const vantrel = (...parts: string[]) => join(ws, ".vantrel", ...parts);
const write = (path: string, text: string) => {
  mkdirSync(join(path, ".."), { recursive: true });
  writeFileSync(path, text);
};
const read = (path: string) => JSON.parse(readFileSync(path, "utf8"));

describe("list files", () => {
  it("read as empty without a .vantrel folder, and the first save creates it", async () => {
    const tasks = createListFileStore(files, "tasks.json");
    expect(await tasks.load(ws)).toEqual([]);
    await tasks.saveAll(ws + "\\", [{ id: "t1" }]);
    expect(readFileSync(vantrel("tasks.json"), "utf8")).toBe('{\n  "items": [\n    {\n      "id": "t1"\n    }\n  ]\n}');
    expect(await tasks.load(ws + "/")).toEqual([{ id: "t1" }]);
    expect(existsSync(vantrel("tasks.json.tmp"))).toBe(false);
  });

  it.each([
    ["an envelope member that is not a list", '{"items": {}}'],
    ["invalid JSON", "{ nope"],
  ])("%s reads as empty, and is kept aside before the next save replaces it", async (_label, text) => {
    write(vantrel("inbox.json"), text);
    const inbox = createListFileStore(files, "inbox.json");
    expect(await inbox.load(ws)).toEqual([]);
    await inbox.saveAll(ws, [{ id: "i1" }]);
    expect(readFileSync(vantrel("inbox.json.corrupt-77"), "utf8")).toBe(text);
    expect(read(vantrel("inbox.json"))).toEqual({ items: [{ id: "i1" }] });
    expect(notices).toEqual(["unreadable /.vantrel/inbox.json", "kept /.vantrel/inbox.json.corrupt-<ms>"]);
  });

  it("a write cut short is recovered from its complete temporary copy", async () => {
    write(vantrel("features.json"), '{"items": [{"id": "f1"}, {"id": "f2"');
    write(vantrel("features.json.tmp"), '{"items": [{"id": "f1"}, {"id": "f2"}]}');
    const features = createListFileStore(files, "features.json");
    expect(await features.load(ws)).toEqual([{ id: "f1" }, { id: "f2" }]);
  });

  it("a load that failed refuses the save instead of replacing the file", async () => {
    const tasks = createListFileStore(files, "tasks.json");
    write(vantrel("tasks.json"), '{"items": [{"id": "keep"}]}');
    host.state.recursive.clear(); // the grant is gone: the existence test itself fails
    await expect(tasks.load(ws)).rejects.toMatch(/forbidden/);
    host.grant(ws);
    await expect(tasks.saveAll(ws, [])).rejects.toThrow(/tasks.json was not saved: it could not be loaded/);
    expect(read(vantrel("tasks.json"))).toEqual({ items: [{ id: "keep" }] });
    expect(await tasks.load(ws)).toEqual([{ id: "keep" }]);
    await tasks.saveAll(ws, []);
    expect(read(vantrel("tasks.json"))).toEqual({ items: [] });
  });

  it("saves of one file run one at a time and end with the last call's list", async () => {
    const releases = createListFileStore(files, "releases.json");
    await Promise.all(Array.from({ length: 8 }, (_, i) => releases.saveAll(ws, [{ id: `r${i}` }])));
    expect(read(vantrel("releases.json"))).toEqual({ items: [{ id: "r7" }] });
  });

  it("a save outside the granted folders fails", async () => {
    const other = host.folder("elsewhere");
    await expect(createListFileStore(files, "tasks.json").saveAll(other, [])).rejects.toMatch(/forbidden path/);
  });
});

describe("product files", () => {
  const product = (id: string, slug: string, order: number, createdAt = 0) => ({ id, slug, order, createdAt, name: id });

  it("load sorted by order then creation, skipping folders without a usable settings.json", async () => {
    write(vantrel("products", "b", "settings.json"), JSON.stringify(product("B", "b", 2)));
    write(vantrel("products", "a", "settings.json"), JSON.stringify(product("A", "a", 1, 5)));
    write(vantrel("products", "c", "settings.json"), JSON.stringify(product("C", "c", 1, 3)));
    write(vantrel("products", "num", "settings.json"), JSON.stringify({ id: 4 }));
    mkdirSync(vantrel("products", "empty"), { recursive: true });
    const loaded = await createProductStore(files).load(ws);
    expect(loaded.map((p) => p.id)).toEqual(["C", "A", "B"]);
  });

  it("fall back to the legacy list, unsorted, when no product file is usable", async () => {
    mkdirSync(vantrel("products", "alpha"), { recursive: true });
    write(vantrel("products.json"), JSON.stringify({ items: [product("Z", "z", 9), product("Y", "y", 1)] }));
    expect((await createProductStore(files).load(ws)).map((p) => p.id)).toEqual(["Z", "Y"]);
  });

  it("save each product, clear the files of products it loaded and no longer lists, keep their folders, and drop the legacy list", async () => {
    write(vantrel("products", "gamma", "settings.json"), JSON.stringify(product("G", "gamma", 3)));
    write(vantrel("products", "gamma", "notes.md"), "kept");
    const store = createProductStore(files);
    expect((await store.load(ws)).map((p) => p.id)).toEqual(["G"]);
    write(vantrel("products.json"), JSON.stringify({ items: [] }));
    await store.saveAll(ws, [product("A", "alpha", 0), product("B", "beta", 1)]);
    expect(read(vantrel("products", "alpha", "settings.json")).id).toBe("A");
    expect(read(vantrel("products", "beta", "settings.json")).id).toBe("B");
    expect(readdirSync(vantrel("products", "gamma"))).toEqual(["notes.md"]);
    expect(existsSync(vantrel("products.json"))).toBe(false);
  });

  it("leave alone product files this store never read: one added by another window, one that did not parse", async () => {
    write(vantrel("products", "old", "settings.json"), '{"id": "O", ');
    const store = createProductStore(files);
    expect(await store.loadChecked(ws)).toEqual({ products: [], unreadable: true });
    write(vantrel("products", "other", "settings.json"), JSON.stringify(product("X", "other", 5)));
    await store.saveAll(ws, [product("A", "alpha", 0)]);
    expect(readFileSync(vantrel("products", "old", "settings.json"), "utf8")).toBe('{"id": "O", ');
    expect(read(vantrel("products", "other", "settings.json")).id).toBe("X");
  });

  it.each([
    ["no product data", {}, false],
    ["a readable legacy list", { "products.json": JSON.stringify({ items: [product("L", "l", 0)] }) }, false],
    ["a legacy list that does not parse", { "products.json": "{ nope" }, true],
    ["an empty product folder", { "products/empty/.keep": "" }, false],
  ])("report %s as unreadable=%s", async (_label, layout: Record<string, string>, unreadable) => {
    for (const [rel, text] of Object.entries(layout)) write(vantrel(...rel.split("/")), text);
    expect((await createProductStore(files).loadChecked(ws)).unreadable).toBe(unreadable);
  });

  it("a load that could not list the products refuses the next save", async () => {
    write(vantrel("products", "a", "settings.json"), JSON.stringify(product("A", "a", 0)));
    const store = createProductStore(files);
    host.state.recursive.clear();
    await expect(store.load(ws)).rejects.toMatch(/forbidden/);
    host.grant(ws);
    await expect(store.saveAll(ws, [])).rejects.toThrow(/products were not saved/);
    expect(read(vantrel("products", "a", "settings.json")).id).toBe("A");
  });

  it.each([["../escape"], [""], ["a/b"], [".."], [7]])("refuse the slug %j and write nothing", async (slug) => {
    const store = createProductStore(files);
    await expect(store.saveAll(ws, [product("A", "alpha", 0), { id: "B", slug }])).rejects.toThrow(/unsafe folder name/);
    expect(existsSync(vantrel("products"))).toBe(false);
  });

  it("global settings are written whole", async () => {
    await createGlobalSettingsStore(files).save(ws, { activeProductId: "p1" });
    expect(read(vantrel("global.json"))).toEqual({ activeProductId: "p1" });
  });
});

describe("run records", () => {
  const runs = () => createRunsFileStore(files, (r) => `# Run ${String(r.title)}`);

  it("append writes the response document and puts the record first; list sorts by start time", async () => {
    const store = runs();
    await store.append(ws, { relpath: "responses/p1/a.md", startedAt: 200, title: "a" });
    await store.append(ws, { relpath: "responses/p1/b.md", startedAt: 100, title: "b" });
    await store.append(ws, { relpath: "responses/p2/c.md", startedAt: 300, title: "c" });
    expect(readFileSync(join(ws, "responses/p1/b.md"), "utf8")).toBe("# Run b");
    expect(read(vantrel("runs.json")).runs.map((r: { title: string }) => r.title)).toEqual(["c", "b", "a"]);
    expect((await store.list(ws)).map((r) => r.title)).toEqual(["c", "a", "b"]);
  });

  it.each([["../outside.md"], ["/abs/x.md"], ["top.md"], ["responses//x.md"]])(
    "refuse the response path %j and leave runs.json untouched",
    async (relpath) => {
      await expect(runs().append(ws, { relpath, startedAt: 1 })).rejects.toThrow(/Unsafe response document path/);
      expect(existsSync(vantrel("runs.json"))).toBe(false);
    },
  );

  it("append is not available without the response document builder", async () => {
    await expect(createRunsFileStore(files).append(ws, { relpath: "responses/a.md", startedAt: 1 })).rejects.toThrow(
      "Response documents are not available yet.",
    );
  });
});

describe("attachments", () => {
  it("copy under free names built from the base name", async () => {
    const src = host.folder("src");
    const names = ["report.pdf", "README", ".env", "archive.tar.gz"];
    for (const n of names) write(join(src, n), n);
    host.grant(src);
    let id = 0;
    const store = createAttachmentStore(files, adapters.dialogs, { uuid: () => `u${++id}`, now: () => 5 });
    const saved: string[] = [];
    for (const n of ["report.pdf", "report.pdf", "report.pdf", "README", "README", ".env", ".env", "archive.tar.gz", "archive.tar.gz"]) {
      saved.push((await store.save(ws, "task-1", join(src, n))).name);
    }
    expect(saved).toEqual([
      "report.pdf",
      "report (1).pdf",
      "report (2).pdf",
      "README",
      "README (1)",
      ".env",
      ".env (1)",
      "archive.tar.gz",
      "archive.tar (1).gz",
    ]);
    const first = await store.save(ws, "task-1", join(src, "README"));
    expect(first).toEqual({ id: "u10", name: "README (2)", relPath: ".vantrel/attachments/task-1/README (2)", addedAt: 5 });
    expect(readFileSync(vantrel("attachments", "task-1", "README (2)"), "utf8")).toBe("README");
  });

  it("remove a copy (none is no error) and remove all of an owner's folder", async () => {
    const store = createAttachmentStore(files, adapters.dialogs);
    write(vantrel("attachments", "i1", "a.txt"), "a");
    write(vantrel("attachments", "i1", "b.txt"), "b");
    const gone = { id: "x", name: "a.txt", relPath: ".vantrel/attachments/i1/a.txt", addedAt: 0 };
    await store.remove(ws, gone);
    await store.remove(ws, gone);
    await store.removeAll(ws, "i1");
    expect(existsSync(vantrel("attachments", "i1"))).toBe(false);
    await store.removeAll(ws, "missing");
  });

  it.each([
    ["../../secret.txt"],
    [".vantrel/attachments/../../x"],
    [".vantrel/history/a.md"],
    ["notes/a.md"],
  ])("refuse to delete through the crafted path %j", async (relPath) => {
    write(join(ws, "notes/a.md"), "keep");
    const store = createAttachmentStore(files, adapters.dialogs);
    await expect(store.remove(ws, { id: "x", name: "a", relPath, addedAt: 0 })).rejects.toThrow(/Unsafe attachment path/);
    expect(existsSync(join(ws, "notes/a.md"))).toBe(true);
  });

  it.each([[".."], ["a/b"], [""]])("refuse the owner id %j", async (owner) => {
    const store = createAttachmentStore(files, adapters.dialogs);
    await expect(store.removeAll(ws, owner)).rejects.toThrow(/Unsafe attachment owner id/);
  });

  it("pick with the file picker titled Attach files, and fail without a copy operation", async () => {
    host.state.dialogAnswers.push(null);
    const store = createAttachmentStore(files, adapters.dialogs);
    expect(await store.pick()).toEqual([]);
    expect(host.state.calls.at(-1)?.args).toMatchObject({ title: "Attach files", multiple: true });
    const noCopy = new JsonFiles({ ...adapters.fs, copyFile: undefined });
    await expect(createAttachmentStore(noCopy, { pickDirectory: async () => null }).save(ws, "t", "/x")).rejects.toThrow(
      "Filesystem copy is unavailable",
    );
    expect(await createAttachmentStore(noCopy, { pickDirectory: async () => null }).pick()).toEqual([]);
  });
});
