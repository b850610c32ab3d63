import { beforeEach, describe, expect, it, vi } from "vitest";
import type { Product } from "../../planning/model/records";
import type { PromptOptions } from "../../ui/shell/useDialogs";
import type { Doc } from "../model/doc";
import { DocsService } from "../service/docsService";
import { createDocsStore } from "../service/docsStore";
import { MemoryHost, portsFromHost } from "../service/testing/memoryHost";
import { createTrashStore } from "../service/trashStore";
import { createDocFileOps, uniqueCopyName, withMarkdownExtension, type DocFileOpsDeps } from "./docFileOps";
import { renameCardContextPaths, renamePathInList } from "./references";

const WS = "/ws";
type Rec = Record<string, unknown>;

function setup(files: Record<string, string>, over: Partial<DocFileOpsDeps> = {}) {
  const host = new MemoryHost().seed(Object.fromEntries(Object.entries(files).map(([k, v]) => [`${WS}/${k}`, v])));
  const docs = new DocsService(portsFromHost(host));
  const docsStore = createDocsStore();
  const trashStore = createTrashStore();
  const toasts: string[] = [];
  const prompts: PromptOptions[] = [];
  let answer: string | null = null;
  const refs = { cards: [] as Rec[], bundles: [] as Rec[], selection: [] as string[], saved: [] as string[] };
  let product: Product | null = null;
  const ops = createDocFileOps({
    docs,
    docsStore,
    trashStore,
    toast: { show: (m, icon) => toasts.push(`${icon}: ${m}`), error: (m) => toasts.push(`error: ${m}`) },
    prompt: async (options) => {
      prompts.push(options);
      return answer;
    },
    workspacePath: () => WS,
    activeProduct: () => product,
    closePicker: () => undefined,
    references: {
      cards: () => refs.cards,
      setCards: (cards) => (refs.cards = cards),
      saveCards: async () => void refs.saved.push("cards"),
      bundles: () => refs.bundles,
      setBundles: (bundles) => (refs.bundles = bundles),
      saveBundles: async () => void refs.saved.push("bundles"),
      selection: () => refs.selection,
      setSelection: (paths) => (refs.selection = paths),
    },
    ...over,
  });
  const load = async () => docsStore.getState().setDocs(await docs.listDocs(WS));
  const find = (relpath: string): Doc => docsStore.getState().docs.find((d) => d.relpath === relpath)!;
  return {
    host,
    docs,
    ops,
    docsStore,
    trashStore,
    toasts,
    prompts,
    refs,
    load,
    find,
    answer: (value: string | null) => (answer = value),
    setProduct: (p: Product) => (product = p),
  };
}

describe("names", () => {
  it.each([
    ["plan.md", [], "plan copy.md"],
    ["plan.md", ["plan copy.md", "plan copy 2.md"], "plan copy 3.md"],
    ["release.next/plan", [], "release.next/plan copy"],
    ["release.next/plan.md", [], "release.next/plan copy.md"],
  ])("copy of %s beside %j is %s", (relpath, taken, expected) => {
    expect(uniqueCopyName(relpath, (p) => (taken as string[]).includes(p))).toBe(expected);
  });

  it("adds .md only when no markdown ending is there", () => {
    expect([withMarkdownExtension("a"), withMarkdownExtension("a.MDX")]).toEqual(["a.md", "a.MDX"]);
  });

  it("keeps unchanged lists and records identical, so nothing is saved", () => {
    const list = ["a.md"];
    const cards = [{ contextPaths: list }, { title: "no paths" }];
    expect(renamePathInList(list, "b.md", "c.md")).toBe(list);
    expect(renameCardContextPaths(cards, "b.md", "c.md")).toBe(cards);
    const renamed = renameCardContextPaths(cards, "a.md", "c.md");
    expect(renamed[0]).toEqual({ contextPaths: ["c.md"] });
    expect(renamed[1]).toBe(cards[1]);
  });
});

