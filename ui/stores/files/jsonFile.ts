// Whole-file JSON reads and writes of the `.vantrel` folder, with the safety the stores share:
// saves of one file run one at a time in call order; a write goes first to `<file>.tmp`, so a
// write cut short leaves a complete copy to recover from; a file that exists but cannot be
// read or parsed is kept aside as `<file>.corrupt-<ms>` before anything replaces it.
import type { FsAdapter } from "../../shell/adapters";
import { errorText } from "../../shell/errorText";
import { joinPath, vantrelFolder } from "../../shell/paths";

export const TMP_SUFFIX = ".tmp";

/** What `.vantrel/.gitignore` holds, so nothing of the folder reaches a repository. */
export const GITIGNORE_TEXT = "*\n";

/** A failed write is tried again after this long, and whenever another write succeeds. */
export const RETRY_MS = 5000;

/** The workspace folder was moved or removed while open; nothing is written in its place. */
export class WorkspaceGoneError extends Error {
  constructor(readonly workspacePath: string) {
    super(`The workspace folder ${workspacePath} is gone (moved or removed), so nothing was saved there.`);
    this.name = "WorkspaceGoneError";
  }
}

/** What making the `.vantrel` folder needs of the file adapter. */
export interface FolderFs {
  exists(path: string): Promise<boolean>;
  mkdir(path: string, options?: { recursive?: boolean }): Promise<void>;
  writeTextFile(path: string, text: string): Promise<void>;
}

/**
 * Makes the `.vantrel` folder of an existing workspace folder when it is missing, and writes its
 * `.gitignore` whenever it makes it (a folder deleted while open comes back ignored, too). Only
 * that one folder is made: a workspace folder that is gone is not made again. Returns whether
 * the folder is there; false means the workspace folder itself is gone.
 */
export async function makeVantrelFolder(fs: FolderFs, workspacePath: string): Promise<boolean> {
  const folder = vantrelFolder(workspacePath);
  if (await fs.exists(folder)) return true;
  const root = folder.slice(0, -"/.vantrel".length);
  if (!(await fs.exists(root || "/"))) return false;
  try {
    await fs.mkdir(folder);
  } catch (err) {
    if (!(await fs.exists(folder))) throw err;
    return true; // made by a save beside this one
  }
  try {
    await fs.writeTextFile(joinPath(folder, ".gitignore"), GITIGNORE_TEXT);
  } catch {
    // The folder is what the saves need; a missing ignore file is seeded again at the next listing.
  }
  return true;
}

/** The workspace folder a `.vantrel` path belongs to, or null for another path. */
function workspaceOf(path: string): string | null {
  const normal = path.replace(/\\/g, "/");
  const at = normal.lastIndexOf("/.vantrel/");
  return at < 0 ? null : path.slice(0, at);
}

/** The reason of a failed host write, without the temporary name the user never heard of. */
function writeReason(err: unknown, path: string): string {
  const text = errorText(err);
  for (const named of [path + TMP_SUFFIX, path]) {
    const at = text.indexOf(`${named}: `);
    if (at >= 0) return text.slice(at + named.length + 2);
  }
  return text.split(path + TMP_SUFFIX).join(shownPath(path));
}

/** Two-space indentation, members in record order, no newline at the end. */
export function jsonText(value: unknown): string {
  return JSON.stringify(value, null, 2);
}

export type ReadResult =
  | { kind: "missing" }
  | { kind: "ok"; value: unknown }
  | { kind: "unreadable"; error: string };

export interface FileNotices {
  /** A file could not be read; it will be kept aside before it is replaced. */
  unreadable?(path: string, error: string): void;
  /** An unreadable file was kept aside under `keptAs` before a save replaced it. */
  keptAside?(path: string, keptAs: string): void;
  /** A file found unreadable before read well again. */
  readable?(path: string): void;
  /** A write failed; `message` names the file and why. Told once until the file is written. */
  writeFailed?(path: string, message: string): void;
  /** A file whose write had failed was written. */
  written?(path: string): void;
  /** The workspace folder is gone; told once per folder. */
  workspaceGone?(workspacePath: string): void;
  /** A folder told gone was opened again. */
  workspaceBack?(workspacePath: string): void;
}

function baseName(path: string): string {
  const parts = path.split(/[/\\]/);
  return parts[parts.length - 1] || path;
}

/**
 * A file of the `.vantrel` folder as the user finds it in the workspace
 * (".vantrel/products/main/settings.json"); a base name alone would not say which product.
 */
