import { buildDoc, isMarkdownFile, setPinnedKey, type Doc } from "../model/doc";
import { parkText } from "../model/parkedText";
import { assertRelpath, folderOf, joinPath, pathKey, trimSeparators, workspaceRelpath } from "../model/paths";
import type { GitLogEntry, HistoryItem, Snapshot, TrashEntry } from "../history/records";
import { historyTimeline } from "../history/timeline";
import {
  basketEntryProblem,
  isTrashEntry,
  isTrashId,
  readTrashItems,
  trashCopyPath,
  trashFolderPath,
  vantrelFolder,
  writeTrashItems,
} from "./basketFiles";
import { contentHash } from "./contentHash";
import { errorText } from "./errorText";
import { FileForms, isUtf8, REPLACEMENT_CHARACTER } from "./fileForms";
import type { DocsFs, DocsGit, DocsServiceDeps, GitStatusEntry, StopWatch } from "./ports";
import { pruneEmptyTree, scanTree, SKIPPED_FOLDER_NAMES, walkWorkspace, type TreeItem } from "./walk";

/** Reads kept in flight while listing or reading a watch report: enough to hide the host round trip, few enough to stay polite. */
const READS_IN_FLIGHT = 16;

/**
 * Files a listing asks the host for in one call, and such calls in flight (the host reads them
 * side by side). A workspace's first listing runs while the page draws the shell it opens, and
 * a draw holds the replies for tens of milliseconds: with twice the host's readers' worth of
 * calls out, the host goes on reading meanwhile rather than waiting for the page to ask again.
 * Twice as many keep the host busier still, but their replies then queue ahead of the page's
 * frames, and a view the user asks for meanwhile draws only once most of the notes are in.
 */
const READ_BATCH = 64;
const BATCHES_IN_FLIGHT = 8;

/** A save's own write is not reported back when the watcher sees the same text this soon. */
export const ECHO_WINDOW_MS = 2000;

/** How many commits of a file the history shows. */
export const HISTORY_COMMIT_LIMIT = 50;

/** What `watch` reports: a markdown file written or created, or gone. */
export type DocWatchEvent = { kind: "changed"; relpath: string; doc: Doc } | { kind: "removed"; relpath: string };

/**
 * Who hears of outside changes: a function called once per event, or
 * `onBatch`, called once per watcher report with all of its events in the
 * report's order (never with an empty list), so a burst can be applied at once.
 */
export type DocWatchListener =
  | ((event: DocWatchEvent) => void)
  | {
      onBatch(events: DocWatchEvent[]): void;
      /** Every path of a report as the watcher gave it, documents or not (`.vantrel` files, the root). */
      onPaths?(paths: string[]): void;
    };

interface EchoEntry {
  hash: number;
  at: number;
}

/** The service's own writes of one path: the serial of the last begun, how many are under way, and when the last is done. */
interface OwnWrites {
  begun: number;
  open: number;
  done: Promise<unknown>;
}

/** How often a watch read that overlapped an own write is done again before its text is taken as it is. */
const SETTLE_READS = 3;

const LISTED_NAMES = 5;

/** `work` over every item with a few calls in flight; the results keep the items' order. */
async function inFlight<T, R>(items: readonly T[], work: (item: T) => Promise<R>, width = READS_IN_FLIGHT): Promise<R[]> {
  const results: R[] = new Array(items.length);
  let next = 0;
  const lane = async () => {
    while (next < items.length) {
      const i = next++;
      results[i] = await work(items[i]);
    }
  };
  await Promise.all(Array.from({ length: Math.min(width, items.length) }, lane));
  return results;
}

function nameOf(relpath: string): string {
  return relpath.slice(relpath.lastIndexOf("/") + 1);
}

function undecodableRefusal(relpath: string): Error {
  return new Error(
    `“${nameOf(relpath)}” is not valid UTF-8: writing it would replace the bytes that cannot be read with “${REPLACEMENT_CHARACTER}”. Open it and choose “Edit anyway” first.`,
  );
}

function alreadyExists(relpath: string): Error {
  return new Error(`"${relpath}" already exists.`);
}

/** A relpath handed in by a caller; it must not reach outside the workspace. */
function checkDocPath(relpath: string): void {
  assertRelpath(relpath, "document path", { allowControl: true });
}

function checkFolderPath(relpath: string): string {
  const folder = trimSeparators(relpath);
  assertRelpath(folder, "folder path", { allowControl: true });
  return folder;
}

function refusal(action: string, folder: string, workspacePath: string, kept: readonly TreeItem[]): Error {
  const names = kept.slice(0, LISTED_NAMES).map((item) => {
    const relpath = workspaceRelpath(workspacePath, item.path);
    return item.kind === "unreadable" ? `${relpath}/ (unreadable)` : relpath;
  });
  const more = kept.length > LISTED_NAMES ? `, and ${kept.length - LISTED_NAMES} more` : "";
  return new Error(
    `Can't ${action} “${folder}”: it holds files that are not documents and would be lost: ${names.join(", ")}${more}. Move or delete them first.`,
  );
}

