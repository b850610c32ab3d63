// The user's file operations on documents, run in the workspace shell's scope and handed to
// the library, the editor and the template picker as handlers. Each asks for what it needs,
// calls the docs service, brings the docs and basket stores up to date and reports in one toast.
import { validateRelativePath } from "../../ui/shell/paths";
import { productDocsPath, type Product } from "../sync/connectedFolders";
import type { PromptOptions } from "../../ui/shell/useDialogs";
import { isMarkdownFile, stripMarkdownExtension, type Doc } from "../model/doc";
import { parseFrontmatter } from "../model/frontmatter";
import { dominantLineBreak, toLineFeeds, withLineBreak } from "../model/lineEnds";
import { folderOf } from "../model/paths";
import type { DocsService } from "../service/docsService";
import type { DocMove, DocsStoreApi } from "../service/docsStore";
import { errorText } from "../service/errorText";
import type { DocsToast } from "../service/shellFlows";
import type { TrashStoreApi } from "../service/trashStore";
import { updateDocReferences, updateDocReferencesFor, type DocReferencePorts } from "./references";

/** The template fields the operations read; the picker's template rows fit. */
export interface FileOpsTemplate {
  name: string;
  filename?: unknown;
  body?: unknown;
}

type DocsOperations = Pick<
  DocsService,
  | "createDoc"
  | "renameDoc"
  | "duplicateDoc"
  | "setPinned"
  | "trashDoc"
  | "trashFolder"
  | "createFolder"
  | "listFolders"
  | "listTrash"
>;

export interface DocFileOpsDeps {
  docs: DocsOperations;
  docsStore: DocsStoreApi;
  trashStore: TrashStoreApi;
  toast: DocsToast;
  prompt(options: PromptOptions): Promise<string | null>;
  workspacePath(): string | null;
  activeProduct(): Product | null;
  references: DocReferencePorts;
  closePicker(): void;
  /**
   * Saves pending edits of the open document when it lies at one of the relpaths; rejects when
   * that save failed. Without it a rename of the open document would reopen it from disk and
   * drop the edits the autosave had not yet written.
   */
  flushBeforeFileOperation?(relpaths: readonly string[]): Promise<void>;
}

export interface DocFileOps {
  onCreate(template: FileOpsTemplate): Promise<void>;
  onCreateBlank(name: string): Promise<void>;
  onInsert(template: FileOpsTemplate): void;
  onRenameDoc(doc: Doc): Promise<void>;
  onMoveDoc(doc: Doc, folder: string): Promise<void>;
  /** `progress` hears how many of the documents have been dealt with, after each one. */
  onBulkMove(docs: readonly Doc[], folder: string, progress?: BulkProgress): Promise<void>;
  onDuplicateDoc(doc: Doc): Promise<void>;
  onTogglePin(doc: Doc): Promise<void>;
  onDeleteDoc(doc: Doc): Promise<void>;
  onBulkDelete(docs: readonly Doc[]): Promise<void>;
  onDeleteFolder(folder: string): Promise<void>;
  onCreateFolder(): Promise<void>;
}

export type BulkProgress = (done: number, total: number) => void;

/** How many files a bulk move has on the way at once: the host works on them side by side. */
export const BULK_MOVES_AT_ONCE = 6;

export function withMarkdownExtension(name: string): string {
  return isMarkdownFile(name) ? name : `${name}.md`;
}