describe("rename and move", () => {
  let t: ReturnType<typeof setup>;
  beforeEach(async () => {
    t = setup({ "a.md": "# A", "notes/x.md": "X", "other/x.md": "X2" });
    await t.load();
  });

  it("renames to a path without extension and updates every reference once per holder", async () => {
    t.refs.cards = [{ contextPaths: ["a.md", "a.md"] }, { contextPaths: ["a.md"] }, { contextPaths: ["z.md"] }];
    t.refs.bundles = [{ name: "b", filePaths: ["a.md"] }];
    t.refs.selection = ["a.md"];
    t.answer("notes/b");
    await t.ops.onRenameDoc(t.find("a.md"));
    expect(t.toasts).toEqual(["pencil: Renamed to notes/b.md · updated 3 references"]);
    expect(t.host.files.has("/ws/notes/b.md")).toBe(true);
    expect(t.host.files.has("/ws/a.md")).toBe(false);
    expect(t.refs.cards[0].contextPaths).toEqual(["notes/b.md", "notes/b.md"]);
    expect(t.refs.bundles[0].filePaths).toEqual(["notes/b.md"]);
    expect(t.refs.selection).toEqual(["notes/b.md"]);
    expect(t.refs.saved).toEqual(["cards", "bundles"]);
  });

  it("does nothing for the same path and refuses an escaping one even past the dialog", async () => {
    t.answer("a.md");
    await t.ops.onRenameDoc(t.find("a.md"));
    t.answer("../out");
    await t.ops.onRenameDoc(t.find("a.md"));
    expect(t.prompts[0].validate?.("../out")).toMatch(/escape/);
    // An empty name is said to be one, not taken as a cancel.
    expect(t.prompts[0].validate?.("  ")).toBe("Name is required.");
    expect(t.toasts).toEqual(['error: Path cannot escape the workspace ("..").']);
    expect([...t.host.files.keys()].some((p) => p.includes("out"))).toBe(false);
  });

  it("reopens the open document from the renamed file, saving its pending edits first", async () => {
    const ops = setup({ "a.md": "old" }, {});
    await ops.load();
    ops.docsStore.getState().openDoc(ops.find("a.md"));
    ops.docsStore.getState().edit("typed");
    let flushed: readonly string[] = [];
    const withFlush = createDocFileOps({
      docs: new DocsService(portsFromHost(ops.host)),
      docsStore: ops.docsStore,
      trashStore: ops.trashStore,
      toast: { show: () => undefined, error: (m) => ops.toasts.push(m) },
      prompt: async () => "b.md",
      workspacePath: () => WS,
      activeProduct: () => null,
      closePicker: () => undefined,
      references: { cards: () => [], setCards: () => undefined, saveCards: async () => undefined, bundles: () => [], setBundles: () => undefined, saveBundles: async () => undefined, selection: () => [], setSelection: () => undefined },
      flushBeforeFileOperation: async (paths) => {
        flushed = paths;
        await ops.host.writeTextFile("/ws/a.md", "typed");
        ops.docsStore.getState().markSaved({ ...ops.find("a.md"), raw: "typed" });
      },
    });
    await withFlush.onRenameDoc(ops.find("a.md"));
    expect(flushed).toEqual(["a.md"]);
    expect(ops.docsStore.getState().activeRelpath).toBe("b.md");
    expect(ops.docsStore.getState().buffer?.text).toBe("typed");
  });

  it.each([
    ["a clash", [["notes/x.md"]], "other", ["error: Already in other: x.md."]],
    ["their own folder", [["notes/x.md"]], "notes", []],
  ])("a bulk move into %s moves nothing", async (_case, [relpaths], folder, toasts) => {
    await t.ops.onBulkMove(relpaths.map(t.find), folder);
    expect(t.toasts).toEqual(toasts);
    expect(t.host.files.has("/ws/notes/x.md")).toBe(true);
  });

  it.each([
    ["a folder already listed", "other/a.md", 0, ["notes", "other"]],
    ["the root", "b.md", 0, ["notes", "other"]],
    ["new nested folders", "new/deep/a.md", 1, ["new", "new/deep", "notes", "other"]],
  ])("a rename into %s walks the folders only when it made one", async (_case, target, walks, folders) => {
    const listed = await t.docs.listDocsAndFolders(WS);
    t.docsStore.getState().setListed(listed.docs, listed.folders);
    const walk = vi.spyOn(t.docs, "listFolders");
    t.answer(target);
    await t.ops.onRenameDoc(t.find("a.md"));
    expect(t.toasts).toEqual([`pencil: Renamed to ${target}`]);
    expect(walk).toHaveBeenCalledTimes(walks);
    expect(t.docsStore.getState().folders).toEqual(folders);
  });

  it.each([
    ["a folder already listed", "a.md", "other", 0, ["notes", "other"]],
    ["the root", "notes/x.md", "", 0, ["notes", "other"]],
    ["a folder not listed yet", "a.md", "fresh", 1, ["fresh", "notes", "other"]],
  ])("a bulk move into %s walks the folders only when the list lacks it", async (_case, relpath, folder, walks, folders) => {
    const listed = await t.docs.listDocsAndFolders(WS);
    t.docsStore.getState().setListed(listed.docs, listed.folders);
    const walk = vi.spyOn(t.docs, "listFolders");
    await t.ops.onBulkMove([t.find(relpath)], folder);
    expect(t.toasts).toEqual([`folder: Moved 1 document to ${folder || "root"}`]);
    expect(walk).toHaveBeenCalledTimes(walks);
    expect(t.docsStore.getState().folders).toEqual(folders);
  });

  it("moves to the root, and counts a failing move in a bulk move", async () => {
    await t.ops.onMoveDoc(t.find("notes/x.md"), "");
    expect(t.toasts).toEqual(["folder: Moved to root"]);
    t.toasts.length = 0;
    t.host.unwritable.add("/ws/notes/a.md");
    await t.ops.onBulkMove([t.find("a.md"), t.find("other/x.md")], "notes");
    expect(t.toasts).toEqual(["folder: Moved 1 document to notes", "error: Failed to move 1 document."]);
    expect(t.host.files.has("/ws/a.md")).toBe(true);
  });
});