/**
 * `services.docs`: every read and write of a workspace document. One instance
 * lives for the whole run; its echo memo and basket counter are memory only.
 */
export class DocsService {
  private readonly fs: DocsFs;
  private readonly echo = new Map<string, EchoEntry>();
  private readonly writes = new Map<string, OwnWrites>();
  private writeSerial = 0;
  private readonly forms = new FileForms();
  /** When the service itself removed a file it moved, by path: the watch's report of it is an echo. */
  private readonly movedAway = new Map<string, number>();
  private trashCounter = 0;
  /** Documents whose text from before the app's first write is kept (or needs no keeping). */
  private readonly originals = new Set<string>();
  /** Per workspace, whether it is a git repository: asked once, again after its `.git` changes. */
  private readonly repoAnswers = new Map<string, Promise<boolean>>();

  constructor(private readonly deps: DocsServiceDeps) {
    this.fs = deps.fs;
  }

  private warn(message: string): void {
    (this.deps.warn ?? console.warn)(message);
  }

  private async grant(workspacePath: string): Promise<void> {
    if (this.fs.grantAccess) await this.fs.grantAccess(workspacePath);
  }

  private forget(path: string): void {
    this.echo.delete(pathKey(path));
    this.forms.forget(pathKey(path));
  }

  /**
   * Runs one of the service's own writes of `key`, from the echo entry it sets to the write's
   * answer, so a watch read under way meanwhile knows its text may be from before it.
   */
  private async ownWrite<T>(key: string, write: () => Promise<T>): Promise<T> {
    const entry = this.writes.get(key) ?? { begun: 0, open: 0, done: Promise.resolve() };
    this.writes.set(key, entry);
    entry.begun = ++this.writeSerial;
    entry.open++;
    const run = write();
    entry.done = run.then(
      () => undefined,
      () => undefined,
    );
    try {
      return await run;
    } finally {
      entry.open--;
    }
  }

  /**
   * The text a watch report names. A read that overlapped an own write of the file may hold
   * the text from before it, which would be taken for a change from outside and put back over
   * the newer one; it is read again once the write is done.
   */
  private async settledRead(path: string, key: string): Promise<string> {
    for (let tries = 1; ; tries++) {
      const before = this.writes.get(key);
      const begun = before?.begun;
      const busy = (before?.open ?? 0) > 0;
      const raw = await this.readText(path);
      const after = this.writes.get(key);
      const overlapped = busy || (after !== undefined && (after.open > 0 || after.begun !== begun));
      if (!overlapped || tries === SETTLE_READS) return raw;
      await after?.done;
    }
  }

  /** A document's text; its byte-order mark (kept for the next write) and its U+FFFD are noted. */
  private async readText(path: string): Promise<string> {
    return this.forms.read(pathKey(path), await this.fs.readTextFile(path, { keepMark: true }));
  }

  /**
   * Whether the document's file holds bytes that are not UTF-8 (its text shows them as U+FFFD,
   * and a write of that text would replace them). Asks for the bytes only for a text with U+FFFD.
   */
  async isUndecodable(workspacePath: string, relpath: string): Promise<boolean> {
    checkDocPath(relpath);
    return this.undecodable(joinPath(workspacePath, relpath));
  }

  private async undecodable(path: string): Promise<boolean> {
    const key = pathKey(path);
    if (this.forms.needsByteCheck(key) && this.fs.readBinaryFile) {
      this.forms.checked(key, isUtf8(await this.fs.readBinaryFile(path)));
    }
    return this.forms.isUndecodable(key);
  }

  /** The user's choice to edit such a document: its next write may replace the undecodable bytes. */
  allowReplacingUndecodable(workspacePath: string, relpath: string): void {
    checkDocPath(relpath);
    this.forms.allowReplacing(pathKey(joinPath(workspacePath, relpath)));
  }

  /**
   * Whether the workspace is a repository: the kept answer, or a `fresh` one that is kept for
   * the next caller. A failed question is not kept.
   */
  private isRepo(git: DocsGit, workspacePath: string, fresh = false): Promise<boolean> {
    const key = pathKey(trimSeparators(workspacePath));
    const kept = this.repoAnswers.get(key);
    if (kept && !fresh) return kept;
    const answer = git.isRepo(workspacePath);
    this.repoAnswers.set(key, answer);
    answer.catch(() => {
      if (this.repoAnswers.get(key) === answer) this.repoAnswers.delete(key);
    });
    return answer;
  }

  /** A report that touches the workspace's `.git` (made, removed, a commit) may change the answer. */
  private noteGitChange(workspacePath: string, paths: readonly string[]): void {
    const gitFolder = pathKey(joinPath(workspacePath, ".git"));
    if (paths.some((path) => pathKey(path) === gitFolder || pathKey(path).startsWith(gitFolder + "/"))) {
      this.repoAnswers.delete(pathKey(trimSeparators(workspacePath)));
    }
  }

  private forgetBelow(folderPath: string): void {
    const prefix = pathKey(folderPath) + "/";
    for (const key of [...this.echo.keys()]) {
      if (key === pathKey(folderPath) || key.startsWith(prefix)) this.echo.delete(key);
    }
  }

