import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createSnapshotStore } from "../history/snapshots";
import { buildDoc, type Doc } from "../model/doc";
import { seededRng, type Rng } from "../testing/genWorkspace";
import { DocsService, type DocWatchEvent } from "./docsService";
import {
  createDocsStore,
  externalBatchState,
  externalChangeState,
  initialDocsData,
  markSavedState,
  movesState,
  openDocState,
  removalState,
  upsertDoc,
  type DocsData,
} from "./docsStore";
import { AUTOSAVE_DELAY_MS, createDocsShell, startSearchReindex, VANISHED_WAIT_MS, type DocsToast } from "./shellFlows";
import { MemoryHost, portsFromHost } from "./testing/memoryHost";
import { createTrashStore } from "./trashStore";

const WS = "/ws";
const doc = (relpath: string, raw: string): Doc => buildDoc({ path: `${WS}/${relpath}`, relpath, raw });

/** The events applied one after another with the single-change functions. */
function oneByOne(data: DocsData, events: readonly DocWatchEvent[]): DocsData {
  return events.reduce<DocsData>(
    (state, event) => ({
      ...state,
      ...(event.kind === "removed" ? removalState(state, event.relpath) : externalChangeState(state, event.doc)),
    }),
    data,
  );
}

const storeData = ({ docs, folders, activeRelpath, buffer, mode, loading }: DocsData): DocsData => ({
  docs,
  folders,
  activeRelpath,
  buffer,
  mode,
  loading,
});

