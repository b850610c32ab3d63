// The shell's history flows: comparing a timeline entry with the open text and restoring it,
// the basket's restore / delete forever / empty, and the commit. Each reports a failure as the
// error toast and leaves its dialog and the stores as they were.
import { basketName, type Doc, type DocsStoreApi, type DocsService, type HistoryItem, type TrashEntry, type TrashStoreApi } from "../../../documents";
import { errorText } from "../../shell/errorText";
import type { ConfirmOptions } from "../../shell/useDialogs";

type HistoryDocs = Pick<
  DocsService,
  "contentAtCommit" | "restore" | "restoreFromTrash" | "deleteTrashEntry" | "emptyTrash" | "listTrash" | "listFolders" | "gitCommit"
>;

export interface HistoryFlowDeps {
  docs: HistoryDocs;
  docsStore: DocsStoreApi;
  trashStore: TrashStoreApi;
  workspacePath(): string;
  confirm(options: ConfirmOptions): Promise<boolean>;
  toast: { show(message: string, icon?: string): void; error(message: string): void };
}

export interface Comparison {
  item: HistoryItem;
  oldText: string;
  newText: string;
}

const files = (n: number) => `${n} ${n === 1 ? "file" : "files"}`;

export function createHistoryFlows(deps: HistoryFlowDeps) {
  const { docs, docsStore, trashStore, toast } = deps;

  const reloadBasket = async () => {
    try {
      trashStore.getState().setEntries(await docs.listTrash(deps.workspacePath()));
    } catch {
      // The basket keeps what it showed.
    }
  };

  return {
    /** The older text of an entry against the open buffer (or the document on disk). */
    async comparison(item: HistoryItem): Promise<Comparison | null> {
      const state = docsStore.getState();
      const relpath = state.activeRelpath;
      if (relpath === null) return null;
      let oldText = "";
      if (item.kind === "snapshot") oldText = item.content;
      else if (item.hash) oldText = (await docs.contentAtCommit(deps.workspacePath(), item.hash, relpath)) ?? "";
      const newText = state.buffer?.text ?? state.activeDoc()?.raw ?? "";
      return { item, oldText, newText };
    },

    /** Writes the older text as the document's content; true when the dialog may close. */
    async restoreVersion(text: string): Promise<boolean> {
      const relpath = docsStore.getState().activeRelpath;
      if (relpath === null) return false;
      try {
        const doc = await docs.restore(deps.workspacePath(), relpath, text);
        // The restored text replaces the buffer, unsaved edits included.
        docsStore.getState().openDoc(doc);
        toast.show("Restored version", "history");
        return true;
      } catch (err) {
        toast.error(errorText(err));
        return false;
      }
    },

    async restoreFromBasket(entry: TrashEntry): Promise<Doc | null> {
      const ws = deps.workspacePath();
      try {
        const doc = await docs.restoreFromTrash(ws, entry.id);
        docsStore.getState().applyExternalChange(doc);
        try {
          docsStore.getState().setFolders(await docs.listFolders(ws));
        } catch {
          // The folder list is refreshed with the next load.
        }
        toast.show(doc.relpath === entry.relpath ? `Restored ${basketName(entry)}` : `Restored as ${doc.relpath}`, "history");
        return doc;
      } catch (err) {
        toast.error(errorText(err));
        return null;
      } finally {
        await reloadBasket();
      }
    },

    async deleteForever(entry: TrashEntry): Promise<void> {
      const name = basketName(entry);
      const yes = await deps.confirm({
        title: "Delete forever?",
        message: `Permanently delete “${name}”? This cannot be undone.`,
        confirmLabel: "Delete forever",
        danger: true,
      });
      if (!yes) return;
      try {
        await docs.deleteTrashEntry(deps.workspacePath(), entry.id);
        toast.show(`Deleted ${name} forever`, "trash");
      } catch (err) {
        toast.error(errorText(err));
      } finally {
        await reloadBasket();
      }
    },

    async emptyBasket(): Promise<void> {
      const n = trashStore.getState().entries.length;
      if (n === 0) return;
      const yes = await deps.confirm({
        title: "Empty basket?",
        message: `Permanently delete all ${n} ${n === 1 ? "item" : "items"} in the basket? This cannot be undone.`,
        confirmLabel: "Empty basket",
        danger: true,
      });
      if (!yes) return;
      try {
        await docs.emptyTrash(deps.workspacePath());
        toast.show("Emptied the basket", "trash");
      } catch (err) {
        toast.error(errorText(err));
      } finally {
        await reloadBasket();
      }
    },

    /** Commits the files; true when the dialog may close. */
    async commit(selected: string[], message: string): Promise<boolean> {
      try {
        const hash = await docs.gitCommit(deps.workspacePath(), selected, message);
        toast.show(`Committed ${files(selected.length)} · ${hash}`, "git-branch");
        return true;
      } catch (err) {
        toast.error(errorText(err));
        return false;
      }
    },
  };
}

export type HistoryFlows = ReturnType<typeof createHistoryFlows>;
