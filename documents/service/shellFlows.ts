// The document flows that run in the workspace shell's scope: loading and live
// reload, autosave, the save flow, type and release changes, and the search
// index rebuild. The shell builds them once per window and calls them.
import { buildDoc, setReleaseKey, setTypeKey, type Doc, type DocType } from "../model/doc";
import { joinPath } from "../model/paths";
import { wikilinkList } from "../links/linkIndex";
import { heldText } from "../model/parkedText";
import type { DocsService, DocWatchEvent } from "./docsService";
import { contentHash } from "./contentHash";
import { externalBatchState, upsertDoc, type DocsState, type DocsStoreApi } from "./docsStore";
import { errorText } from "./errorText";
import type { StopWatch } from "./ports";
import type { TrashStoreApi } from "./trashStore";

export const AUTOSAVE_DELAY_MS = 900;
/**
 * A document that appears this soon before the open one is removed, with the same text, is
 * taken for the open one moved (a program that copies and then deletes); in one report always.
 */
export const FOLLOW_WINDOW_MS = 2000;
export const REINDEX_DELAY_MS = 400;
/** Quiet after the list last changed before its documents' texts are let go of. */
export const PARK_AFTER_MS = 8_000;
/** Documents parked in one task. */
const PARKED_AT_ONCE = 300;
/**
 * An autosave that finds the open document's file gone waits this long for the watch to say
 * whether it was moved or deleted, rather than write it again at its old path.
 */
export const VANISHED_WAIT_MS = 3000;

/** The toast as the frame offers it: `show` for success (icon defaults to check), `error` for failures. */
export interface DocsToast {
  show(message: string, icon?: string): void;
  error(message: string): void;
}

type DocsOperations = Pick<
  DocsService,
  "listDocs" | "listFolders" | "listTrash" | "watch" | "saveDoc" | "recordVersion" | "keepInBasket"
> &
  Partial<Pick<DocsService, "docExists">>;

export interface DocsShellDeps {
  docs: DocsOperations;
  docsStore: DocsStoreApi;
  trashStore: TrashStoreApi;
  toast: DocsToast;
  /** The open workspace's path, or null when none is open. */
  workspacePath(): string | null;
  /** The open document was renamed outside and is followed to `to`: its editor state may go along. */
  followed?(from: string, to: string): void;
}

function nameOf(relpath: string): string {
  return relpath.slice(relpath.lastIndexOf("/") + 1);
}

export interface DocsShell {
  /**
   * Resets and fills the docs and basket stores for a workspace and starts its
   * watch. `isCurrent` tells whether this load still counts; a superseded load
   * changes nothing further and stops its watch. A listing failure rejects.
   */
  loadWorkspaceDocs(workspacePath: string, isCurrent: () => boolean): Promise<StopWatch>;
  /** Lists documents and folders again; the open document and its buffer stay. */
  reloadDocs(): Promise<void>;
  /** Applies one watch event; exposed for the loader's own watch callbacks. */
  applyWatchEvent(workspacePath: string, event: DocWatchEvent): Promise<void>;
  /**
   * Applies the events of one watcher report in order: the plain ones in one
   * store update, the open document's dirty-buffer cases each on their own.
   */
  applyWatchEvents(workspacePath: string, events: readonly DocWatchEvent[]): Promise<void>;
  /** Saves the buffer's text; false (after the error toast) when the save failed. */
  saveOpenDoc(): Promise<boolean>;
  /** Save now, also when clean: the editor's save button, Ctrl/Cmd+S, "Save snapshot". */
  onSave(): Promise<void>;
  onChangeType(type: DocType): Promise<void>;
  onChangeRelease(release: string): Promise<void>;
  /** Follows the docs store and saves 900 ms after the last change of a dirty buffer. */
  startAutosave(): () => void;
  /**
   * Saves a pending edit of the open document at once when it lies at one of
   * the relpaths or below one of them (as a folder); rejects when that save
   * failed, so a rename, move or delete does not go on and drop the edits.
   */
  flushBeforeFileOperation(relpaths: readonly string[]): Promise<void>;
  /**
   * Writes the open document's pending edit now, without waiting for the autosave pause: the
   * window is about to close or its page to go away. Resolves once nothing is left unwritten,
   * or the save failed (it was reported).
   */
  flushPending(): Promise<void>;
}