describe("docs store state", () => {
  const open = { ...initialDocsData, docs: [doc("a.md", "A"), doc("b.md", "B")], activeRelpath: "a.md" };

  it("upserts in place or at the end", () => {
    expect(upsertDoc(open.docs, doc("a.md", "A2")).map((d) => d.raw)).toEqual(["A2", "B"]);
    expect(upsertDoc(open.docs, doc("c.md", "C")).map((d) => d.relpath)).toEqual(["a.md", "b.md", "c.md"]);
  });

  it.each([
    ["a clean buffer takes the outside text", { text: "A", savedText: "A" }, { text: "X", savedText: "X" }],
    ["a dirty buffer is left alone", { text: "typed", savedText: "A" }, { text: "typed", savedText: "A" }],
  ])("%s", (_name, buffer, expected) => {
    expect(externalChangeState({ ...open, buffer }, doc("a.md", "X")).buffer ?? buffer).toEqual(expected);
  });

  it("keeps typing done during a save in the buffer", () => {
    const state = { ...open, buffer: { text: "typed more", savedText: "A" } };
    expect(markSavedState(state, doc("a.md", "typed")).buffer).toEqual({ text: "typed more", savedText: "typed" });
  });

  it("closes the open document when it is removed", () => {
    expect(removalState({ ...open, buffer: { text: "x", savedText: "A" } }, "a.md")).toMatchObject({
      activeRelpath: null,
      buffer: null,
    });
  });

  // Random lists (now and then with a relpath twice), open documents absent or not in the list,
  // clean and dirty buffers, and events that repeat relpaths and remove then re-add them.
  it.each([1, 2, 3, 4, 5, 6])("applies a batch as the same changes one by one would (seed %i)", (seed) => {
    const rng: Rng = seededRng(seed);
    const names = Array.from({ length: 12 }, (_, i) => `f${i}.md`);
    const any = () => names[Math.floor(rng() * names.length)];
    const docs = names.filter(() => rng() < 0.6).map((name) => doc(name, "disk"));
    if (docs.length > 0 && rng() < 0.3) docs.push(doc(docs[0].relpath, "twice"));
    const activeRelpath = rng() < 0.8 ? any() : null;
    const buffer = rng() < 0.2 ? null : rng() < 0.5 ? { text: "disk", savedText: "disk" } : { text: "typed", savedText: "disk" };
    const data: DocsData = { ...initialDocsData, docs, activeRelpath, buffer };
    const texts = ["disk", "typed", "outside", "later"];
    const events: DocWatchEvent[] = Array.from({ length: 40 }, () => {
      const relpath = any();
      return rng() < 0.3
        ? { kind: "removed", relpath }
        : { kind: "changed", relpath, doc: doc(relpath, texts[Math.floor(rng() * texts.length)]) };
    });
    expect({ ...data, ...externalBatchState(data, events) }).toEqual(oneByOne(data, events));
  });

  // Moves from listed relpaths to ones no document holds, the open one among them or not: one
  // step leaves what the removal, the new document and the reopening one after another would.
  it.each([1, 2, 3, 4])("applies moves as removals, additions and the reopening one by one would (seed %i)", (seed) => {
    const rng: Rng = seededRng(seed);
    const docs = Array.from({ length: 12 }, (_, i) => doc(`f${i}.md`, `text ${i}`));
    const activeRelpath = rng() < 0.8 ? docs[Math.floor(rng() * docs.length)].relpath : null;
    const data: DocsData = { ...initialDocsData, docs, activeRelpath, buffer: activeRelpath ? { text: "typed", savedText: "x" } : null };
    const moves = docs.filter(() => rng() < 0.5).map((d) => ({ from: d.relpath, doc: doc(`moved/${d.relpath}`, d.raw) }));
    const expected = moves.reduce<DocsData>((state, m) => {
      const wasOpen = state.activeRelpath === m.from;
      let next = { ...state, ...removalState(state, m.from) };
      next = { ...next, ...externalChangeState(next, m.doc) };
      return wasOpen ? { ...next, ...openDocState(next, m.doc) } : next;
    }, data);
    expect({ ...data, ...movesState(data, moves) }).toEqual(expected);
  });

  it("keeps the very list for a report that changes nothing in it", () => {
    const events: DocWatchEvent[] = [
      { kind: "removed", relpath: "gone.md" },
      { kind: "changed", relpath: "b.md", doc: doc("b.md", "B") },
    ];
    expect(externalBatchState(open, events).docs ?? open.docs).toBe(open.docs);
    expect(externalBatchState(open, [...events, { kind: "changed", relpath: "b.md", doc: doc("b.md", "B2") }]).docs).not.toBe(open.docs);
  });

  it("resets lists and the open document but keeps the editor mode", () => {
    const store = createDocsStore();
    store.getState().setMode("split");
    store.getState().openDoc(doc("a.md", "A"));
    store.getState().reset();
    expect(store.getState()).toMatchObject({ docs: [], activeRelpath: null, buffer: null, mode: "split" });
  });
});

function harness(files: Record<string, string> = {}) {
  const host = new MemoryHost().seed(files);
  const { fs, watcher } = portsFromHost(host);
  const snapshots = createSnapshotStore(fs);
  const docs = new DocsService({ fs, watcher, snapshots, warn: () => undefined });
  const docsStore = createDocsStore();
  const trashStore = createTrashStore();
  const toasts: string[] = [];
  const toast: DocsToast = {
    show: (message, icon = "check") => toasts.push(`${icon}: ${message}`),
    error: (message) => toasts.push(`error: ${message}`),
  };
  let workspace: string | null = WS;
  const shell = createDocsShell({ docs, docsStore, trashStore, toast, workspacePath: () => workspace });
  return {
    host,
    docs,
    snapshots,
    docsStore,
    trashStore,
    toasts,
    shell,
    close: () => {
      workspace = null;
    },
  };
}