export function shownPath(path: string): string {
  const normal = path.replace(/\\/g, "/");
  const at = normal.lastIndexOf("/.vantrel/");
  return at < 0 ? baseName(path) : normal.slice(at + 1);
}

export function defaultNotices(toast: { error(message: string): void; show(message: string, icon?: string): void }): FileNotices {
  return {
    unreadable: (path, error) =>
      toast.error(`Couldn't read ${shownPath(path)} (${error}). It will be kept aside before the next save.`),
    keptAside: (path, keptAs) => toast.show(`Kept the unreadable ${shownPath(path)} as ${baseName(keptAs)}`, "history"),
    writeFailed: (_path, message) => toast.error(message),
  };
}

/** One per window: the queues and the memory of unreadable files are shared by every store. */
export class JsonFiles {
  private readonly queues = new Map<string, Promise<unknown>>();
  /** Files found unreadable at their last read, to be kept aside before their next write. */
  private readonly unreadable = new Set<string>();
  /** Files whose last write failed, with the save that writes them again. */
  private readonly retries = new Map<string, { save: () => Promise<void>; file: string }>();
  private readonly failed = new Set<string>();
  private retryTimer: ReturnType<typeof setTimeout> | null = null;
  private readonly gone = new Set<string>();
  private readonly making = new Map<string, Promise<string>>();
  private readonly outside = new Map<string, Set<() => void>>();
  // This window's writes under way, and who waits for there to be none.
  private writing = 0;
  private readonly noWriteWaiters: Array<() => void> = [];

  constructor(
    readonly fs: FsAdapter,
    private readonly notices: FileNotices = {},
    private readonly now: () => number = Date.now,
  ) {}

  /** Runs `task` after every earlier task of the same file has settled. */
  serial<T>(path: string, task: () => Promise<T>): Promise<T> {
    const before = this.queues.get(path) ?? Promise.resolve();
    const run = before.then(task, task);
    const settled = run.then(
      () => undefined,
      () => undefined,
    );
    this.queues.set(path, settled);
    void settled.then(() => {
      if (this.queues.get(path) === settled) this.queues.delete(path);
    });
    return run;
  }

  private async parse(path: string): Promise<ReadResult> {
    try {
      return { kind: "ok", value: JSON.parse(await this.fs.readTextFile(path)) as unknown };
    } catch (err) {
      return { kind: "unreadable", error: errorText(err) };
    }
  }

  /**
   * Reads and parses a file. Only a failing existence test rejects. When the file is unreadable
   * but a complete `.tmp` copy of an interrupted write is there, that copy is the content.
   * `accept` tells whether a parsed value has the expected shape; one that has not counts as
   * unreadable too, since a save would replace what it holds.
   */
  async read(path: string, accept: (value: unknown) => boolean = () => true): Promise<ReadResult> {
    if (!(await this.fs.exists(path))) {
      const recovered = await this.recover(path, accept);
      return recovered ?? { kind: "missing" };
    }
    let result = await this.parse(path);
    if (result.kind === "ok" && !accept(result.value)) result = { kind: "unreadable", error: "unexpected content" };
    if (result.kind === "unreadable") {
      const recovered = await this.recover(path, accept);
      // The broken file may be a hand edit newer than the copy: it is kept aside all the same.
      const known = this.unreadable.has(path);
      this.unreadable.add(path);
      if (recovered) return recovered;
      // Told once: a save reads the file again before it writes.
      if (!known) this.notices.unreadable?.(path, result.error);
      return result;
    }
    if (this.unreadable.delete(path)) this.notices.readable?.(path);
    return result;
  }

  private async recover(path: string, accept: (value: unknown) => boolean): Promise<ReadResult | null> {
    const tmp = path + TMP_SUFFIX;
    try {
      if (!(await this.fs.exists(tmp))) return null;
    } catch {
      return null;
    }
    const copy = await this.parse(tmp);
    return copy.kind === "ok" && accept(copy.value) ? copy : null;
  }

  /** True when the last read of the file found it unreadable. */
  isUnreadable(path: string): boolean {
    return this.unreadable.has(path);
  }

  /** Copies an unreadable file aside byte for byte; without a copy the write must not go on. */
  async keepAside(path: string): Promise<string | null> {
    if (!this.unreadable.has(path)) return null;
    if (!(await this.fs.exists(path))) {
      this.unreadable.delete(path);
      return null;
    }
    const keptAs = `${path}.corrupt-${this.now()}`;
    if (!this.fs.copyFile) {
      throw new Error(`Couldn't keep the unreadable ${baseName(path)} aside: file copy is unavailable.`);
    }
    try {
      await this.fs.copyFile(path, keptAs);
    } catch (err) {
      throw new Error(`Couldn't keep the unreadable ${baseName(path)} aside: ${errorText(err)}`);
    }
    this.unreadable.delete(path);
    this.notices.keptAside?.(path, keptAs);
    return keptAs;
  }

