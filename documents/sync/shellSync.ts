// The sync flows that run in the workspace shell's scope: Sync all from the status line, the
// sync of one document, and the live pull of new files from the documentation folders.
import { useEffect, useMemo } from "react";
import { folderRole, productFolders, type ConnectedFolder, type Product } from "./connectedFolders";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import type { DocsStoreApi } from "../service/docsStore";
import { errorText } from "../service/errorText";
import type { DocsToast } from "../service/shellFlows";
import type { FolderSyncEngine } from "./folderSyncEngine";
import { docSyncTargets, emptyMirrorGuard, isSyncSafetyError, type SyncPlan } from "./syncPlan";

const LISTED_FILES = 8;

export interface SyncShellDeps {
  engine: Pick<FolderSyncEngine, "getSyncStatus" | "pullNew" | "syncBack" | "syncFileBack" | "watchSource">;
  /** The products in store order. */
  products(): readonly Product[];
  workspacePath(): string | null;
  confirm(options: ConfirmOptions): Promise<boolean>;
  toast: DocsToast;
  docsStore: DocsStoreApi;
  /** Saves the open document's buffer; false after its own error toast. */
  saveOpenDoc(): Promise<boolean>;
  /** Lists the documents and folders again. */
  reloadDocs(): Promise<void>;
  /** Drives "Syncing…" in the status line. */
  setSyncRunning(running: boolean): void;
  warn?(message: string): void;
}

export interface DocsFolderRef {
  docRoot: string;
  folder: ConnectedFolder;
}

