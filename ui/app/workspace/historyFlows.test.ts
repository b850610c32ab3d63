import { describe, expect, it, vi } from "vitest";
import { buildDoc, createDocsStore, createTrashStore, type HistoryItem, type TrashEntry } from "../../../documents";
import { createHistoryFlows } from "./historyFlows";

const doc = (relpath: string, raw: string) => buildDoc({ path: "/ws/" + relpath, relpath, raw });
const entry: TrashEntry = { id: "t1", relpath: "notes/Plan.md", name: "Plan.md", deletedAt: 0 };

function setup(overrides: Record<string, unknown> = {}, confirmAnswer = true) {
  const docsStore = createDocsStore();
  const trashStore = createTrashStore();
  const docs = {
    contentAtCommit: vi.fn(async () => null),
    restore: vi.fn(async (_ws: string, relpath: string, text: string) => doc(relpath, text)),
    restoreFromTrash: vi.fn(async () => doc("notes/Plan.md", "x")),
    deleteTrashEntry: vi.fn(async () => undefined),
    emptyTrash: vi.fn(async () => undefined),
    listTrash: vi.fn(async () => [] as TrashEntry[]),
    listFolders: vi.fn(async () => ["notes"]),
    gitCommit: vi.fn(async () => "1a2b3c4"),
    ...overrides,
  };
  const toast = { show: vi.fn(), error: vi.fn() };
  const confirm = vi.fn(async () => confirmAnswer);
  const flows = createHistoryFlows({ docs: docs as never, docsStore, trashStore, workspacePath: () => "/ws", confirm, toast });
  return { flows, docs, docsStore, trashStore, toast, confirm };
}

describe("history flows", () => {
  it("compares a commit without the file as the empty text against the unsaved buffer", async () => {
    const { flows, docsStore } = setup();
    docsStore.getState().openDoc(doc("a.md", "saved"));
    docsStore.getState().edit("typing");
    const item: HistoryItem = { id: "c", kind: "commit", timestamp: 1, summary: "", meta: "", hash: "abc" };
    expect(await flows.comparison(item)).toEqual({ item, oldText: "", newText: "typing" });
  });

  it("restores a version over unsaved edits, and keeps the dialog open on failure", async () => {
    const { flows, docsStore, toast } = setup();
    docsStore.getState().openDoc(doc("a.md", "saved"));
    docsStore.getState().edit("unsaved");
    expect(await flows.restoreVersion("older")).toBe(true);
    expect(docsStore.getState().buffer).toEqual({ text: "older", savedText: "older" });
    expect(toast.show).toHaveBeenCalledWith("Restored version", "history");

    const failing = setup({ restore: vi.fn(async () => Promise.reject(new Error("disk full"))) });
    failing.docsStore.getState().openDoc(doc("a.md", "saved"));
    expect(await failing.flows.restoreVersion("older")).toBe(false);
    expect(failing.toast.error).toHaveBeenCalledWith("disk full");
  });

  it.each([
    ["notes/Plan.md", "Restored Plan"],
    ["notes/Plan (restored).md", "Restored as notes/Plan (restored).md"],
  ])("restores from the basket to %s and reloads folders and basket", async (relpath, text) => {
    const { flows, docs, docsStore, toast } = setup({ restoreFromTrash: vi.fn(async () => doc(relpath, "x")) });
    await flows.restoreFromBasket(entry);
    expect(toast.show).toHaveBeenCalledWith(text, "history");
    expect(docsStore.getState().docs.map((d) => d.relpath)).toEqual([relpath]);
    expect(docsStore.getState().folders).toEqual(["notes"]);
    expect(docs.listTrash).toHaveBeenCalled();
  });

  it("empties an empty basket without asking, and a full one only after yes", async () => {
    const empty = setup();
    await empty.flows.emptyBasket();
    expect(empty.confirm).not.toHaveBeenCalled();

    const no = setup({}, false);
    no.trashStore.getState().setEntries([entry]);
    await no.flows.emptyBasket();
    expect(no.confirm).toHaveBeenCalledWith(expect.objectContaining({ message: "Permanently delete all 1 item in the basket? This cannot be undone." }));
    expect(no.docs.emptyTrash).not.toHaveBeenCalled();

    const yes = setup();
    yes.trashStore.getState().setEntries([entry, { ...entry, id: "t2" }]);
    await yes.flows.emptyBasket();
    expect(yes.docs.emptyTrash).toHaveBeenCalledWith("/ws");
    expect(yes.toast.show).toHaveBeenCalledWith("Emptied the basket", "trash");
    expect(yes.trashStore.getState().entries).toEqual([]);
  });

  it("reports a commit with its count and hash, and git's message when it fails", async () => {
    const { flows, toast } = setup();
    expect(await flows.commit(["a.md"], "msg")).toBe(true);
    expect(toast.show).toHaveBeenCalledWith("Committed 1 file · 1a2b3c4", "git-branch");
    const failing = setup({ gitCommit: vi.fn(async () => Promise.reject(new Error("nothing added to commit"))) });
    expect(await failing.flows.commit(["a.md", "b.md"], "msg")).toBe(false);
    expect(failing.toast.error).toHaveBeenCalledWith("nothing added to commit");
  });
});
