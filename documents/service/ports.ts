// What the docs service needs of the host. The app root hands in its shell
// adapters; tests hand in a fake host or a node:fs adapter.
import type { GitLogEntry } from "../history/records";
import type { SnapshotFs, SnapshotStore } from "../history/snapshots";

/** One entry of a folder listing, in the order the file system gives. */
export interface DocsDirEntry {
  name: string;
  /** The folder's path joined with the name; derived when absent. */
  path?: string;
  isDirectory: boolean;
  isFile?: boolean;
  /** A linked folder is never walked, so a link loop cannot stall a listing. */
  isSymlink?: boolean;
}

/** An entry of a tree read: a folder the read entered holds its listing, or why it had none. */
export interface DocsTreeEntry extends DocsDirEntry {
  entries?: DocsTreeEntry[];
  error?: string;
}

export interface TextReadOptions {
  /** Keep a leading byte-order mark, so that the file can be written back with it. */
  keepMark?: boolean;
}

/** The snapshot store's file operations, plus a listing with links told apart. */
export interface DocsFs extends SnapshotFs {
  readTextFile(path: string, options?: TextReadOptions): Promise<string>;
  readDir(path: string): Promise<DocsDirEntry[]>;
  /**
   * `readDir` of the folder and of every folder below it in one call, entering no link, no folder
   * named in `skip.names` and, with `skip.hidden`, no dot folder; walks use it when present.
   */
  readTree?(path: string, skip: { names: readonly string[]; hidden: boolean }): Promise<DocsTreeEntry[]>;
  /** `readTextFile` of many files in one call, each text or its Error in place; listings use it when present. */
  readTextFiles?(paths: string[], options?: TextReadOptions): Promise<Array<string | Error>>;
  /**
   * `readTextFiles` while the page waits, marks dropped: lets the page read a document's text
   * back rather than hold every one. Absent where the host cannot.
   */
  readTextFilesNow?(paths: readonly string[]): Array<string | Error>;
  /** A byte-for-byte copy that replaces `dest` and makes its folder; moves use it so a file keeps its bytes. */
  copyFile?(src: string, dest: string): Promise<void>;
  /** The file's bytes: tells a file that is not UTF-8 from one that holds U+FFFD. */
  readBinaryFile?(path: string): Promise<Uint8Array>;
  /** Replaces `to` in one step; when present, JSON files are written through a temporary file. */
  rename?(from: string, to: string): Promise<void>;
  /** Widens the file scope to the folder and its `.vantrel` folder (the host's allow_workspace). */
  grantAccess?(path: string): Promise<void>;
}

/** Ends a watch; the host's form may finish asynchronously. */
export type StopWatch = () => void | Promise<void>;

export interface DocsWatcher {
  /** A recursive watch that reports the changed paths after 300 ms of quiet. */
  watch(path: string, callback: (event: { paths: string[] }) => void): StopWatch | Promise<StopWatch>;
}

/** One changed file of the workspace repository. */
export interface GitStatusEntry {
  relpath: string;
  staged: boolean;
  code: string;
  additions: number;
  deletions: number;
}

export interface DocsGit {
  isRepo(workspacePath: string): Promise<boolean>;
  log(workspacePath: string, options?: { file?: string | null; limit?: number }): Promise<GitLogEntry[]>;
  /** The file's text at a commit, or null when it did not exist there. */
  fileAtCommit(workspacePath: string, hash: string, relpath: string): Promise<string | null>;
  currentBranch(workspacePath: string): Promise<string | null>;
  status(workspacePath: string): Promise<GitStatusEntry[]>;
  /** Stages the files and commits them; gives the short hash. */
  commit(workspacePath: string, files: string[], message: string): Promise<string>;
}

export interface DocsServiceDeps {
  fs: DocsFs;
  watcher?: DocsWatcher;
  snapshots?: SnapshotStore;
  git?: DocsGit;
  /** Where skipped files and folders are reported; the console by default. */
  warn?: (message: string) => void;
}