export interface SyncShell {
  /** Does nothing while a previous run is going or no workspace is open. */
  syncAll(): Promise<void>;
  syncDoc(relpath: string): Promise<void>;
  /** Starts one watch per folder; the returned function stops them all, also those still starting. */
  startAutoPull(workspacePath: string, folders: readonly DocsFolderRef[]): () => void;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;
const s = (n: number) => (n === 1 ? "" : "s");

/** Every docs-role folder of every product, products in store order, folders in list order. */
export function docsFolderRefs(products: readonly Product[]): DocsFolderRef[] {
  return products.flatMap((product) =>
    productFolders(product)
      .filter((folder) => folderRole(folder) === "docs")
      .map((folder) => ({ docRoot: product.docRoot ?? "", folder })),
  );
}

/** Changes only when the set of watched folders does. */
export function autoPullKey(folders: readonly DocsFolderRef[]): string {
  return folders
    .map((ref) => `${ref.docRoot}::${ref.folder.sourcePath}`)
    .sort()
    .join("|");
}

/** "<folder>/<file>" names, the first 8 and then ", and <k> more". */
export function fileList(entries: readonly { folder: ConnectedFolder; plan: SyncPlan }[]): { text: string; count: number } {
  const names = entries.flatMap(({ folder, plan }) => plan.deletes.map((relpath) => `${folder.name}/${relpath}`));
  const more = names.length > LISTED_FILES ? `, and ${names.length - LISTED_FILES} more` : "";
  return { text: names.slice(0, LISTED_FILES).join(", ") + more, count: names.length };
}

export function createSyncShell(deps: SyncShellDeps): SyncShell {
  const { engine, toast } = deps;
  let running = false;

  async function saveDirtyOpenDoc(relpath?: string): Promise<void> {
    const state = deps.docsStore.getState();
    if (!state.isDirty() || (relpath !== undefined && state.activeRelpath !== relpath)) return;
    await deps.saveOpenDoc();
  }

  async function runSyncAll(ws: string): Promise<void> {
    const statuses: { ref: DocsFolderRef; plan: SyncPlan }[] = [];
    // Every folder that could not be read, pulled or written, with why: told, never dropped.
    const failures: string[] = [];
    const failed = (ref: DocsFolderRef, error: unknown) => failures.push(`“${ref.folder.name}” (${errorText(error)})`);
    for (const ref of docsFolderRefs(deps.products())) {
      try {
        statuses.push({ ref, plan: await engine.getSyncStatus(ws, ref.docRoot, ref.folder) });
      } catch (error) {
        // A folder that can't be read stays out of this run.
        failed(ref, error);
      }
    }

    const pulledFolders = new Set<DocsFolderRef>();
    let pulled = 0;
    const withNew = statuses.filter(({ plan }) => plan.deletes.length > 0);
    if (withNew.length > 0) {
      const list = fileList(withNew.map(({ ref, plan }) => ({ folder: ref.folder, plan })));
      const accepted = await deps.confirm({
        title: `Pull ${plural(list.count, "new file")} into Vantrel?`,
        message: `These files are in your connected folder${s(withNew.length)} but not in Vantrel yet: ${list.text}. Pull them in? Decline to mirror outward instead, which removes them from the folder to match Vantrel.`,
        confirmLabel: "Pull into Vantrel",
      });
      if (accepted) {
        for (const { ref } of withNew) {
          try {
            pulled += await engine.pullNew(ws, ref.docRoot, ref.folder);
            pulledFolders.add(ref);
          } catch (error) {
            // That folder is mirrored as if it had not been asked about.
            failed(ref, error);
          }
        }
        if (pulled > 0) await deps.reloadDocs();
      }
    }

    const askable = statuses.filter(
      ({ ref, plan }) =>
        !pulledFolders.has(ref) && !emptyMirrorGuard(plan.writes.length + plan.unchanged.length, plan.deletes.length),
    );
    const deletions = fileList(askable.map(({ ref, plan }) => ({ folder: ref.folder, plan })));
    let deleteAllowed = true;
    if (deletions.count > 0) {
      deleteAllowed = await deps.confirm({
        title: `Delete ${plural(deletions.count, "file")} from your folders?`,
        message: `Syncing mirrors Vantrel onto each connected folder, which removes files no longer in Vantrel: ${deletions.text}. New and changed files are synced either way — decline to keep these files and sync additions only.`,
        confirmLabel: "Delete and sync",
        danger: true,
      });
    }

    let written = 0;
    let deleted = 0;
    let kept = 0;
    let declined = 0;
    let skippedFolders = 0;
    for (const { ref, plan } of statuses) {
      const wasPulled = pulledFolders.has(ref);
      const declinedHere = !wasPulled && plan.deletes.length > 0 && !deleteAllowed;
      try {
        const result = await engine.syncBack(ws, ref.docRoot, ref.folder, { noDelete: wasPulled || declinedHere });
        written += result.written;
        deleted += result.deleted;
        kept += result.kept;
        if (declinedHere) declined += plan.deletes.length;
      } catch (error) {
        if (isSyncSafetyError(error)) skippedFolders += 1;
        else failed(ref, error);
      }
    }

    const parts = [
      pulled && `${pulled} pulled in`,
      written && `${written} written`,
      kept && `${plural(kept, "replaced folder version")} kept in history`,
      deleted && `${deleted} deleted`,
      declined && `${plural(declined, "deletion")} skipped (declined)`,
      skippedFolders && `${plural(skippedFolders, "folder")} skipped (would delete all — sync individually to confirm)`,
    ].filter((part): part is string => typeof part === "string");
    if (failures.length > 0) {
      const done = parts.length > 0 ? ` Done: ${parts.join(", ")}.` : "";
      toast.error(`Sync failed for ${failures.join(", ")}.${done}`);
      return;
    }
    toast.show(
      parts.length > 0 ? `Sync complete — ${parts.join(", ")}.` : "Everything is already up to date.",
      skippedFolders > 0 ? "alert-triangle" : "check",
    );
  }

  return {
    async syncAll() {
      const ws = deps.workspacePath();
      if (running || !ws) return;
      running = true;
      try {
        await saveDirtyOpenDoc();
        deps.setSyncRunning(true);
        await runSyncAll(ws);
      } catch (error) {
        toast.error(`Sync failed: ${errorText(error)}`);
      } finally {
        deps.setSyncRunning(false);
        running = false;
      }
    },

    async syncDoc(relpath) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const targets = docSyncTargets(relpath, deps.products());
      if (targets.length === 0) {
        toast.show("This doc isn’t under a documentation folder, so there’s nothing to sync.", "alert-triangle");
        return;
      }
      try {
        await saveDirtyOpenDoc(relpath);
        let kept = 0;
        for (const target of targets) {
          if ((await engine.syncFileBack(ws, target.docRoot, target.folder, relpath)).kept) kept += 1;
        }
        const keptText = kept > 0 ? ` — the version it replaced there is kept in this doc’s history` : "";
        toast.show(`Synced to ${plural(targets.length, "documentation folder")}${keptText}`, "check");
      } catch (error) {
        toast.error(`Sync failed: ${errorText(error)}`);
      }
    },

    startAutoPull(workspacePath, folders) {
      let current = true;
      const stops: (() => void)[] = [];
      const onPulled = (count: number) => {
        if (!current) return;
        void deps.reloadDocs();
        toast.show(`Pulled ${plural(count, "new file")} from a connected folder.`, "check");
      };
      for (const ref of folders) {
        engine.watchSource(workspacePath, ref.docRoot, ref.folder, onPulled).then(
          (stop) => (current ? stops.push(stop) : stop()),
          (error: unknown) => {
            (deps.warn ?? console.warn)(`[vantrel auto-pull] watchSource failed for ${ref.folder.sourcePath}: ${errorText(error)}`);
            // Without its watch the folder's new files stop arriving, which the user would not notice.
            if (current) toast.error(`New files in ${ref.folder.sourcePath} won't be pulled in automatically: ${errorText(error)}`);
          },
        );
      }
      return () => {
        current = false;
        for (const stop of stops.splice(0)) stop();
      };
    },
  };
}

/** Keeps one watch per documentation folder while a workspace is open, rebuilt when the set changes. */
export function useAutoPull(shell: SyncShell, workspacePath: string | null, products: readonly Product[]): void {
  const folders = useMemo(() => docsFolderRefs(products), [products]);
  const key = autoPullKey(folders);
  // The folders are read through the key, so a products list with equal folders keeps the watches.
  const stable = useMemo(() => folders, [key]);
  useEffect(() => {
    if (!workspacePath || stable.length === 0) return undefined;
    return shell.startAutoPull(workspacePath, stable);
  }, [shell, workspacePath, stable]);
}
