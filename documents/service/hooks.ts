import { useEffect } from "react";
import { addPendingWrites } from "../../ui/shell/pendingWrites";
import type { Doc } from "../model/doc";
import type { DocsStoreApi } from "./docsStore";
import { startSearchReindex, startTextParking, type DocsShell } from "./shellFlows";

/**
 * Autosave for as long as a workspace is open; it ends when the workspace changes or closes. A
 * window that closes meanwhile writes the edit still in its pause first.
 */
export function useDocsAutosave(shell: DocsShell, workspacePath: string | null): void {
  useEffect(() => {
    if (!workspacePath) return undefined;
    const stop = shell.startAutosave();
    const forget = addPendingWrites(() => shell.flushPending());
    return () => {
      forget();
      stop();
    };
  }, [shell, workspacePath]);
}

/** Rebuilds the search index 400 ms after the document list last changed. */
export function useSearchReindex(
  docsStore: DocsStoreApi,
  reindex: (docs: Doc[]) => void,
  workspacePath: string | null,
): void {
  useEffect(() => {
    if (!workspacePath) return undefined;
    return startSearchReindex(docsStore, reindex);
  }, [docsStore, reindex, workspacePath]);
}

/** Parks the listed documents' texts once the list has been quiet a while (`startTextParking`). */
export function useTextParking(docsStore: DocsStoreApi, park: (docs: readonly Doc[]) => void, workspacePath: string | null): void {
  useEffect(() => {
    if (!workspacePath) return undefined;
    return startTextParking(docsStore, park);
  }, [docsStore, park, workspacePath]);
}