  private async seedIgnoreFile(workspacePath: string): Promise<void> {
    try {
      const ignore = joinPath(vantrelFolder(workspacePath), ".gitignore");
      if (await this.fs.exists(ignore)) return;
      await this.fs.mkdir(vantrelFolder(workspacePath), { recursive: true });
      await this.fs.writeTextFile(ignore, "*\n");
    } catch {
      // The sidecar folder only stays out of git; documents do not depend on it.
    }
  }

  /** Widens the file scope to the workspace, so its `.vantrel` files can be read before the listing ends. */
  async allowWorkspace(workspacePath: string): Promise<void> {
    await this.grant(workspacePath);
  }

  /**
   * Every markdown document in walk order. An unreadable file or sub-folder is
   * skipped with a warning; only a workspace folder that cannot be listed fails.
   */
  async listDocs(workspacePath: string): Promise<Doc[]> {
    return (await this.listDocsAndFolders(workspacePath)).docs;
  }

  /**
   * `listDocs` and `listFolders` from one walk of the tree. `walked` is told every document's
   * and folder's relpath once the walk has ended, while the host reads the texts.
   */
  async listDocsAndFolders(workspacePath: string, options: { walked?(docs: readonly string[], folders: readonly string[]): void } = {}): Promise<{ docs: Doc[]; folders: string[] }> {
    await this.grant(workspacePath);
    // The walk passes over the sidecar folder, so its ignore file is seeded beside it rather
    // than a round trip or three before it.
    const seeded = this.seedIgnoreFile(workspacePath);
    const paths: string[] = [];
    const folders: string[] = [];
    await walkWorkspace(
      this.fs,
      workspacePath,
      {
        folder: (path) => folders.push(workspaceRelpath(workspacePath, path)),
        file: async (path, entry) => {
          if (isMarkdownFile(entry.name)) paths.push(path);
        },
      },
      (message) => this.warn(message),
    );
    // Each batch's documents are built as it arrives, while the host reads the next ones.
    const reading = this.readAll(paths, (stored, path) => buildDoc({ path, relpath: workspaceRelpath(workspacePath, path), raw: this.forms.read(pathKey(path), stored) }));
    options.walked?.(
      paths.map((path) => workspaceRelpath(workspacePath, path)),
      folders,
    );
    const [read] = await Promise.all([reading, seeded]);
    const docs: Doc[] = [];
    read.forEach((doc, i) => {
      if (doc instanceof Error) this.warn(`Skipped unreadable document ${paths[i]}: ${errorText(doc)}`);
      else docs.push(doc);
    });
    return { docs, folders: folders.sort(new Intl.Collator().compare) };
  }

  /**
   * `take` of the text of each of many files (byte-order marks kept), in the paths' order, an
   * unreadable one as its Error. Each call is a round trip to the host, so several stay in
   * flight, and a host that reads lists of files gets them a batch at a time: a round trip costs
   * more than reading a small file. Each text is taken as its reply arrives.
   */
  private async readAll<R>(paths: readonly string[], take: (text: string, path: string) => R): Promise<Array<R | Error>> {
    const asError = (error: unknown) => (error instanceof Error ? error : new Error(errorText(error)));
    const { fs } = this;
    if (!fs.readTextFiles) {
      return inFlight(paths, (path) => fs.readTextFile(path, { keepMark: true }).then((text) => take(text, path), asError));
    }
    const batches: string[][] = [];
    for (let i = 0; i < paths.length; i += READ_BATCH) batches.push(paths.slice(i, i + READ_BATCH));
    const read = await inFlight(
      batches,
      (batch) =>
        fs.readTextFiles!(batch, { keepMark: true }).then(
          (texts) => texts.map((text, i) => (text instanceof Error ? text : take(text, batch[i]))),
          (error) => batch.map(() => asError(error)),
        ),
      BATCHES_IN_FLIGHT,
    );
    return read.flat();
  }

  /** Every walked folder's relpath, sorted by the user's collation. */
  async listFolders(workspacePath: string): Promise<string[]> {
    await this.grant(workspacePath);
    const folders: string[] = [];
    await walkWorkspace(
      this.fs,
      workspacePath,
      { folder: (path) => folders.push(workspaceRelpath(workspacePath, path)) },
      (message) => this.warn(message),
    );
    return folders.sort(new Intl.Collator().compare);
  }

  /**
   * Lets go of the texts of `docs`, each read back from its file when asked (parkedText.ts);
   * gives how many it parked. Without a host that reads while the page waits, none.
   */
  parkTexts(docs: readonly Doc[]): number {
    const { fs } = this;
    if (!fs.readTextFilesNow) return 0;
    const read = (paths: readonly string[]) => fs.readTextFilesNow!(paths);
    const readLater = fs.readTextFiles ? (paths: readonly string[]) => fs.readTextFiles!([...paths]) : undefined;
    let count = 0;
    for (const doc of docs) if (parkText(doc, read, readLater)) count++;
    return count;
  }

