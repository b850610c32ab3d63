// The six thin adapters every service is built on. They map no errors: a failed host command
// or plugin call rejects with the host's text, and the caller decides what to show.
import * as hostApi from "./hostApi";
import type { GitLogEntry, GitStatusEntry } from "./hostApi";
import { joinPath } from "./paths";
import { canReadTextsNow } from "./transport";

export interface DirEntry {
  /** The folder's path joined with the entry's name. */
  path: string;
  name: string;
  isDirectory: boolean;
  /** Kept so that walkers can leave linked folders alone. */
  isFile: boolean;
  isSymlink: boolean;
}

/** A folder's entry holds its own listing, or why it could not be listed, when the read entered it. */
export interface TreeEntry extends DirEntry {
  entries?: TreeEntry[];
  error?: string;
}

export interface FsAdapter {
  /** UTF-8 text, a leading byte-order mark dropped unless `keepMark` asks for it. */
  readTextFile(path: string, options?: { keepMark?: boolean }): Promise<string>;
  /** `readTextFile` of many files in one host call; a file that cannot be read gives its Error in place. */
  readTextFiles?(paths: string[], options?: { keepMark?: boolean }): Promise<Array<string | Error>>;
  /**
   * `readTextFiles` while the page waits (marks dropped), for a text wanted at once; absent
   * when the host cannot read that way.
   */
  readTextFilesNow?(paths: readonly string[]): Array<string | Error>;
  /** Creates or replaces the file; its folder must exist. */
  writeTextFile(path: string, text: string): Promise<void>;
  exists(path: string): Promise<boolean>;
  /** Not recursive unless asked. */
  mkdir(path: string, options?: { recursive?: boolean }): Promise<void>;
  /** Not recursive unless asked; a non-recursive remove of a non-empty folder fails. */
  remove(path: string, options?: { recursive?: boolean }): Promise<void>;
  readDir(path: string): Promise<DirEntry[]>;
  /** `readDir` of the folder and of every folder below it that a walk enters, in one host call. */
  readTree?(path: string, skip: { names: readonly string[]; hidden: boolean }): Promise<TreeEntry[]>;
  /** The host's byte copy; creates the destination's folder. */
  copyFile?(src: string, dest: string): Promise<void>;
  /**
   * Widens the file scope to the folder, recursively, and to its `.vantrel` folder. With
   * `create`, the host first makes a missing folder, which the scope could not reach yet.
   */
  grantAccess?(path: string, options?: { create?: boolean }): Promise<void>;
  readBinaryFile?(path: string): Promise<Uint8Array>;
}

export interface PathAdapter {
  documentsDir(): Promise<string>;
  homeDir(): Promise<string>;
}

export type StopWatch = () => Promise<void>;

export interface FsWatcher {
  /** A recursive watch reporting changed paths after 300 ms of quiet; resolves to its stop. */
  watch(path: string, callback: (event: { paths: string[] }) => void): Promise<StopWatch>;
}

export interface GitAdapter {
  isRepo(workspacePath: string): Promise<boolean>;
  log(workspacePath: string, options?: { file?: string | null; limit?: number }): Promise<GitLogEntry[]>;
  fileAtCommit(workspacePath: string, hash: string, relpath: string): Promise<string | null>;
  currentBranch(workspacePath: string): Promise<string | null>;
  status(workspacePath: string): Promise<GitStatusEntry[]>;
  commit(workspacePath: string, files: string[], message: string): Promise<string>;
}

export interface ClipboardAdapter {
  writeText(text: string): Promise<void>;
}

export interface DialogPickers {
  pickDirectory(options?: { title?: string }): Promise<string | null>;
  pickFiles?(options?: { title?: string; multiple?: boolean }): Promise<string[]>;
}

export interface ShellAdapters {
  fs: FsAdapter;
  paths: PathAdapter;
  watcher: FsWatcher;
  git: GitAdapter;
  clipboard: ClipboardAdapter;
  dialogs: DialogPickers;
}

/** The host surface the adapters stand on; tests may hand in another. */
export type HostSurface = Pick<typeof hostApi, "host" | "fs" | "dialog" | "clipboard" | "paths">;

const WATCH_QUIET_MS = 300;