describe("loading and live reload", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  async function loaded(files: Record<string, string>) {
    const parts = harness(files);
    const stop = await parts.shell.loadWorkspaceDocs(WS, () => true);
    const open = async (relpath: string) => parts.docsStore.getState().openDoc(await parts.docs.readDoc(WS, relpath));
    return { ...parts, stop, open, settle: () => vi.advanceTimersByTimeAsync(300) };
  }

  it("fills the stores and starts the watch", async () => {
    const { docsStore, trashStore, host } = await loaded({ "/ws/d/a.md": "A", "/ws/.vantrel/trash.json": "[]" });
    expect(docsStore.getState()).toMatchObject({ loading: false, folders: ["d"] });
    expect(docsStore.getState().docs.map((d) => d.relpath)).toEqual(["d/a.md"]);
    expect(trashStore.getState().entries).toEqual([]);
    expect(host.watchCount).toBe(1);
  });

  it("stops a watch whose start completes after the load was superseded", async () => {
    const parts = harness({ "/ws/a.md": "A" });
    let current = true;
    const listing = parts.shell.loadWorkspaceDocs(WS, () => current);
    current = false;
    await listing;
    expect(parts.host.watchCount).toBe(0);
  });

  it("reports a watch that cannot start and keeps the workspace open", async () => {
    const parts = harness({ "/ws/a.md": "A" });
    vi.spyOn(parts.docs, "watch").mockRejectedValue(new Error("no inotify"));
    await parts.shell.loadWorkspaceDocs(WS, () => true);
    expect(parts.toasts).toEqual(["error: Live sync unavailable: no inotify"]);
    expect(parts.docsStore.getState().docs).toHaveLength(1);
  });

  it("replaces a clean open buffer with an outside change", async () => {
    const { host, docsStore, open, settle, toasts } = await loaded({ "/ws/a.md": "A" });
    await open("a.md");
    host.outsideWrite("/ws/a.md", "outside");
    await settle();
    expect(docsStore.getState().buffer).toEqual({ text: "outside", savedText: "outside" });
    expect(toasts).toEqual([]);
  });

  it("keeps unsaved edits over an outside change and puts the outside text in the history", async () => {
    const { host, docsStore, snapshots, open, settle, toasts } = await loaded({ "/ws/a.md": "A" });
    await open("a.md");
    docsStore.getState().edit("my edit");
    host.outsideWrite("/ws/a.md", "outside");
    await settle();
    expect(docsStore.getState().buffer).toEqual({ text: "my edit", savedText: "A" });
    expect(docsStore.getState().docs[0].raw).toBe("outside");
    expect((await snapshots.list(WS, "a.md"))[0].content).toBe("outside");
    expect(toasts).toEqual([expect.stringMatching(/^history: “a\.md” changed on disk\. Your unsaved edits are kept/)]);
  });

  it("keeps unsaved edits of a document deleted outside in the basket", async () => {
    const { host, docs, docsStore, trashStore, open, settle, toasts } = await loaded({ "/ws/a.md": "A" });
    await open("a.md");
    docsStore.getState().edit("unsaved");
    host.outsideRemove("/ws/a.md");
    await settle();
    expect(docsStore.getState()).toMatchObject({ activeRelpath: null, buffer: null, docs: [] });
    const [entry] = trashStore.getState().entries;
    expect(entry).toMatchObject({ relpath: "a.md" });
    expect((await docs.restoreFromTrash(WS, entry.id)).raw).toBe("unsaved");
    expect(toasts[0]).toMatch(/^trash: “a\.md” was deleted outside Vantrel; your unsaved edits are in the basket/);
  });

  /** Counts store updates from now on. */
  function counting(docsStore: ReturnType<typeof createDocsStore>) {
    const count = { updates: 0 };
    docsStore.subscribe(() => {
      count.updates += 1;
    });
    return count;
  }

  // Each burst changes, removes and adds files in one watcher report while the echo of
  // our own save of the open document is still due.
  it.each([11, 12, 13])("applies a burst in one store update, as one by one, echo dropped (seed %i)", async (seed) => {
    const rng = seededRng(seed);
    const files = Object.fromEntries(Array.from({ length: 120 }, (_, i) => [`/ws/d${i % 6}/n${i}.md`, `text ${i}`]));
    const parts = await loaded(files);
    const { host, docs, docsStore, shell, open, settle } = parts;
    const events: DocWatchEvent[] = [];
    await docs.watch(WS, (event) => events.push(event));
    const mine = `d${seed % 6}/n${seed}.md`;
    await open(mine);
    docsStore.getState().edit("mine");
    await shell.onSave();
    const before = storeData(docsStore.getState());
    const count = counting(docsStore);

    for (const path of Object.keys(files)) {
      if (path.endsWith("/" + mine)) continue;
      const roll = rng();
      if (roll < 0.5) host.outsideWrite(path, `outside ${roll}`);
      else if (roll < 0.65) host.outsideRemove(path);
    }
    for (let i = 0; i < 15; i++) host.outsideWrite(`/ws/new/${Math.floor(rng() * 1e6)}-${i}.md`, `new ${i}`);
    await settle();

    expect(count.updates).toBe(1);
    expect(events.length).toBeGreaterThan(60);
    expect(events.some((event) => event.relpath === mine)).toBe(false);
    expect(storeData(docsStore.getState())).toEqual(oneByOne(before, events));
    expect(docsStore.getState().buffer).toEqual({ text: "mine", savedText: "mine" });
  });

  type Loaded = Awaited<ReturnType<typeof loaded>>;
  it.each([
    {
      kind: "changed",
      touch: (host: MemoryHost) => host.outsideWrite("/ws/a.md", "outside"),
      toast: /^history: “a\.md” changed on disk\. Your unsaved edits are kept; the version from disk is in its history/,
      after: async ({ docsStore, snapshots }: Loaded) => {
        expect(docsStore.getState().buffer).toEqual({ text: "my edit", savedText: "A" });
        expect((await snapshots.list(WS, "a.md"))[0].content).toBe("outside");
      },
    },
    {
      kind: "removed",
      touch: (host: MemoryHost) => host.outsideRemove("/ws/a.md"),
      toast: /^trash: “a\.md” was deleted outside Vantrel; your unsaved edits are in the basket/,
      after: async ({ docs, trashStore }: Loaded) => {
        const [entry] = trashStore.getState().entries;
        expect((await docs.restoreFromTrash(WS, entry.id)).raw).toBe("my edit");
      },
    },
  ])("keeps unsaved edits when the open document is $kind inside a burst", async ({ touch, toast, after }) => {
    const files = Object.fromEntries(Array.from({ length: 30 }, (_, i) => [`/ws/n${i}.md`, `text ${i}`]));
    const parts = await loaded({ ...files, "/ws/a.md": "A" });
    const { host, docs, docsStore, open, settle, toasts } = parts;
    const events: DocWatchEvent[] = [];
    await docs.watch(WS, (event) => events.push(event));
    await open("a.md");
    docsStore.getState().edit("my edit");
    const before = storeData(docsStore.getState());
    for (let i = 0; i < 15; i++) host.outsideWrite(`/ws/n${i}.md`, `outside ${i}`);
    touch(host);
    for (let i = 15; i < 30; i++) host.outsideWrite(`/ws/n${i}.md`, `outside ${i}`);
    host.outsideWrite("/ws/fresh.md", "fresh");
    await settle();
    // The shell's snapshot or basket write restarts the quiet of the test's own watch.
    await settle();

    expect(toasts).toEqual([expect.stringMatching(toast)]);
    expect(storeData(docsStore.getState())).toEqual(oneByOne(before, events));
    expect(docsStore.getState().docs.filter((d) => /^outside \d+$/.test(d.raw))).toHaveLength(30);
    await after(parts);
  });

  describe("the open document renamed or moved outside", () => {
    it.each([
      {
        name: "renamed with unsaved edits, in one report",
        edit: "my edit",
        move: async ({ host }: Loaded) => host.outsideRename("/ws/a.md", "/ws/notes/b.md"),
      },
      {
        name: "renamed while clean",
        edit: null,
        move: async ({ host }: Loaded) => host.outsideRename("/ws/a.md", "/ws/notes/b.md"),
      },
      {
        name: "copied, then the original deleted in a later report",
        edit: "my edit",
        move: async ({ host, settle }: Loaded) => {
          host.outsideWrite("/ws/notes/b.md", "A");
          await settle();
          host.outsideRemove("/ws/a.md");
        },
      },
    ])("$name: the editor follows it, edits kept", async ({ edit, move }) => {
      const parts = await loaded({ "/ws/a.md": "A", "/ws/notes/": "" });
      const { host, docsStore, trashStore, open, settle, toasts, shell } = parts;
      await open("a.md");
      if (edit) docsStore.getState().edit(edit);
      await move(parts);
      await settle();
      expect(docsStore.getState()).toMatchObject({ activeRelpath: "notes/b.md", buffer: { text: edit ?? "A", savedText: "A" } });
      expect(docsStore.getState().docs.map((d) => d.relpath)).toEqual(["notes/b.md"]);
      expect(trashStore.getState().entries).toEqual([]);
      expect(toasts).toEqual([expect.stringMatching(/^pencil: “a\.md” was moved outside Vantrel to notes\/b\.md/)]);
      await shell.onSave();
      expect(host.files.get("/ws/notes/b.md")).toBe(edit ?? "A");
      expect(host.files.has("/ws/a.md")).toBe(false);
    });

    it("is not followed to a document with other text: the edits go to the basket", async () => {
      const { host, docsStore, trashStore, open, settle } = await loaded({ "/ws/a.md": "A" });
      await open("a.md");
      docsStore.getState().edit("my edit");
      host.outsideRemove("/ws/a.md");
      host.outsideWrite("/ws/b.md", "B");
      await settle();
      expect(docsStore.getState().activeRelpath).toBeNull();
      expect(trashStore.getState().entries).toMatchObject([{ relpath: "a.md" }]);
    });

    // The autosave comes due after the rename but before the watch's report of it.
    it.each([
      { name: "the report follows it: the edit is saved under the new name", reported: true, at: "/ws/notes/b.md", toast: /moved outside Vantrel to notes\/b\.md/ },
      { name: "no report comes: the edit is written at the old path and told", reported: false, at: "/ws/a.md", toast: /was gone from disk; your edits were written to it again/ },
    ])("an autosave between an outside rename and its report is held: $name", async ({ reported, at, toast }) => {
      const { host, docsStore, open, shell, toasts } = await loaded({ "/ws/a.md": "A", "/ws/notes/": "" });
      await open("a.md");
      const stopAutosave = shell.startAutosave();
      docsStore.getState().edit("my edit");
      await vi.advanceTimersByTimeAsync(AUTOSAVE_DELAY_MS - 50);
      if (reported) host.outsideRename("/ws/a.md", "/ws/notes/b.md");
      else host.files.delete("/ws/a.md");
      await vi.advanceTimersByTimeAsync(60);
      expect(host.files.has("/ws/a.md")).toBe(false);
      await vi.advanceTimersByTimeAsync(VANISHED_WAIT_MS + AUTOSAVE_DELAY_MS);
      expect(host.files.get(at)).toBe("my edit");
      if (reported) expect(host.files.has("/ws/a.md")).toBe(false);
      expect(docsStore.getState().isDirty()).toBe(false);
      expect(toasts).toEqual([expect.stringMatching(toast)]);
      stopAutosave();
    });
  });

  it("closes the editor at once when its dirty document is deleted, so no key is typed into a buffer being dropped", async () => {
    const parts = await loaded({ "/ws/a.md": "A" });
    const { host, docs, docsStore, open, settle, toasts } = parts;
    await open("a.md");
    docsStore.getState().edit("typed");
    let finish: () => void = () => undefined;
    const keep = docs.keepInBasket.bind(docs);
    vi.spyOn(docs, "keepInBasket").mockImplementation(async (...args) => {
      await new Promise<void>((resolve) => (finish = resolve));
      return keep(...args);
    });
    host.outsideRemove("/ws/a.md");
    await settle();
    expect(docsStore.getState().buffer).toBeNull();
    finish();
    await vi.advanceTimersByTimeAsync(0);
    expect(toasts).toEqual([expect.stringMatching(/your unsaved edits are in the basket/)]);
  });

  it("puts the edits back in the editor when the basket cannot keep them", async () => {
    const { host, docs, docsStore, open, settle, toasts } = await loaded({ "/ws/a.md": "A" });
    await open("a.md");
    docsStore.getState().edit("typed");
    vi.spyOn(docs, "keepInBasket").mockRejectedValue(new Error("disk full"));
    host.outsideRemove("/ws/a.md");
    await settle();
    expect(docsStore.getState()).toMatchObject({ activeRelpath: "a.md", buffer: { text: "typed" } });
    expect(toasts).toEqual([expect.stringMatching(/^error: “a\.md” was deleted outside Vantrel and your edits could not be kept in the basket \(disk full\)\. Save to write it again\./)]);
  });

  it("tells when this window's last save of the open document is replaced by another window's", async () => {
    const { host, docsStore, open, settle, toasts, shell } = await loaded({ "/ws/a.md": "A", "/ws/b.md": "B" });
    await open("b.md");
    host.outsideWrite("/ws/b.md", "B from elsewhere");
    await settle();
    expect(toasts).toEqual([]);
    await open("a.md");
    docsStore.getState().edit("mine");
    await shell.onSave();
    await vi.advanceTimersByTimeAsync(2500);
    host.outsideWrite("/ws/a.md", "theirs");
    await settle();
    expect(docsStore.getState().buffer).toEqual({ text: "theirs", savedText: "theirs" });
    expect(toasts).toEqual([expect.stringMatching(/^history: “a\.md” was changed outside this window, and it now shows that version\. Your last version is in its history\./)]);
    host.outsideWrite("/ws/a.md", "theirs again");
    await settle();
    expect(toasts).toHaveLength(1);
  });

  it("closes a clean document deleted outside", async () => {
    const { host, docsStore, trashStore, open, settle } = await loaded({ "/ws/a.md": "A" });
    await open("a.md");
    host.outsideRemove("/ws/a.md");
    await settle();
    expect(docsStore.getState().activeRelpath).toBeNull();
    expect(trashStore.getState().entries).toEqual([]);
  });
});