  async readDoc(workspacePath: string, relpath: string): Promise<Doc> {
    checkDocPath(relpath);
    const path = joinPath(workspacePath, relpath);
    return buildDoc({ path, relpath, raw: await this.readText(path) });
  }

  /** Whether the document's file is there now (a failed test counts as there). */
  async docExists(workspacePath: string, relpath: string): Promise<boolean> {
    checkDocPath(relpath);
    return this.fs.exists(joinPath(workspacePath, relpath)).catch(() => true);
  }

  /**
   * Writes the text (the folder must exist) and records a snapshot. The echo
   * entry is set before the write, since the watcher may report it at once.
   */
  async saveDoc(workspacePath: string, relpath: string, text: string): Promise<void> {
    await this.write(workspacePath, relpath, text, false);
  }

  /**
   * A file that starts with a byte-order mark is written with it again. A text that holds
   * U+FFFD is not written over bytes that are not UTF-8 unless `replaceUndecodable` (an
   * explicit restore) or the user's choice allows it.
   */
  private async write(workspacePath: string, relpath: string, text: string, replaceUndecodable: boolean): Promise<void> {
    checkDocPath(relpath);
    const path = joinPath(workspacePath, relpath);
    const key = pathKey(path);
    if (!this.forms.knows(key)) {
      // Never read here (a file another part of the app names): its mark is learnt first.
      try {
        await this.readText(path);
      } catch {
        this.forms.created(key);
      }
    }
    if (
      text.includes(REPLACEMENT_CHARACTER) &&
      !replaceUndecodable &&
      !this.forms.mayReplace(key) &&
      (await this.undecodable(path).catch(() => false))
    ) {
      throw undecodableRefusal(relpath);
    }
    await this.keepOriginal(workspacePath, relpath, path, text);
    await this.ownWrite(key, async () => {
      this.echo.set(key, { hash: contentHash(text), at: Date.now() });
      try {
        await this.fs.writeTextFile(path, this.forms.stored(key, text));
      } catch (error) {
        this.echo.delete(key);
        throw error;
      }
    });
    this.forms.wrote(key);
    await this.snapshot(workspacePath, relpath, text);
  }

  private async snapshot(workspacePath: string, relpath: string, text: string): Promise<void> {
    if (this.deps.snapshots) {
      try {
        await this.deps.snapshots.save(workspacePath, relpath, text);
      } catch {
        // The document is saved; a missing snapshot must not fail the save.
      }
    }
  }

  /**
   * Without git, the snapshots are the only history: before the first write over a document
   * that has none, its text on disk becomes the oldest one, so the original can be restored.
   */
  private async keepOriginal(workspacePath: string, relpath: string, path: string, text: string): Promise<void> {
    const snapshots = this.deps.snapshots;
    const key = pathKey(path);
    if (!snapshots?.keepOriginal || this.originals.has(key)) return;
    try {
      const git = this.deps.git;
      if (git && (await this.isRepo(git, workspacePath).catch(() => false))) {
        this.originals.add(key);
        return;
      }
      if (!(await this.fs.exists(path))) {
        this.originals.add(key);
        return;
      }
      const before = await this.readText(path);
      // An empty file has nothing to lose.
      if (before !== "" && before !== text) await snapshots.keepOriginal(workspacePath, relpath, before);
      this.originals.add(key);
    } catch {
      // The save goes on; the next one tries again.
    }
  }

  /** A new document; an existing file is never overwritten. */
  async createDoc(workspacePath: string, relpath: string, text: string): Promise<Doc> {
    checkDocPath(relpath);
    const path = joinPath(workspacePath, relpath);
    if (await this.fs.exists(path)) throw alreadyExists(relpath);
    await this.makeFolderOf(workspacePath, relpath);
    this.forms.created(pathKey(path));
    await this.saveDoc(workspacePath, relpath, text);
    return buildDoc({ path, relpath, raw: text });
  }

  /**
   * Copies a file byte for byte (a byte-order mark and bytes that are not UTF-8 included) and
   * checks the copy against `stored`, the source as read, before anyone removes the source.
   */
  private async copyVerified(source: string, target: string, stored: string, copyFile: (src: string, dest: string) => Promise<void>): Promise<void> {
    await copyFile(source, target);
    let copied: string | null = null;
    try {
      copied = await this.fs.readTextFile(target, { keepMark: true });
    } catch {
      // Told below as a copy that does not match.
    }
    if (copied !== stored) {
      await this.fs.remove(target).catch(() => undefined);
      throw new Error(`Couldn't copy “${nameOf(source)}”: the copy did not match the file, so nothing was changed.`);
    }
    this.forms.copied(pathKey(source), pathKey(target));
    this.forms.read(pathKey(target), stored);
  }