const withoutMark = (text: string) => (text.charCodeAt(0) === 0xfeff ? text.slice(1) : text);
const DEFAULT_LOG_LIMIT = 50;

export function createShellAdapters(api: HostSurface = hostApi): ShellAdapters {
  const { host, fs, dialog, clipboard, paths } = api;

  const fsAdapter: FsAdapter = {
    async readTextFile(path, options) {
      const text = await fs.readTextFile(path);
      return options?.keepMark ? text : withoutMark(text);
    },
    async readTextFiles(paths, options) {
      const items = await fs.readTextFiles(paths);
      const kept = (text: string) => (options?.keepMark ? text : withoutMark(text));
      return items.map((item) => (typeof item === "string" ? kept(item) : new Error(item.error)));
    },
    async writeTextFile(path, text) {
      await fs.writeTextFile(path, text);
    },
    ...(canReadTextsNow()
      ? {
          readTextFilesNow(paths: readonly string[]) {
            const items = fs.readTextFilesNow(paths) ?? paths.map(() => ({ error: "the host cannot read while the page waits" }));
            return items.map((item) => (typeof item === "string" ? withoutMark(item) : new Error(item.error)));
          },
        }
      : {}),
    exists: (path) => fs.exists(path),
    async mkdir(path, options) {
      await fs.mkdir(path, { recursive: options?.recursive ?? false });
    },
    async remove(path, options) {
      await fs.remove(path, { recursive: options?.recursive ?? false });
    },
    async readDir(path) {
      const entries = await fs.readDir(path);
      return entries.map((e) => ({
        path: joinPath(path, e.name),
        name: e.name,
        isDirectory: e.isDirectory,
        isFile: e.isFile,
        isSymlink: e.isSymlink,
      }));
    },
    async readTree(path, skip) {
      const withPaths = (folder: string, entries: hostApi.TreeEntry[]): TreeEntry[] =>
        entries.map((e) => {
          const entry: TreeEntry = { path: joinPath(folder, e.name), name: e.name, isDirectory: e.isDirectory, isFile: e.isFile, isSymlink: e.isSymlink };
          if (e.entries) entry.entries = withPaths(entry.path, e.entries);
          if (e.error !== undefined) entry.error = e.error;
          return entry;
        });
      return withPaths(path, await fs.readTree(path, skip));
    },
    async copyFile(src, dest) {
      await host.copyFile(src, dest);
    },
    async grantAccess(path, options) {
      await host.allowWorkspace(path, options?.create ?? false);
    },
    readBinaryFile: (path) => host.readBinaryFile(path),
  };

  const watcher: FsWatcher = {
    async watch(path, callback) {
      return fs.watch([path], { recursive: true, delayMs: WATCH_QUIET_MS }, (event) =>
        callback({ paths: Array.isArray(event?.paths) ? event.paths : [] }),
      );
    },
  };

  const git: GitAdapter = {
    isRepo: (workspacePath) => host.gitIsRepo(workspacePath),
    log: (workspacePath, options) =>
      host.gitLogFile(workspacePath, options?.file ?? null, options?.limit ?? DEFAULT_LOG_LIMIT),
    fileAtCommit: (workspacePath, hash, relpath) => host.gitFileAt(workspacePath, hash, relpath),
    currentBranch: (workspacePath) => host.gitBranch(workspacePath),
    status: (workspacePath) => host.gitStatus(workspacePath),
    commit: (workspacePath, files, message) => host.gitCommit(workspacePath, files, message),
  };

  const dialogs: DialogPickers = {
    async pickDirectory(options) {
      // The plugin may answer with a list even for a single choice.
      const picked: unknown = await dialog.pickFolder(options?.title);
      if (Array.isArray(picked)) return typeof picked[0] === "string" ? picked[0] : null;
      return typeof picked === "string" ? picked : null;
    },
    pickFiles: (options) => dialog.pickFiles({ title: options?.title, multiple: options?.multiple ?? true }),
  };

  return {
    fs: fsAdapter,
    paths: { documentsDir: () => paths.documentDir(), homeDir: () => paths.homeDir() },
    watcher,
    git,
    clipboard: {
      async writeText(text) {
        await clipboard.writeText(text);
      },
    },
    dialogs,
  };
}