export function createDocsShell(deps: DocsShellDeps): DocsShell {
  const { docs, docsStore, trashStore, toast } = deps;
  let autosaveTimer: ReturnType<typeof setTimeout> | null = null;
  let vanishedTimer: ReturnType<typeof setTimeout> | null = null;
  let saving: Promise<boolean> | null = null;
  let eventQueue = Promise.resolve();
  /** Documents that appeared lately (not listed before their report), by relpath. */
  const appeared = new Map<string, { hash: number; at: number }>();
  /** The text this window last saved of the open document, to tell when another replaces it. */
  let ownSave: { relpath: string; text: string } | null = null;

  function clearAutosave(): void {
    if (autosaveTimer !== null) clearTimeout(autosaveTimer);
    autosaveTimer = null;
  }

  async function refreshTrash(workspacePath: string): Promise<void> {
    try {
      trashStore.getState().setEntries(await docs.listTrash(workspacePath));
    } catch {
      // The basket view keeps its last list.
    }
  }

  function clearVanished(): void {
    if (vanishedTimer !== null) clearTimeout(vanishedTimer);
    vanishedTimer = null;
  }

  /**
   * The open document's file went since it was read, and the watch has not said where yet: its
   * report follows the document to its new name or keeps the edits in the basket. Only when no
   * report came in time are the edits written at the old path, so that they are not lost.
   */
  function awaitWatchReport(relpath: string): void {
    if (vanishedTimer !== null) return;
    vanishedTimer = setTimeout(() => {
      vanishedTimer = null;
      const state = docsStore.getState();
      if (state.activeRelpath !== relpath || !state.isDirty()) return;
      void saveOpenDoc().then((saved) => {
        if (saved) toast.show(`“${nameOf(relpath)}” was gone from disk; your edits were written to it again.`, "pencil");
      });
    }, VANISHED_WAIT_MS);
  }

  /**
   * Saves the buffer's text. With `unlessVanished`, a listed document whose file is gone is not
   * written (false, no toast) until the watch has had its say; see `awaitWatchReport`.
   */
  async function saveOpenDoc(unlessVanished = false): Promise<boolean> {
    // One save at a time, so an older text can never land after a newer one.
    while (saving) await saving;
    const workspacePath = deps.workspacePath();
    const state = docsStore.getState();
    if (!workspacePath || !state.activeRelpath || !state.buffer) return true;
    const relpath = state.activeRelpath;
    const text = state.buffer.text;
    const run = (async () => {
      try {
        if (unlessVanished && docs.docExists && state.docs.some((doc) => doc.relpath === relpath)) {
          if (!(await docs.docExists(workspacePath, relpath))) {
            awaitWatchReport(relpath);
            return false;
          }
        }
        await docs.saveDoc(workspacePath, relpath, text);
      } catch (error) {
        toast.error("Save failed: " + errorText(error));
        return false;
      }
      const current = docsStore.getState();
      const path = current.docs.find((doc) => doc.relpath === relpath)?.path ?? joinPath(workspacePath, relpath);
      current.markSaved(buildDoc({ path, relpath, raw: text }));
      ownSave = { relpath, text };
      return true;
    })();
    saving = run;
    try {
      return await run;
    } finally {
      if (saving === run) saving = null;
    }
  }

  /**
   * The open document's own cases: a dirty buffer whose file was removed, or
   * changed to a text that is neither the buffer's nor the last saved one.
   * They ask the host and toast, so they are applied one at a time.
   */
  function needsOwnHandling(state: DocsState, event: DocWatchEvent): boolean {
    if (state.activeRelpath !== event.relpath || !state.buffer || !state.isDirty()) return false;
    if (event.kind === "removed") return true;
    return event.doc.raw !== state.buffer.savedText && event.doc.raw !== state.buffer.text;
  }

  async function applyDirtyRemoval(workspacePath: string, relpath: string): Promise<void> {
    // Unsaved edits of a document deleted outside would go with it; the basket keeps them. They
    // are taken and the editor closed in one step, so no key typed while the basket is written is lost.
    const before = docsStore.getState();
    const text = before.buffer?.text ?? "";
    const listed = before.docs.find((doc) => doc.relpath === relpath);
    clearAutosave();
    before.applyRemoval(relpath);
    try {
      await docs.keepInBasket(workspacePath, relpath, text);
    } catch (error) {
      // Back in the buffer, unsaved, so the next save writes the document again.
      const reopened = docsStore.getState().activeRelpath === null;
      // Its file is gone, so a parked text cannot be read back: any other saved text will do.
      if (reopened) docsStore.setState({ activeRelpath: relpath, buffer: { text, savedText: (listed && heldText(listed)) ?? "" } });
      toast.error(
        `“${nameOf(relpath)}” was deleted outside Vantrel and your edits could not be kept in the basket (${errorText(error)}).` +
          (reopened ? " Save to write it again." : ""),
      );
      return;
    }
    await refreshTrash(workspacePath);
    toast.show(`“${nameOf(relpath)}” was deleted outside Vantrel; your unsaved edits are in the basket.`, "trash");
  }

  /**
   * The document a removal of the open one was a rename to: one that appeared in the same
   * report (or shortly before) with the text last saved, and was not listed before.
   */
  function renameTarget(state: DocsState, events: readonly DocWatchEvent[], index: number): Doc | null {
    const buffer = state.buffer;
    if (!buffer) return null;
    const hash = contentHash(buffer.savedText);
    const listed = new Set(state.docs.map((doc) => doc.relpath));
    for (const event of events) {
      if (event.kind === "changed" && !listed.has(event.relpath) && event.doc.raw === buffer.savedText) return event.doc;
    }
    const now = Date.now();
    for (const [relpath, seen] of appeared) {
      if (now - seen.at > FOLLOW_WINDOW_MS || seen.hash !== hash || relpath === events[index].relpath) continue;
      const doc = state.docs.find((item) => item.relpath === relpath);
      if (doc && doc.raw === buffer.savedText) return doc;
    }
    return null;
  }

  /** The open document follows its file to `to.relpath`; unsaved edits stay in the buffer. */
  function followRename(from: string, to: Doc): void {
    deps.followed?.(from, to.relpath);
    let dirty = false;
    docsStore.setState((state) => {
      if (!state.buffer || state.activeRelpath !== from) return {};
      dirty = state.buffer.text !== state.buffer.savedText;
      return {
        docs: upsertDoc(state.docs, to),
        activeRelpath: to.relpath,
        buffer: { text: state.buffer.text, savedText: to.raw },
      };
    });
    if (ownSave?.relpath === from) ownSave = { relpath: to.relpath, text: ownSave.text };
    toast.show(
      `“${nameOf(from)}” was moved outside Vantrel to ${to.relpath}; ` +
        (dirty ? "your unsaved edits went with it." : "it stays open."),
      "pencil",
    );
  }

  async function applyConflict(workspacePath: string, doc: Doc): Promise<void> {
    // The buffer wins the next save; the outside text must survive it somewhere.
    let kept = true;
    try {
      await docs.recordVersion(workspacePath, doc.relpath, doc.raw);
    } catch {
      kept = false;
    }
    docsStore.getState().applyExternalChange(doc);
    toast.show(
      kept
        ? `“${doc.name}” changed on disk. Your unsaved edits are kept; the version from disk is in its history.`
        : `“${doc.name}” changed on disk. Your unsaved edits are kept and will replace it when saved.`,
      "history",
    );
  }

  /** Remembers the documents a report brings that were not listed, for a removal that follows. */
  function noteAppeared(state: DocsState, events: readonly DocWatchEvent[]): void {
    const now = Date.now();
    for (const [relpath, seen] of appeared) if (now - seen.at > FOLLOW_WINDOW_MS) appeared.delete(relpath);
    const fresh = events.filter((event) => event.kind === "changed" && !state.docs.some((doc) => doc.relpath === event.relpath));
    for (const event of fresh) if (event.kind === "changed") appeared.set(event.relpath, { hash: contentHash(event.doc.raw), at: now });
  }

  /**
   * A clean buffer replaced from outside goes unnoticed, unless what it showed was this
   * window's own last save (the same document typed in another window): then it is told.
   */
  function tellReplacedSave(state: DocsState, event: DocWatchEvent): void {
    if (event.kind !== "changed" || event.relpath !== state.activeRelpath || !state.buffer || state.isDirty()) return;
    if (ownSave?.relpath !== event.relpath || ownSave.text !== state.buffer.savedText || event.doc.raw === state.buffer.text) return;
    ownSave = null;
    toast.show(
      `“${event.doc.name}” was changed outside this window, and it now shows that version. Your last version is in its history.`,
      "history",
    );
  }

  async function applyWatchEvents(workspacePath: string, events: readonly DocWatchEvent[]): Promise<void> {
    let plain: DocWatchEvent[] = [];
    const flush = () => {
      if (plain.length === 0) return;
      const batch = plain;
      plain = [];
      docsStore.setState((state) => externalBatchState(state, batch));
    };
    noteAppeared(docsStore.getState(), events);
    for (const event of events) {
      // Only the awaits below let the workspace change; its later events are dropped.
      if (deps.workspacePath() !== workspacePath) return;
      // Plain events never touch a dirty buffer nor make one, so asking the store
      // before the pending ones are applied gives the same answer as after.
      const state = docsStore.getState();
      if (event.kind === "removed" && event.relpath === state.activeRelpath && state.buffer) {
        const target = renameTarget(state, events, events.indexOf(event));
        if (target) {
          flush();
          followRename(event.relpath, target);
          plain.push(event);
          continue;
        }
      }
      tellReplacedSave(state, event);
      if (!needsOwnHandling(state, event)) {
        plain.push(event);
        continue;
      }
      flush();
      if (event.kind === "removed") await applyDirtyRemoval(workspacePath, event.relpath);
      else await applyConflict(workspacePath, event.doc);
    }
    flush();
  }

  function applyWatchEvent(workspacePath: string, event: DocWatchEvent): Promise<void> {
    return applyWatchEvents(workspacePath, [event]);
  }

  async function loadWorkspaceDocs(workspacePath: string, isCurrent: () => boolean): Promise<StopWatch> {
    const idle: StopWatch = () => undefined;
    clearAutosave();
    docsStore.getState().reset();
    trashStore.getState().reset();
    docsStore.getState().setLoading(true);
    let list: Doc[];
    try {
      list = await docs.listDocs(workspacePath);
    } finally {
      if (isCurrent()) docsStore.getState().setLoading(false);
    }
    if (!isCurrent()) return idle;
    docsStore.getState().setDocs(list);
    try {
      const folders = await docs.listFolders(workspacePath);
      if (isCurrent()) docsStore.getState().setFolders(folders);
    } catch {
      // The folder list only feeds pickers; the documents are what the load needs.
    }
    try {
      const entries = await docs.listTrash(workspacePath);
      if (isCurrent()) trashStore.getState().setEntries(entries);
    } catch {
      // An unreadable basket reads as empty.
    }
    if (!isCurrent()) return idle;
    let stop: StopWatch;
    try {
      stop = await docs.watch(workspacePath, {
        onBatch: (events) => {
          eventQueue = eventQueue.then(() => applyWatchEvents(workspacePath, events)).catch(() => undefined);
        },
      });
    } catch (error) {
      toast.error("Live sync unavailable: " + errorText(error));
      return idle;
    }
    if (!isCurrent()) {
      stop();
      return idle;
    }
    return stop;
  }

  async function reloadDocs(): Promise<void> {
    const workspacePath = deps.workspacePath();
    if (!workspacePath) return;
    try {
      const [list, folders] = await Promise.all([docs.listDocs(workspacePath), docs.listFolders(workspacePath)]);
      if (deps.workspacePath() !== workspacePath) return;
      docsStore.getState().setDocs(list);
      docsStore.getState().setFolders(folders);
    } catch (error) {
      toast.error(errorText(error));
    }
  }

  async function onSave(): Promise<void> {
    clearAutosave();
    await saveOpenDoc(true);
  }

  async function onChangeType(type: DocType): Promise<void> {
    const state = docsStore.getState();
    if (!state.buffer) return;
    state.edit(setTypeKey(state.buffer.text, type));
    clearAutosave();
    await saveOpenDoc();
  }

  async function onChangeRelease(release: string): Promise<void> {
    const state = docsStore.getState();
    if (!state.buffer) return;
    const next = setReleaseKey(state.buffer.text, release);
    if (next === state.buffer.text) return;
    state.edit(next);
    clearAutosave();
    await saveOpenDoc();
  }

  function startAutosave(): () => void {
    const unsubscribe = docsStore.subscribe((state) => {
      if (!state.isDirty()) return;
      clearAutosave();
      autosaveTimer = setTimeout(() => {
        autosaveTimer = null;
        if (docsStore.getState().isDirty()) void saveOpenDoc(true);
      }, AUTOSAVE_DELAY_MS);
    });
    return () => {
      unsubscribe();
      clearAutosave();
      clearVanished();
    };
  }

  async function flushPending(): Promise<void> {
    clearAutosave();
    if (saving) await saving;
    if (docsStore.getState().isDirty()) await saveOpenDoc();
  }

  async function flushBeforeFileOperation(relpaths: readonly string[]): Promise<void> {
    const active = docsStore.getState().activeRelpath;
    if (!active || !relpaths.some((path) => active === path || active.startsWith(path.replace(/\/+$/, "") + "/"))) {
      return;
    }
    clearAutosave();
    if (saving) await saving;
    if (!docsStore.getState().isDirty()) return;
    if (!(await saveOpenDoc())) throw new Error("Your unsaved edits could not be saved, so nothing was changed.");
  }

  return {
    loadWorkspaceDocs,
    reloadDocs,
    applyWatchEvent,
    applyWatchEvents,
    saveOpenDoc,
    onSave,
    onChangeType,
    onChangeRelease,
    startAutosave,
    flushBeforeFileOperation,
    flushPending,
  };
}

