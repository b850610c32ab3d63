// Whole-file JSON reads and writes of the `.vantrel` folder, with the safety the stores share:
// saves of one file run one at a time in call order; a write goes first to `<file>.tmp`, so a
// write cut short leaves a complete copy to recover from; a file that exists but cannot be
// read or parsed is kept aside as `<file>.corrupt-<ms>` before anything replaces it.
import type { FsAdapter } from "../../shell/adapters";
import { errorText } from "../../shell/errorText";

export const TMP_SUFFIX = ".tmp";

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
  };
}

/** One per window: the queues and the memory of unreadable files are shared by every store. */
export class JsonFiles {
  private readonly queues = new Map<string, Promise<unknown>>();
  /** Files found unreadable at their last read, to be kept aside before their next write. */
  private readonly unreadable = new Set<string>();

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
      this.unreadable.add(path);
      if (recovered) return recovered;
      this.notices.unreadable?.(path, result.error);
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

  /** Writes the value whole: unreadable content kept aside first, then `.tmp`, the file, and the `.tmp` removed. */
  async write(path: string, value: unknown): Promise<void> {
    const text = jsonText(value);
    await this.keepAside(path);
    const tmp = path + TMP_SUFFIX;
    await this.fs.writeTextFile(tmp, text);
    await this.fs.writeTextFile(path, text);
    try {
      await this.fs.remove(tmp);
    } catch {
      // A stale copy is harmless: the file itself is complete and wins on the next read.
    }
  }
}