  /**
   * Puts a file at a new document path as bytes, with the echo and snapshot a save would give,
   * and gives its text; null when the file port cannot copy (the caller then writes the text).
   */
  private async placeCopy(workspacePath: string, source: string, relpath: string): Promise<string | null> {
    const copyFile = this.fs.copyFile?.bind(this.fs);
    if (!copyFile) return null;
    const target = joinPath(workspacePath, relpath);
    const stored = await this.fs.readTextFile(source, { keepMark: true });
    const text = this.forms.read(pathKey(source), stored);
    await this.ownWrite(pathKey(target), async () => {
      this.echo.set(pathKey(target), { hash: contentHash(text), at: Date.now() });
      try {
        await this.copyVerified(source, target, stored, copyFile);
      } catch (error) {
        this.echo.delete(pathKey(target));
        throw error;
      }
    });
    await this.snapshot(workspacePath, relpath, text);
    return text;
  }

  /** A new name may name folders that are not there yet ("guides/setup.md"): they are made. */
  private async makeFolderOf(workspacePath: string, relpath: string): Promise<void> {
    const folder = folderOf(relpath);
    if (folder !== "") await this.fs.mkdir(joinPath(workspacePath, folder), { recursive: true });
  }

  /** Writes an older version as the current text (a snapshot records the restore). */
  async restore(workspacePath: string, relpath: string, text: string): Promise<Doc> {
    await this.write(workspacePath, relpath, text, true);
    return buildDoc({ path: joinPath(workspacePath, relpath), relpath, raw: text });
  }

  /** Keeps a text as a snapshot of the document, such as a version written from outside. */
  async recordVersion(workspacePath: string, relpath: string, text: string): Promise<Snapshot | null> {
    checkDocPath(relpath);
    return this.deps.snapshots ? this.deps.snapshots.save(workspacePath, relpath, text) : null;
  }

  /**
   * Keeps a text in the document's history unless one of its snapshots holds it already, so a
   * version about to be overwritten elsewhere can still be compared and restored. True when it
   * was added; false, with nothing written, when there is no history to keep it in. A store
   * that fails fails the call, so the caller can hold back the overwrite.
   */
  async keepVersion(workspacePath: string, relpath: string, text: string): Promise<boolean> {
    checkDocPath(relpath);
    const store = this.deps.snapshots;
    if (!store) return false;
    const known = await store.list(workspacePath, relpath);
    if (known.some((snapshot) => snapshot.content === text)) return false;
    return (await store.save(workspacePath, relpath, text)) !== null;
  }

  /**
   * Recursive watch of the workspace. A report is read whole (several files in
   * flight) before any of it is handed on, and reports go out in the order they
   * came; the service's own writes seen again within the echo window with the
   * same text are dropped.
   */
  async watch(workspacePath: string, listener: DocWatchListener): Promise<StopWatch> {
    const watcher = this.deps.watcher;
    if (!watcher) return () => undefined;
    await this.grant(workspacePath);
    // A listener that throws must not end the chain, or every later report would be lost.
    const handOver = (apply: () => void, what: string) => {
      try {
        apply();
      } catch (error) {
        this.warn(`Couldn't apply the change of ${what}: ${errorText(error)}`);
      }
    };
    const deliver = (events: DocWatchEvent[]) => {
      if (typeof listener !== "function") {
        handOver(() => listener.onBatch(events), events.length === 1 ? events[0].relpath : `${events.length} documents`);
      } else {
        for (const event of events) handOver(() => listener(event), event.relpath);
      }
    };
    let stopped = false;
    let queue = Promise.resolve();
    const stop = await watcher.watch(workspacePath, ({ paths }) => {
      const batch = [...paths];
      this.noteGitChange(workspacePath, batch);
      if (typeof listener !== "function" && listener.onPaths && !stopped) {
        const onPaths = listener.onPaths.bind(listener);
        handOver(() => onPaths(batch), "the workspace files");
      }
      queue = queue.then(async () => {
        if (stopped) return;
        const events = await this.reportEvents(workspacePath, batch);
        if (events.length > 0 && !stopped) deliver(events);
      });
    });
    return () => {
      stopped = true;
      // A failed unwatch leaves nothing to report: events after this are dropped anyway.
      void Promise.resolve()
        .then(stop)
        .catch(() => undefined);
    };
  }

  /** One report's events in report order; a path named twice is read once, at its first place. */
  private async reportEvents(workspacePath: string, reported: readonly string[]): Promise<DocWatchEvent[]> {
    const seen = new Set<string>();
    const paths = reported.filter((path) => {
      const key = pathKey(path);
      if (seen.has(key)) return false;
      seen.add(key);
      return true;
    });
    const events = await inFlight(paths, async (path) => {
      try {
        return await this.watchEvent(workspacePath, path);
      } catch (error) {
        this.warn(`Couldn't apply the change of ${path}: ${errorText(error)}`);
        return null;
      }
    });
    return events.filter((event): event is DocWatchEvent => event !== null);
  }