/**
 * Calls `reindex` with every document 400 ms after the list last changed; a
 * newer change restarts the wait. A list already there when it starts (a workspace
 * loaded before the shell came up) is indexed at once. Returns the function that ends it.
 */
export function startSearchReindex(docsStore: DocsStoreApi, reindex: (docs: Doc[]) => void): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  const present = docsStore.getState().docs;
  if (present.length > 0) reindex(present);
  const unsubscribe = docsStore.subscribe((state, previous) => {
    if (state.docs === previous.docs) return;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(() => {
      timer = null;
      reindex(docsStore.getState().docs);
    }, REINDEX_DELAY_MS);
  });
  return () => {
    unsubscribe();
    if (timer !== null) clearTimeout(timer);
  };
}

/**
 * Parks the texts of the listed documents (`park`, the docs service's) once the list has been
 * quiet for PARK_AFTER_MS, a few hundred a task, the open document's buffer aside. The links a
 * document's text holds are read out first: every view of links wants them all. Returns the
 * function that ends it.
 */
export function startTextParking(docsStore: DocsStoreApi, park: (docs: readonly Doc[]) => void): () => void {
  let timer: ReturnType<typeof setTimeout> | null = null;
  let list: readonly Doc[] = [];
  let at = 0;
  const step = () => {
    timer = null;
    const end = Math.min(list.length, at + PARKED_AT_ONCE);
    const slice = list.slice(at, end);
    for (const doc of slice) wikilinkList(doc);
    park(slice);
    at = end;
    if (at < list.length) timer = setTimeout(step, 0);
  };
  const schedule = () => {
    if (timer !== null) clearTimeout(timer);
    list = docsStore.getState().docs;
    at = 0;
    timer = setTimeout(step, PARK_AFTER_MS);
  };
  schedule();
  const unsubscribe = docsStore.subscribe((state, previous) => {
    if (state.docs !== previous.docs) schedule();
  });
  return () => {
    unsubscribe();
    if (timer !== null) clearTimeout(timer);
  };
}