/** "<base> copy<ext>", then "<base> copy 2<ext>", … until free; a dot in a folder name is no extension. */
export function uniqueCopyName(relpath: string, taken: (relpath: string) => boolean): string {
  const dot = relpath.lastIndexOf(".");
  const cut = dot > relpath.lastIndexOf("/") ? dot : relpath.length;
  const base = relpath.slice(0, cut);
  const extension = relpath.slice(cut);
  let candidate = `${base} copy${extension}`;
  for (let n = 2; taken(candidate); n++) candidate = `${base} copy ${n}${extension}`;
  return candidate;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;


function lastSegment(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

function pathProblem(path: string, fallback: string): string | null {
  const check = validateRelativePath(path);
  return check.ok ? null : check.error || fallback;
}

/** Runs `work` on every item, at most `width` at a time, starting them in list order. */
async function inTurn<T>(items: readonly T[], width: number, work: (item: T) => Promise<void>): Promise<void> {
  let next = 0;
  const lane = async () => {
    while (next < items.length) await work(items[next++]);
  };
  await Promise.all(Array.from({ length: Math.min(width, items.length) }, lane));
}

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

export function createDocFileOps(deps: DocFileOpsDeps): DocFileOps {
  const { docs, docsStore, toast } = deps;
  const has = (relpath: string) => docsStore.getState().docs.some((doc) => doc.relpath === relpath);
  const flush = async (relpaths: readonly string[]) => {
    if (deps.flushBeforeFileOperation) await deps.flushBeforeFileOperation(relpaths);
  };

  async function refreshFolders(ws: string): Promise<void> {
    try {
      docsStore.getState().setFolders(await docs.listFolders(ws));
    } catch {
      // The folder list only feeds pickers.
    }
  }

  /**
   * Documents moved into `folder` change the folder list only when that folder is new (the
   * folders they left stay on disk): the walk of every folder is then left out, since it costs
   * in proportion to the workspace.
   */
  async function refreshFoldersFor(ws: string, folder: string): Promise<void> {
    if (folder === "" || docsStore.getState().folders.includes(folder)) return;
    await refreshFolders(ws);
  }

  async function refreshTrash(ws: string): Promise<void> {
    try {
      deps.trashStore.getState().setEntries(await docs.listTrash(ws));
    } catch {
      // The basket keeps its last list.
    }
  }

  function productFolder(): string {
    const product = deps.activeProduct();
    return product ? productDocsPath(product) : "";
  }

  const under = (folder: string, name: string) => (folder === "" ? name : `${folder}/${name}`);

  async function createAndOpen(ws: string, relpath: string, body: string): Promise<void> {
    const doc = await docs.createDoc(ws, relpath, body);
    docsStore.getState().openDoc(doc);
    deps.closePicker();
    toast.show(`Created ${relpath}`, "plus");
  }

  /** Steps shared by rename and move: the new file first, then the stores, then the references. */
  async function moveTo(ws: string, doc: Doc, target: string): Promise<number> {
    await flush([doc.relpath]);
    const moved = await docs.renameDoc(ws, doc.relpath, target);
    // One update: every view of the list works it out once, not once for the removal and again
    // for the new document and the reopening of the open one.
    docsStore.getState().applyMoves([{ from: doc.relpath, doc: moved }]);
    return updateDocReferences(deps.references, ws, doc.relpath, target);
  }

  /**
   * The dialog refuses a bad name, but the answer is checked again: a prompt that skips
   * `validate` must not get a path out of the workspace past this point.
   */
  function refused(problem: string | null): boolean {
    if (problem) toast.error(problem);
    return problem !== null;
  }

  async function trashOne(ws: string, doc: Doc): Promise<void> {
    await flush([doc.relpath]);
    await docs.trashDoc(ws, doc.relpath);
    docsStore.getState().applyRemoval(doc.relpath);
  }

  const referenceTail = (count: number) => (count === 0 ? "" : ` · updated ${plural(count, "reference")}`);

  return {
    async onCreate(template) {
      const ws = deps.workspacePath();
      if (!ws) return;
      deps.closePicker();
      const validate = (value: string) => {
        // An empty answer would otherwise close the prompt as if it were cancelled.
        if (value.trim() === "") return "Name is required.";
        const p = withMarkdownExtension(value.trim());
        return pathProblem(p, "Invalid name.") ?? (has(p) ? `“${p}” already exists.` : null);
      };
      const typed = await deps.prompt({
        title: "New file",
        label: `From the “${template.name}” template.`,
        defaultValue: under(productFolder(), text(template.filename)),
        placeholder: "name",
        confirmLabel: "Create",
        validate,
      });
      if (typed === null || refused(validate(typed))) return;
      try {
        await createAndOpen(ws, withMarkdownExtension(typed.trim()), text(template.body));
      } catch (error) {
        toast.error(errorText(error));
      }
    },

    async onCreateBlank(name) {
      const ws = deps.workspacePath();
      if (!ws) return;
      deps.closePicker();
      const p = under(productFolder(), withMarkdownExtension(name));
      const problem = pathProblem(p, "Invalid document name.");
      if (problem) return toast.error(problem);
      if (has(p)) return toast.error(`“${p}” already exists.`);
      const title = stripMarkdownExtension(name).trim();
      const body = ["---", `title: ${title}`, "type: notes", "status: draft", "---", "", `# ${title}`, ""].join("\n");
      try {
        await createAndOpen(ws, p, body);
      } catch (error) {
        toast.error(errorText(error));
      }
    },

    onInsert(template) {
      if (!deps.workspacePath()) return;
      const state = docsStore.getState();
      if (!state.buffer) return toast.error("Open a document first to insert into it.");
      const body = parseFrontmatter(text(template.body)).body.trim();
      if (body === "") return;
      const current = state.buffer.text.trimEnd();
      const added = current === "" ? `${body}\n` : `\n\n${body}\n`;
      // The inserted lines take the document's own line break.
      state.edit(current + withLineBreak(toLineFeeds(added), dominantLineBreak(state.buffer.text)));
      toast.show(`Inserted “${template.name}”`, "corner-down-right");
      deps.closePicker();
    },

    async onRenameDoc(doc) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const validate = (value: string) => {
        if (value.trim() === "") return "Name is required.";
        const p = withMarkdownExtension(value.trim());
        if (p === doc.relpath) return null;
        return pathProblem(p, "Invalid name.") ?? (has(p) ? `“${p}” already exists.` : null);
      };
      const typed = await deps.prompt({
        title: "Rename file",
        label: "Enter a new path, relative to the workspace.",
        defaultValue: doc.relpath,
        confirmLabel: "Rename",
        validate,
      });
      if (typed === null || refused(validate(typed))) return;
      const target = withMarkdownExtension(typed.trim());
      if (target === doc.relpath) return;
      try {
        const count = await moveTo(ws, doc, target);
        await refreshFoldersFor(ws, folderOf(target));
        toast.show(`Renamed to ${target}${referenceTail(count)}`, "pencil");
      } catch (error) {
        toast.error(errorText(error));
      }
    },

    async onMoveDoc(doc, folder) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const target = under(folder, doc.name);
      if (target === doc.relpath) return;
      if (has(target)) return toast.error(`“${doc.name}” already exists in that folder.`);
      try {
        const count = await moveTo(ws, doc, target);
        await refreshFoldersFor(ws, folderOf(target));
        toast.show(`Moved to ${folder || "root"}${referenceTail(count)}`, "folder");
      } catch (error) {
        toast.error(errorText(error));
      }
    },

    async onBulkMove(list, folder, progress) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const shown = folder || "root";
      const kept = list.filter((doc) => folderOf(doc.relpath) !== folder);
      if (kept.length === 0) return;
      // One pass over the list for every target, rather than one per moved document.
      const targets = new Set(kept.map((doc) => under(folder, doc.name)));
      const taken = new Set<string>();
      for (const doc of docsStore.getState().docs) if (targets.has(doc.relpath)) taken.add(doc.relpath);
      const clashes = taken.size === 0 ? [] : kept.filter((doc) => taken.has(under(folder, doc.name)));
      if (clashes.length > 0) return toast.error(`Already in ${shown}: ${clashes.map((doc) => doc.name).join(", ")}.`);
      const moves: DocMove[] = [];
      let failed = 0;
      let total = 0;
      try {
        // The press that asked for the move ends here, so what it drew (the library's progress
        // bar) is shown before the save of pending edits and the first files are asked for.
        await nextTask();
        await flush(kept.map((doc) => doc.relpath));
        // The files move a few at a time; the list, the references and the folders change once
        // for the whole batch, so the cost of a move does not grow with the workspace.
        await inTurn(kept, BULK_MOVES_AT_ONCE, async (doc) => {
          try {
            moves.push({ from: doc.relpath, doc: await docs.renameDoc(ws, doc.relpath, under(folder, doc.name)) });
          } catch {
            failed += 1;
          }
          progress?.(moves.length + failed, kept.length);
        });
      } catch {
        // A failed save of pending edits moves nothing.
        failed = kept.length;
      }
      const moved = moves.length;
      if (moved > 0) {
        // Kept in the order asked, as one move after another would have left the list.
        const order = new Map(kept.map((doc, i) => [doc.relpath, i]));
        moves.sort((a, b) => order.get(a.from)! - order.get(b.from)!);
        docsStore.getState().applyMoves(moves);
        try {
          total = await updateDocReferencesFor(
            deps.references,
            ws,
            moves.map((m) => [m.from, m.doc.relpath] as const),
          );
        } catch (error) {
          toast.error(errorText(error));
        }
        await refreshFoldersFor(ws, folder);
        toast.show(
          total > 0
            ? `Moved ${moved} to ${shown} · updated ${plural(total, "reference")}`
            : `Moved ${plural(moved, "document")} to ${shown}`,
          "folder",
        );
      }
      if (failed > 0) toast.error(`Failed to move ${plural(failed, "document")}.`);
    },

    async onDuplicateDoc(doc) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const target = uniqueCopyName(doc.relpath, has);
      try {
        docsStore.getState().applyExternalChange(await docs.duplicateDoc(ws, doc.relpath, target));
        toast.show(`Duplicated to ${target}`, "copy");
      } catch (error) {
        toast.error(errorText(error));
      }
    },

    async onTogglePin(doc) {
      const ws = deps.workspacePath();
      if (!ws) return;
      try {
        await flush([doc.relpath]);
        const next = await docs.setPinned(ws, doc.relpath, !doc.pinned);
        docsStore.getState().applyExternalChange(next);
        toast.show(`${next.pinned ? "Pinned" : "Unpinned"} ${doc.name}`, "pin");
      } catch (error) {
        toast.error(errorText(error));
      }
    },

    async onDeleteDoc(doc) {
      const ws = deps.workspacePath();
      if (!ws) return;
      try {
        await trashOne(ws, doc);
        await refreshTrash(ws);
        toast.show(`Moved ${doc.name} to basket`, "trash");
      } catch (error) {
        toast.error(errorText(error));
      }
    },

    async onBulkDelete(list) {
      const ws = deps.workspacePath();
      if (!ws) return;
      let done = 0;
      let failed = 0;
      for (const doc of list) {
        try {
          await trashOne(ws, doc);
          done += 1;
        } catch {
          failed += 1;
        }
      }
      if (done > 0) {
        await refreshTrash(ws);
        toast.show(`Moved ${plural(done, "document")} to basket`, "trash");
      }
      if (failed > 0) toast.error(`Failed to delete ${plural(failed, "document")}.`);
    },

    async onDeleteFolder(folder) {
      const ws = deps.workspacePath();
      if (!ws) return;
      const noted = docsStore
        .getState()
        .docs.filter((doc) => doc.relpath === folder || doc.relpath.startsWith(folder + "/"))
        .map((doc) => doc.relpath);
      try {
        await flush([folder]);
        await docs.trashFolder(ws, folder);
        for (const relpath of noted) docsStore.getState().applyRemoval(relpath);
        await refreshFolders(ws);
        await refreshTrash(ws);
        const name = lastSegment(folder);
        toast.show(
          noted.length > 0 ? `Moved ${name} (${plural(noted.length, "document")}) to basket` : `Deleted folder ${name}`,
          "trash",
        );
      } catch (error) {
        toast.error(errorText(error));
      }
    },

    async onCreateFolder() {
      const ws = deps.workspacePath();
      if (!ws) return;
      const validate = (value: string) =>
        pathProblem(value, "Invalid name.") ??
        (docsStore.getState().folders.includes(value.trim()) ? `“${value.trim()}” already exists.` : null);
      const typed = await deps.prompt({
        title: "New folder",
        label: "Create a category folder, relative to the workspace.",
        placeholder: "architecture",
        confirmLabel: "Create",
        validate,
      });
      if (typed === null || refused(validate(typed))) return;
      const folder = typed.trim();
      try {
        await docs.createFolder(ws, folder);
        await refreshFolders(ws);
        toast.show(`Created folder ${folder}`, "folder");
      } catch (error) {
        toast.error(errorText(error));
      }
    },
  };
}