describe("autosave and the save flow", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  async function editing() {
    const parts = harness({ "/ws/a.md": "A", "/ws/b.md": "B" });
    await parts.host.allowWorkspace(WS);
    parts.docsStore.getState().openDoc(await parts.docs.readDoc(WS, "a.md"));
    const stop = parts.shell.startAutosave();
    return { ...parts, stop };
  }

  it("saves 900 ms after the last edit, postponed by each further edit", async () => {
    const { host, docsStore } = await editing();
    docsStore.getState().edit("A1");
    await vi.advanceTimersByTimeAsync(800);
    docsStore.getState().edit("A12");
    await vi.advanceTimersByTimeAsync(800);
    expect(host.files.get("/ws/a.md")).toBe("A");
    await vi.advanceTimersByTimeAsync(100);
    expect(host.files.get("/ws/a.md")).toBe("A12");
    expect(docsStore.getState().isDirty()).toBe(false);
  });

  it("stops with the workspace", async () => {
    const { host, docsStore, stop } = await editing();
    docsStore.getState().edit("A1");
    stop();
    await vi.advanceTimersByTimeAsync(2000);
    expect(host.files.get("/ws/a.md")).toBe("A");
  });

  it("reports a failed save, stays dirty and tries again after the next edit", async () => {
    const { host, docsStore, toasts } = await editing();
    host.unwritable.add("/ws/a.md");
    docsStore.getState().edit("A1");
    await vi.advanceTimersByTimeAsync(900);
    expect(toasts).toEqual(["error: Save failed: no space left on device: /ws/a.md"]);
    expect(docsStore.getState().isDirty()).toBe(true);
    host.unwritable.clear();
    docsStore.getState().edit("A2");
    await vi.advanceTimersByTimeAsync(900);
    expect(host.files.get("/ws/a.md")).toBe("A2");
  });

  it("saves a clean document on request without adding a snapshot", async () => {
    const { shell, snapshots } = await editing();
    await shell.onSave();
    await shell.onSave();
    expect(await snapshots.list(WS, "a.md")).toHaveLength(1);
  });

  it("flushes a pending autosave before an operation on the open document or its folder", async () => {
    const { host, shell, docsStore } = await editing();
    docsStore.getState().edit("A-edited");
    await shell.flushBeforeFileOperation(["b.md"]);
    expect(host.files.get("/ws/a.md")).toBe("A");
    await shell.flushBeforeFileOperation(["a.md"]);
    expect(host.files.get("/ws/a.md")).toBe("A-edited");
    await vi.advanceTimersByTimeAsync(2000);
    expect(host.files.get("/ws/a.md")).toBe("A-edited");
  });

  it("writes the edit in its pause when the window goes, and nothing once it is clean", async () => {
    const { host, shell, docsStore } = await editing();
    docsStore.getState().edit("A-typed");
    await shell.flushPending();
    expect(host.files.get("/ws/a.md")).toBe("A-typed");
    expect(docsStore.getState().isDirty()).toBe(false);
    const writes = host.calls.length;
    await shell.flushPending();
    await vi.advanceTimersByTimeAsync(2000);
    expect(host.calls.length).toBe(writes);
  });

  it("refuses the operation when the flush fails", async () => {
    const { host, shell, docsStore } = await editing();
    host.unwritable.add("/ws/a.md");
    docsStore.getState().edit("A-edited");
    await expect(shell.flushBeforeFileOperation(["a.md"])).rejects.toThrow(/could not be saved/);
  });

  it("changes the type at once and the release only when the text changes", async () => {
    const { host, shell, docsStore } = await editing();
    await shell.onChangeType("adr");
    expect(host.files.get("/ws/a.md")).toBe("---\ntype: adr\n---\n\nA");
    expect(docsStore.getState().docs[0].type).toBe("adr");
    const writes = () => host.calls.filter((call) => call === "writeTextFile /ws/a.md").length;
    const before = writes();
    await shell.onChangeRelease("  ");
    expect(writes()).toBe(before);
    await shell.onChangeRelease("1.0");
    expect(docsStore.getState().docs[0].release).toBe("1.0");
  });

  it("does nothing without a workspace", async () => {
    const { host, shell, docsStore, close } = await editing();
    close();
    docsStore.getState().edit("A1");
    await shell.onSave();
    expect(host.files.get("/ws/a.md")).toBe("A");
  });
});

describe("search reindex", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("reindexes 400 ms after the last change of the list", async () => {
    const store = createDocsStore();
    const reindex = vi.fn();
    const stop = startSearchReindex(store, reindex);
    store.getState().setDocs([doc("a.md", "A")]);
    await vi.advanceTimersByTimeAsync(300);
    store.getState().setDocs([doc("a.md", "A"), doc("b.md", "B")]);
    store.getState().setMode("source");
    await vi.advanceTimersByTimeAsync(399);
    expect(reindex).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(reindex).toHaveBeenCalledTimes(1);
    expect(reindex.mock.calls[0][0]).toHaveLength(2);
    stop();
  });

  it("indexes a list that is already there when it starts, then follows changes", async () => {
    const store = createDocsStore();
    store.getState().setDocs([doc("a.md", "A")]);
    const reindex = vi.fn();
    const stop = startSearchReindex(store, reindex);
    expect(reindex).toHaveBeenCalledTimes(1);
    expect(reindex.mock.calls[0][0]).toHaveLength(1);
    store.getState().setDocs([doc("a.md", "A"), doc("b.md", "B")]);
    await vi.advanceTimersByTimeAsync(400);
    expect(reindex).toHaveBeenCalledTimes(2);
    stop();
  });
});