  /**
   * Writes the value whole: unreadable content kept aside first, then `.tmp`, the file, and the
   * `.tmp` removed. A failure rejects with the file's own name and the reason, and is told once
   * (`writeFailed`) until the file is written again.
   */
  async write(path: string, value: unknown): Promise<void> {
    const text = jsonText(value);
    await this.keepAside(path);
    const tmp = path + TMP_SUFFIX;
    this.writing++;
    try {
      await this.fs.writeTextFile(tmp, text);
      await this.fs.writeTextFile(path, text);
    } catch (err) {
      const workspace = workspaceOf(path);
      if (workspace !== null && !(await this.rootExists(workspace))) throw this.goneError(workspace);
      const message = `Couldn't save ${shownPath(path)}: ${writeReason(err, path)}`;
      if (!this.failed.has(path)) {
        this.failed.add(path);
        this.notices.writeFailed?.(path, message);
      }
      throw new Error(message);
    } finally {
      if (--this.writing === 0) this.noWriteWaiters.splice(0).forEach((resume) => resume());
    }
    try {
      await this.fs.remove(tmp);
    } catch {
      // A stale copy is harmless: the file itself is complete and wins on the next read.
    }
    if (this.failed.delete(path)) this.notices.written?.(path);
  }

  /** True while the last write of the file failed. */
  hasFailed(path: string): boolean {
    return this.failed.has(path);
  }

  /**
   * Runs `save` and, when it fails, keeps it to run again: after `RETRY_MS`, or as soon as any
   * other save succeeds (the disk has room again). A newer save under the same `key` replaces
   * it. Called inside `serial` of `file` (the key by default); retries run there too.
   */
  async saving(key: string, save: () => Promise<void>, file: string = key): Promise<void> {
    this.retries.delete(key);
    try {
      await save();
    } catch (err) {
      if (err instanceof WorkspaceGoneError) throw err;
      if (!this.retries.has(key)) this.retries.set(key, { save, file });
      this.scheduleRetry();
      throw err;
    }
    if (this.retries.size > 0) this.retryNow();
  }

  /** True while some failed save waits to be tried again. */
  hasPendingRetries(): boolean {
    return this.retries.size > 0;
  }