  private async watchEvent(workspacePath: string, reported: string): Promise<DocWatchEvent | null> {
    if (!isMarkdownFile(reported)) return null;
    const base = pathKey(trimSeparators(workspacePath));
    if (!pathKey(reported).startsWith(base + "/")) return null;
    const relpath = workspaceRelpath(workspacePath, reported);
    // Unlike the walk, other dot folders are reported here.
    if (relpath.split("/").some((segment) => SKIPPED_FOLDER_NAMES.includes(segment))) return null;
    const path = joinPath(workspacePath, relpath);
    const key = pathKey(path);
    // A file this service moved away is taken off the list by the move itself: a bulk move of
    // hundreds would otherwise take them off report by report, each a change of the whole list.
    const movedAt = this.movedAway.get(key);
    if (movedAt !== undefined) {
      if (Date.now() - movedAt < ECHO_WINDOW_MS && !(await this.fs.exists(path))) return null;
      this.movedAway.delete(key);
    }
    // Most reported files are still there, so the read comes first and only a failed one asks
    // whether the file is gone: one host call per changed file instead of two.
    let raw: string;
    try {
      raw = await this.settledRead(path, key);
    } catch (error) {
      if (await this.fs.exists(path)) throw error;
      this.echo.delete(key);
      return { kind: "removed", relpath };
    }
    const memo = this.echo.get(key);
    // The entry stays, so a second echo of the same write within the window is dropped too.
    if (memo && memo.hash === contentHash(raw) && Date.now() - memo.at < ECHO_WINDOW_MS) return null;
    this.echo.delete(key);
    return { kind: "changed", relpath, doc: buildDoc({ path, relpath, raw }) };
  }

  async createFolder(workspacePath: string, relpath: string): Promise<void> {
    const folder = checkFolderPath(relpath);
    await this.fs.mkdir(joinPath(workspacePath, folder), { recursive: true });
  }

  /**
   * Deletes a folder and the markdown files in it for good. A folder that holds
   * anything else (other files, links, unreadable folders) is refused with the
   * list, and the removal itself never recurses blindly.
   */
  async deleteFolder(workspacePath: string, relpath: string): Promise<void> {
    const folder = checkFolderPath(relpath);
    const path = joinPath(workspacePath, folder);
    if (!(await this.fs.exists(path))) return;
    const items = await scanTree(this.fs, path);
    const kept = items.filter((item) => item.kind !== "file" || !isMarkdownFile(item.name));
    if (kept.length > 0) throw refusal("delete", folder, workspacePath, kept);
    this.forgetBelow(path);
    for (const item of items) await this.fs.remove(item.path);
    if (!(await pruneEmptyTree(this.fs, path))) throw new Error(`Couldn't remove “${folder}”: it is not empty.`);
  }

  async deleteDoc(workspacePath: string, relpath: string): Promise<void> {
    checkDocPath(relpath);
    const path = joinPath(workspacePath, relpath);
    this.forget(path);
    await this.fs.remove(path);
  }

  /** The basket, newest first (equal times keep file order); an unreadable list reads as empty. */
  async listTrash(workspacePath: string): Promise<TrashEntry[]> {
    let items: unknown[];
    try {
      items = await readTrashItems(this.fs, workspacePath, (message) => this.warn(message));
    } catch (error) {
      this.warn(errorText(error));
      return [];
    }
    return items.filter(isTrashEntry).sort((a, b) => b.deletedAt - a.deletedAt);
  }

  private nextTrashId(now: number): string {
    const id = `${now.toString(36)}-${this.trashCounter.toString(36)}`;
    this.trashCounter += 1;
    return id;
  }

  /**
   * Puts a text into the basket as an entry for `relpath` without touching the
   * document: the copy and the list are both written before this returns.
   */
  async keepInBasket(workspacePath: string, relpath: string, text: string): Promise<TrashEntry> {
    checkDocPath(relpath);
    // The document's mark goes with its text, so a restore gives the file back as it was.
    const stored = this.forms.stored(pathKey(joinPath(workspacePath, relpath)), text);
    return this.addToBasket(workspacePath, relpath, (copy) => this.fs.writeTextFile(copy, stored));
  }

  /** A basket entry for `relpath` whose copy `writeCopy` makes; the list is written after it. */
  private async addToBasket(workspacePath: string, relpath: string, writeCopy: (copy: string) => Promise<void>): Promise<TrashEntry> {
    const items = await readTrashItems(this.fs, workspacePath, (message) => this.warn(message));
    const deletedAt = Date.now();
    const entry: TrashEntry = { id: this.nextTrashId(deletedAt), relpath, name: nameOf(relpath), deletedAt };
    const copy = trashCopyPath(workspacePath, entry.id);
    await this.fs.mkdir(trashFolderPath(workspacePath), { recursive: true });
    await writeCopy(copy);
    try {
      await writeTrashItems(this.fs, workspacePath, [entry, ...items]);
    } catch (error) {
      await this.fs.remove(copy).catch(() => undefined);
      throw error;
    }
    return entry;
  }

  private async dropTrashEntry(workspacePath: string, id: string): Promise<void> {
    const items = await readTrashItems(this.fs, workspacePath, (message) => this.warn(message));
    await writeTrashItems(
      this.fs,
      workspacePath,
      items.filter((item) => !(isTrashEntry(item) && item.id === id)),
    );
  }

