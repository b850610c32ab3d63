// Opening documents from anywhere in the shell. Openings are not serialised: each one calls
// `openDoc` when its read completes, so the last read to complete decides the open document.
import type { Doc, DocsService, DocsStoreApi } from "../../../documents";
import { errorText } from "../../shell/errorText";
import type { ConfirmOptions } from "../../shell/useDialogs";

export interface DocOpenerDeps {
  docs: Pick<DocsService, "readDoc">;
  docsStore: DocsStoreApi;
  workspacePath(): string | null;
  confirm(options: ConfirmOptions): Promise<boolean>;
  goToDocs(): void;
  toastError(message: string): void;
}

export interface DocOpeners {
  openDoc(doc: Doc): Promise<void>;
  openDocPath(relpath: string): Promise<void>;
  /** A run's result document: a document read from disk joins the list first. */
  openResultDoc(relpath: string): Promise<void>;
}

export const DISCARD_CONFIRM: ConfirmOptions = {
  title: "Discard changes?",
  message: "You have unsaved changes in the current doc. Discard them and open this file?",
  confirmLabel: "Discard",
  danger: true,
};

export function createDocOpeners(deps: DocOpenerDeps): DocOpeners {
  const state = () => deps.docsStore.getState();

  async function openDoc(doc: Doc): Promise<void> {
    const before = state();
    if (before.isDirty() && doc.relpath !== before.activeRelpath) {
      if (!(await deps.confirm(DISCARD_CONFIRM))) return;
    }
    deps.goToDocs();
    // The open document with unsaved text stays as it is.
    if (doc.relpath === state().activeRelpath && state().isDirty()) return;
    const ws = deps.workspacePath();
    let fresh = doc;
    if (ws) {
      try {
        fresh = await deps.docs.readDoc(ws, doc.relpath);
      } catch {
        // The copy in memory opens instead.
      }
    }
    state().openDoc(fresh);
  }

  async function readFromDisk(relpath: string): Promise<Doc> {
    const ws = deps.workspacePath();
    if (!ws) throw new Error("No workspace is open.");
    return deps.docs.readDoc(ws, relpath);
  }

  /** The listed document of the path, else the one read from disk; null (after `fail`) when unreadable. */
  async function byPath(relpath: string, fail: (err: unknown) => string, addToList: boolean): Promise<void> {
    if (!deps.workspacePath()) return;
    const listed = state().docs.find((d) => d.relpath === relpath);
    if (listed) return openDoc(listed);
    let doc: Doc;
    try {
      doc = await readFromDisk(relpath);
    } catch (err) {
      deps.toastError(fail(err));
      return;
    }
    if (addToList) state().applyExternalChange(doc);
    await openDoc(doc);
  }

  return {
    openDoc,
    openDocPath: (relpath) => byPath(relpath, () => `Couldn't open ${relpath}`, false),
    openResultDoc: (relpath) => byPath(relpath, errorText, true),
  };
}