describe("bulk move of many documents", () => {
  const N = 25;
  const files = Object.fromEntries(Array.from({ length: N }, (_, i) => [`in/n${i}.md`, `# N${i}`]));

  it("moves every file, changes the list, the references and their files once, and reports each step", async () => {
    const t = setup({ ...files, "keep.md": "K", "out/": "" });
    await t.load();
    t.refs.cards = [{ contextPaths: ["in/n3.md", "in/n7.md"] }];
    t.refs.bundles = [{ name: "b", filePaths: ["in/n7.md"] }];
    t.refs.selection = ["in/n3.md", "keep.md"];
    t.docsStore.getState().openDoc(t.find("in/n5.md"));
    let updates = 0;
    const unsubscribe = t.docsStore.subscribe(() => updates++);
    const steps: string[] = [];
    await t.ops.onBulkMove(
      Array.from({ length: N }, (_, i) => t.find(`in/n${i}.md`)),
      "out",
      (done, total) => steps.push(`${done}/${total}`),
    );
    unsubscribe();
    expect(steps).toEqual(Array.from({ length: N }, (_, i) => `${i + 1}/${N}`));
    expect(t.toasts).toEqual(["folder: Moved 25 to out · updated 3 references"]);
    expect(updates).toBe(2); // the moves, then the folder list
    const relpaths = t.docsStore.getState().docs.map((d) => d.relpath);
    expect(relpaths).toEqual(["keep.md", ...Array.from({ length: N }, (_, i) => `out/n${i}.md`)]);
    for (let i = 0; i < N; i++) expect([t.host.files.has(`/ws/in/n${i}.md`), t.host.files.get(`/ws/out/n${i}.md`)]).toEqual([false, `# N${i}`]);
    expect(t.docsStore.getState()).toMatchObject({ activeRelpath: "out/n5.md", buffer: { text: "# N5", savedText: "# N5" } });
    expect(t.refs.cards[0].contextPaths).toEqual(["out/n3.md", "out/n7.md"]);
    expect(t.refs.bundles[0].filePaths).toEqual(["out/n7.md"]);
    expect(t.refs.selection).toEqual(["out/n3.md", "keep.md"]);
    expect(t.refs.saved).toEqual(["cards", "bundles"]);
  });

  it("keeps the moves that worked when some fail, and counts every document in the progress", async () => {
    const t = setup({ ...files, "out/": "" });
    await t.load();
    t.host.unwritable.add("/ws/out/n4.md");
    t.host.unwritable.add("/ws/out/n9.md");
    let last = "";
    await t.ops.onBulkMove(t.docsStore.getState().docs, "out", (done, total) => (last = `${done}/${total}`));
    expect(last).toBe(`${N}/${N}`);
    expect(t.toasts).toEqual([`folder: Moved ${N - 2} documents to out`, "error: Failed to move 2 documents."]);
    const relpaths = t.docsStore.getState().docs.map((d) => d.relpath);
    expect(relpaths.filter((p) => p.startsWith("in/"))).toEqual(["in/n4.md", "in/n9.md"]);
    expect(relpaths.filter((p) => p.startsWith("out/"))).toHaveLength(N - 2);
  });
});

describe("create, insert, delete", () => {
  it("creates a blank file in the active product's docs folder", async () => {
    const t = setup({ "products/app/docs/keep.md": "" });
    await t.load();
    t.setProduct({ id: "p", name: "App", slug: "app", color: "", order: 0, status: "active", createdAt: 0, docRoot: "products/app", folders: [{ id: "f", sourcePath: "/src", name: "src", mount: "docs" }] });
    await t.ops.onCreateBlank("spec");
    expect(t.toasts).toEqual(["plus: Created products/app/docs/spec.md"]);
    expect(t.docsStore.getState().buffer?.text).toBe("---\ntitle: spec\ntype: notes\nstatus: draft\n---\n\n# spec\n");
    await t.ops.onCreateBlank("spec");
    expect(t.toasts[1]).toBe("error: “products/app/docs/spec.md” already exists.");
  });

  it.each([
    ["", "---\ntitle: T\n---\nBody", "Body\n"],
    ["Text  \n\n", "Body", "Text\n\nBody\n"],
    ["Text", "---\ntitle: only\n---\n", "Text"],
  ])("inserting into %j", async (start, body, expected) => {
    const t = setup({ "a.md": start });
    await t.load();
    t.docsStore.getState().openDoc(t.find("a.md"));
    t.ops.onInsert({ name: "T", body });
    expect(t.docsStore.getState().buffer?.text).toBe(expected);
  });

  it("deletes a folder with its documents into the basket and reports an empty one as a folder", async () => {
    const t = setup({ "f/a.md": "A", "f/g/b.md": "B", "f/c.md": "C", "e/": "" });
    await t.load();
    await t.ops.onDeleteFolder("f");
    await t.ops.onDeleteFolder("e");
    expect(t.toasts).toEqual(["trash: Moved f (3 documents) to basket", "trash: Deleted folder e"]);
    expect(t.docsStore.getState().docs).toEqual([]);
    expect(t.trashStore.getState().entries).toHaveLength(3);
  });
});