  /** Moves a document to the basket; the original goes only once its copy and entry are written. */
  async trashDoc(workspacePath: string, relpath: string): Promise<TrashEntry> {
    checkDocPath(relpath);
    const path = joinPath(workspacePath, relpath);
    const copyFile = this.fs.copyFile?.bind(this.fs);
    let entry: TrashEntry;
    if (copyFile) {
      // The basket keeps the file's bytes, not its decoded text.
      const stored = await this.fs.readTextFile(path, { keepMark: true });
      entry = await this.addToBasket(workspacePath, relpath, (copy) => this.copyVerified(path, copy, stored, copyFile));
    } else {
      entry = await this.keepInBasket(workspacePath, relpath, await this.readText(path));
    }
    try {
      this.forget(path);
      await this.fs.remove(path);
    } catch (error) {
      // The document is still in place, so the entry would only restore a second copy.
      await this.fs.remove(trashCopyPath(workspacePath, entry.id)).catch(() => undefined);
      await this.dropTrashEntry(workspacePath, entry.id).catch(() => undefined);
      throw error;
    }
    return entry;
  }

  /**
   * Moves every document of a folder to the basket and removes the emptied
   * folder. A folder that also holds files that are not documents is refused
   * before anything moves, since the basket could not give those back.
   */
  async trashFolder(workspacePath: string, folderRelpath: string): Promise<TrashEntry[]> {
    const folder = checkFolderPath(folderRelpath);
    const docs = (await this.listDocs(workspacePath)).filter(
      (doc) => doc.relpath === folder || doc.relpath.startsWith(folder + "/"),
    );
    const path = joinPath(workspacePath, folder);
    if (!docs.some((doc) => doc.relpath === folder) && (await this.fs.exists(path))) {
      const trashed = new Set(docs.map((doc) => doc.relpath));
      const kept = (await scanTree(this.fs, path)).filter(
        (item) => item.kind !== "file" || !trashed.has(workspaceRelpath(workspacePath, item.path)),
      );
      if (kept.length > 0) throw refusal("move to the basket", folder, workspacePath, kept);
    }
    const entries: TrashEntry[] = [];
    for (const doc of docs) entries.push(await this.trashDoc(workspacePath, doc.relpath));
    this.forgetBelow(path);
    await pruneEmptyTree(this.fs, path);
    return entries;
  }

  private async freeRestorePath(workspacePath: string, relpath: string): Promise<string> {
    if (!(await this.fs.exists(joinPath(workspacePath, relpath)))) return relpath;
    const dot = relpath.lastIndexOf(".");
    const base = dot < 0 ? relpath : relpath.slice(0, dot);
    const extension = dot < 0 ? "" : relpath.slice(dot);
    for (let attempt = 1; ; attempt++) {
      const candidate = `${base} (restored${attempt > 1 ? ` ${attempt}` : ""})${extension}`;
      if (!(await this.fs.exists(joinPath(workspacePath, candidate)))) return candidate;
    }
  }

  /** Brings an entry back at its relpath, or at a "(restored)" name when that is taken. */
  async restoreFromTrash(workspacePath: string, id: string): Promise<Doc> {
    const items = await readTrashItems(this.fs, workspacePath, (message) => this.warn(message));
    const entry = items.filter(isTrashEntry).find((item) => item.id === id);
    if (!entry) throw new Error("That item is no longer in the basket.");
    const problem = basketEntryProblem(entry);
    if (problem) throw new Error(`That basket entry can't be restored: ${problem}.`);
    const copy = trashCopyPath(workspacePath, entry.id);
    const target = await this.freeRestorePath(workspacePath, entry.relpath);
    const slash = target.lastIndexOf("/");
    if (slash > 0) await this.fs.mkdir(joinPath(workspacePath, target.slice(0, slash)), { recursive: true });
    let text = await this.placeCopy(workspacePath, copy, target);
    if (text === null) {
      text = await this.readText(copy);
      this.forms.created(pathKey(joinPath(workspacePath, target)));
      await this.saveDoc(workspacePath, target, text);
    }
    await this.fs.remove(copy).catch(() => undefined);
    await writeTrashItems(
      this.fs,
      workspacePath,
      items.filter((item) => !(isTrashEntry(item) && item.id === id)),
    );
    return buildDoc({ path: joinPath(workspacePath, target), relpath: target, raw: text });
  }

  async deleteTrashEntry(workspacePath: string, id: string): Promise<void> {
    const copy = trashCopyPath(workspacePath, id);
    const items = await readTrashItems(this.fs, workspacePath, (message) => this.warn(message));
    await this.fs.remove(copy).catch(() => undefined);
    await writeTrashItems(
      this.fs,
      workspacePath,
      items.filter((item) => !(isTrashEntry(item) && item.id === id)),
    );
  }

  async emptyTrash(workspacePath: string): Promise<void> {
    const items = await readTrashItems(this.fs, workspacePath, (message) => this.warn(message));
    for (const item of items) {
      if (!isTrashEntry(item) || !isTrashId(item.id)) continue;
      await this.fs.remove(trashCopyPath(workspacePath, item.id)).catch(() => undefined);
    }
    await writeTrashItems(this.fs, workspacePath, []);
  }