  private scheduleRetry(): void {
    if (this.retryTimer !== null) return;
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      this.retryNow();
    }, RETRY_MS);
  }

  private retryNow(): void {
    const due = [...this.retries];
    this.retries.clear();
    for (const [key, { save, file }] of due) {
      void this.serial(file, () => this.saving(key, save, file)).catch(() => undefined);
    }
  }

  private async rootExists(workspacePath: string): Promise<boolean> {
    try {
      return await this.fs.exists(workspacePath.replace(/[/\\]+$/, "") || workspacePath);
    } catch {
      return true; // an unanswered test is not a sign that the folder is gone
    }
  }

  private goneError(workspacePath: string): WorkspaceGoneError {
    const root = workspacePath.replace(/[/\\]+$/, "") || workspacePath;
    for (const [key, { file }] of [...this.retries]) if (workspaceOf(file) === root) this.retries.delete(key);
    if (!this.gone.has(root)) {
      this.gone.add(root);
      this.notices.workspaceGone?.(root);
    }
    return new WorkspaceGoneError(root);
  }

  /** Tells whether the workspace folder is still there; a gone folder is told as such once. */
  async checkRoot(workspacePath: string): Promise<boolean> {
    if (await this.rootExists(workspacePath)) return true;
    this.goneError(workspacePath);
    return false;
  }

  /** Forgets that a folder was gone (it was opened again). */
  reopened(workspacePath: string): void {
    const root = workspacePath.replace(/[/\\]+$/, "") || workspacePath;
    if (this.gone.delete(root)) this.notices.workspaceBack?.(root);
  }

  /**
   * The `.vantrel` folder of the workspace, made when missing, with its `.gitignore`. Only the
   * folder itself is made: a workspace folder that was moved or removed is never made again
   * (that would leave the moved workspace without what is saved here).
   */
  ensureFolder(workspacePath: string): Promise<string> {
    const folder = vantrelFolder(workspacePath);
    const running = this.making.get(folder);
    if (running) return running;
    const make = (async () => {
      let there: boolean;
      try {
        there = await makeVantrelFolder(this.fs, workspacePath);
      } catch (err) {
        if (!(await this.rootExists(workspacePath))) throw this.goneError(workspacePath);
        throw err;
      }
      if (!there) throw this.goneError(workspacePath);
      return folder;
    })();
    this.making.set(folder, make);
    void make.finally(() => this.making.delete(folder)).catch(() => undefined);
    return make;
  }

  /** Hears when the watch reports the file changed; returns the untie. */
  onOutsideChange(path: string, listener: () => void): () => void {
    const key = pathKey(path);
    let set = this.outside.get(key);
    if (!set) this.outside.set(key, (set = new Set()));
    set.add(listener);
    return () => {
      set.delete(listener);
      if (set.size === 0 && this.outside.get(key) === set) this.outside.delete(key);
    };
  }

  /** Hears when the watch reports any file beneath the folder changed; returns the untie. */
  onOutsideChangeIn(folder: string, listener: () => void): () => void {
    return this.onOutsideChange(pathKey(folder).replace(/\/+$/, "") + "/", listener);
  }

  /** Paths a watch reported; the listeners of the files among them are called once each. */
  reported(paths: readonly string[]): void {
    const due = new Set<() => void>();
    const folders = [...this.outside.keys()].filter((key) => key.endsWith("/"));
    for (const path of paths) {
      const key = pathKey(path);
      const file = key.endsWith(TMP_SUFFIX) ? key.slice(0, -TMP_SUFFIX.length) : key;
      this.outside.get(file)?.forEach((listener) => due.add(listener));
      for (const folder of folders) if (file.startsWith(folder)) this.outside.get(folder)?.forEach((listener) => due.add(listener));
    }
    due.forEach((listener) => listener());
  }

  /**
   * Clears the temporary copies that a write cut short (a kill, a crash) left in `.vantrel`
   * and its product folders. A copy beside a file that reads well is stale; one whose file is
   * missing or unreadable may be the only content, so it is put in place first.
   */
  async clearStaleCopies(workspacePath: string): Promise<void> {
    const folder = vantrelFolder(workspacePath);
    const folders = [folder];
    try {
      if (await this.fs.exists(joinPath(folder, "products"))) {
        for (const entry of await this.fs.readDir(joinPath(folder, "products"))) if (entry.isDirectory) folders.push(entry.path);
      }
    } catch {
      /* product folders that cannot be listed keep their copies */
    }
    for (const dir of folders) {
      let entries;
      try {
        if (!(await this.fs.exists(dir))) continue;
        entries = await this.fs.readDir(dir);
      } catch {
        continue;
      }
      for (const entry of entries) {
        if (entry.isDirectory) continue;
        // A temporary name renamed over its file (the basket's list): stale while the file is there.
        const renamed = /^(.+)\.tmp-\d+$/.exec(entry.name);
        if (renamed) {
          const target = joinPath(dir, renamed[1]);
          await this.fs
            .exists(target)
            .then((there) => (there ? this.fs.remove(entry.path) : undefined))
            .catch(() => undefined);
          continue;
        }
        if (!entry.name.endsWith(TMP_SUFFIX)) continue;
        try {
          await this.clearCopy(entry.path, entry.name);
        } catch {
          /* a copy that cannot be cleared now is tried again at the next opening */
        }
      }
    }
  }

  private async clearCopy(tmp: string, name: string): Promise<void> {
    // The host's own temporary names (".vt-<16 hex>.tmp", earlier ".tasks.json.<16 hex>.tmp") are
    // never the content: the rename that would have made them so did not happen, so the file
    // holds the earlier text.
    if (/^\.(vt-|.+\.)[0-9a-f]{16}\.tmp$/.test(name)) {
      // The name does not say whose it is: one of this window's own writes under way (the
      // opening's saves run beside this clean-up) would fail if its temporary went now.
      if (this.writing > 0) await new Promise<void>((resume) => this.noWriteWaiters.push(resume));
      await this.fs.remove(tmp);
      return;
    }
    const path = tmp.slice(0, -TMP_SUFFIX.length);
    await this.serial(path, async () => {
      const fileThere = await this.fs.exists(path);
      const result = await this.read(path);
      // Content read from the copy (the file missing or broken) is written in place first; the
      // write keeps a broken file aside and removes the copy.
      if (result.kind === "ok" && (!fileThere || this.isUnreadable(path))) await this.write(path, result.value);
      else if (result.kind !== "unreadable") await this.fs.remove(tmp);
      // Both broken: nothing is removed, the user may still want either.
    });
  }
}

/** Path text compared with "\\" and "/" as one. */
function pathKey(path: string): string {
  return path.replace(/\\/g, "/");
}