  async renameDoc(workspacePath: string, from: string, to: string): Promise<Doc> {
    checkDocPath(from);
    checkDocPath(to);
    const target = joinPath(workspacePath, to);
    if (await this.fs.exists(target)) throw alreadyExists(to);
    const source = joinPath(workspacePath, from);
    // Moved as bytes; the source goes only once its copy is checked. The host's copy makes the
    // folders the new name needs, so only a save in its place makes them first.
    let text = await this.placeCopy(workspacePath, source, to);
    if (text === null) {
      await this.makeFolderOf(workspacePath, to);
      text = await this.readText(source);
      this.forms.copied(pathKey(source), pathKey(target));
      await this.saveDoc(workspacePath, to, text);
    }
    this.forget(source);
    await this.fs.remove(source);
    this.movedAway.set(pathKey(source), Date.now());
    return buildDoc({ path: target, relpath: to, raw: text });
  }

  async duplicateDoc(workspacePath: string, from: string, to: string): Promise<Doc> {
    checkDocPath(from);
    checkDocPath(to);
    const target = joinPath(workspacePath, to);
    if (await this.fs.exists(target)) throw alreadyExists(to);
    const source = joinPath(workspacePath, from);
    await this.makeFolderOf(workspacePath, to);
    const text = await this.placeCopy(workspacePath, source, to);
    if (text !== null) return buildDoc({ path: target, relpath: to, raw: text });
    return this.createDoc(workspacePath, to, await this.readText(source));
  }

  /**
   * Moves every document below `from` to the same place below `to`, creating
   * the folders they need, and removes the emptied old folder. A folder that
   * holds files that are not documents is refused before anything moves.
   */
  async moveFolder(workspacePath: string, fromFolder: string, toFolder: string): Promise<number> {
    const from = checkFolderPath(fromFolder);
    const to = checkFolderPath(toFolder);
    const docs = (await this.listDocs(workspacePath)).filter((doc) => doc.relpath.startsWith(from + "/"));
    const fromPath = joinPath(workspacePath, from);
    const moving = new Set(docs.map((doc) => doc.relpath));
    const kept = (await this.fs.exists(fromPath))
      ? (await scanTree(this.fs, fromPath)).filter(
          (item) => item.kind !== "file" || !moving.has(workspaceRelpath(workspacePath, item.path)),
        )
      : [];
    if (kept.length > 0) throw refusal("move", from, workspacePath, kept);
    let moved = 0;
    for (const doc of docs) {
      const target = to + "/" + doc.relpath.slice(from.length + 1);
      await this.fs.mkdir(joinPath(workspacePath, target.slice(0, target.lastIndexOf("/"))), { recursive: true });
      await this.renameDoc(workspacePath, doc.relpath, target);
      moved += 1;
    }
    // Only emptied folders go: the new folder may lie inside the old one.
    await pruneEmptyTree(this.fs, fromPath);
    return moved;
  }

  async setPinned(workspacePath: string, relpath: string, pinned: boolean): Promise<Doc> {
    const doc = await this.readDoc(workspacePath, relpath);
    const text = setPinnedKey(doc.raw, pinned);
    await this.saveDoc(workspacePath, relpath, text);
    return buildDoc({ path: doc.path, relpath, raw: text });
  }

  /** Snapshots (a failing store fails the call) and, in a repository, the file's commits. */
  async listHistory(workspacePath: string, relpath: string): Promise<HistoryItem[]> {
    checkDocPath(relpath);
    const snapshots = this.deps.snapshots ? await this.deps.snapshots.list(workspacePath, relpath) : [];
    let commits: GitLogEntry[] = [];
    const git = this.deps.git;
    if (git) {
      try {
        if (await this.isRepo(git, workspacePath, true)) {
          commits = await git.log(workspacePath, { file: relpath, limit: HISTORY_COMMIT_LIMIT });
        }
      } catch {
        commits = [];
      }
    }
    return historyTimeline(snapshots, commits);
  }

  async contentAtCommit(workspacePath: string, hash: string, relpath: string): Promise<string | null> {
    return this.deps.git ? this.deps.git.fileAtCommit(workspacePath, hash, relpath) : null;
  }

  /** The branch, or "detached at <short hash>" on a detached head, which git names "HEAD". */
  async gitBranch(workspacePath: string): Promise<string | null> {
    const git = this.deps.git;
    if (!git) return null;
    try {
      const branch = await git.currentBranch(workspacePath);
      if (branch !== "HEAD") return branch;
      const [head] = await git.log(workspacePath, { file: null, limit: 1 });
      return head ? `detached at ${head.hash.slice(0, 7)}` : branch;
    } catch {
      return null;
    }
  }

  async gitChanges(workspacePath: string): Promise<GitStatusEntry[]> {
    const git = this.deps.git;
    if (!git) return [];
    try {
      return (await this.isRepo(git, workspacePath, true)) ? await git.status(workspacePath) : [];
    } catch {
      return [];
    }
  }

  async gitCommit(workspacePath: string, files: string[], message: string): Promise<string> {
    if (!this.deps.git) throw new Error("Not a git repository");
    return this.deps.git.commit(workspacePath, files, message);
  }
}
