// An in-memory stand-in for the host's file-system plugin and git commands, in
// the host's own shapes. Like the host it refuses every path outside the scope
// that allowWorkspace granted, so a service that forgets the grant fails.
import type { GitLogEntry } from "../../history/records";
import type { DocsFs, DocsGit, DocsWatcher, GitStatusEntry } from "../ports";

export interface HostDirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

type WatchCallback = (paths: string[]) => void;

interface Watch {
  roots: string[];
  delayMs: number;
  callback: WatchCallback;
  pending: Set<string>;
  timer: ReturnType<typeof setTimeout> | null;
}

function parentOf(path: string): string {
  const slash = path.lastIndexOf("/");
  return slash <= 0 ? "/" : path.slice(0, slash);
}

function normalize(path: string): string {
  if (!path.startsWith("/")) throw new Error(`path must be absolute: ${path}`);
  const parts = path.split("/").filter((part) => part !== "" && part !== ".");
  const out: string[] = [];
  for (const part of parts) {
    if (part === "..") out.pop();
    else out.push(part);
  }
  return "/" + out.join("/");
}

function isWithin(path: string, root: string): boolean {
  return path === root || path.startsWith(root === "/" ? "/" : root + "/");
}

export class MemoryHost {
  readonly files = new Map<string, string>();
  /** The bytes of files seeded as bytes (invalid UTF-8, say); `files` holds their decoded text. */
  readonly bytes = new Map<string, Uint8Array>();
  readonly dirs = new Set<string>(["/"]);
  /** Symbolic links: link path to absolute target path. */
  readonly links = new Map<string, string>();
  /** Paths whose reads fail, as a permission problem would. */
  readonly unreadable = new Set<string>();
  /** Paths whose writes fail, as a full disk would. */
  readonly unwritable = new Set<string>();
  private readonly scope: string[] = [];
  private readonly watches = new Set<Watch>();
  /** Every call, for tests that check what was (not) touched. */
  readonly calls: string[] = [];

  /** Files and folders set up by the test itself, outside any scope. */
  seed(entries: Record<string, string>): this {
    for (const [path, text] of Object.entries(entries)) {
      if (path.endsWith("/")) this.makeDirs(normalize(path));
      else {
        this.makeDirs(parentOf(normalize(path)));
        this.files.set(normalize(path), text);
      }
    }
    return this;
  }

  /** A file given as bytes: its text is what the host would answer, U+FFFD for bytes that are not UTF-8. */
  seedBytes(path: string, bytes: Uint8Array): this {
    const at = normalize(path);
    this.makeDirs(parentOf(at));
    this.files.set(at, new TextDecoder("utf-8", { ignoreBOM: true }).decode(bytes));
    this.bytes.set(at, bytes);
    return this;
  }

  /** What the file holds on disk, as bytes. */
  fileBytes(path: string): Uint8Array | undefined {
    const at = normalize(path);
    const text = this.files.get(at);
    return this.bytes.get(at) ?? (text === undefined ? undefined : new TextEncoder().encode(text));
  }

  link(path: string, target: string): this {
    this.makeDirs(parentOf(normalize(path)));
    this.links.set(normalize(path), normalize(target));
    return this;
  }

  /** A change made by another program: no scope check, but the watch sees it. */
  outsideWrite(path: string, text: string): void {
    const at = normalize(path);
    this.makeDirs(parentOf(at));
    this.files.set(at, text);
    this.bytes.delete(at);
    this.notify(at);
  }

  /** A rename made by another program: both paths are reported together. */
  outsideRename(from: string, to: string): void {
    const source = normalize(from);
    const target = normalize(to);
    const text = this.files.get(source);
    if (text === undefined) throw new Error(`no such file: ${source}`);
    this.makeDirs(parentOf(target));
    this.files.delete(source);
    this.files.set(target, text);
    const bytes = this.bytes.get(source);
    this.bytes.delete(source);
    if (bytes) this.bytes.set(target, bytes);
    this.notify(source);
    this.notify(target);
  }

  outsideRemove(path: string): void {
    this.files.delete(normalize(path));
    this.bytes.delete(normalize(path));
    this.notify(normalize(path));
  }

  /** Reports a path to the watches without changing anything, as a stray event would. */
  touch(path: string): void {
    this.notify(normalize(path));
  }

  private makeDirs(path: string): void {
    for (let at = path; at !== "/"; at = parentOf(at)) this.dirs.add(at);
  }

  /** Follows links in every segment; a loop fails as the OS would. */
  private resolve(path: string): string {
    let current = normalize(path);
    for (let hops = 0; hops < 40; hops++) {
      const parts = current.split("/").slice(1);
      let prefix = "";
      let replaced = false;
      for (let i = 0; i < parts.length; i++) {
        prefix += "/" + parts[i];
        const target = this.links.get(prefix);
        if (target !== undefined) {
          current = normalize(target + "/" + parts.slice(i + 1).join("/"));
          replaced = true;
          break;
        }
      }
      if (!replaced) return current;
    }
    throw new Error(`too many levels of symbolic links: ${path}`);
  }

  private check(operation: string, path: string): string {
    const at = normalize(path);
    this.calls.push(`${operation} ${at}`);
    if (!this.scope.some((root) => isWithin(at, root))) throw new Error(`forbidden path: ${at}`);
    return at;
  }

  private notify(path: string): void {
    for (const watch of this.watches) {
      if (!watch.roots.some((root) => isWithin(path, root))) continue;
      watch.pending.add(path);
      if (watch.timer !== null) clearTimeout(watch.timer);
      watch.timer = setTimeout(() => {
        watch.timer = null;
        const paths = [...watch.pending];
        watch.pending.clear();
        watch.callback(paths);
      }, watch.delayMs);
    }
  }

  // The host's operations.

  async allowWorkspace(path: string): Promise<void> {
    const root = normalize(path);
    this.calls.push(`allow_workspace ${root}`);
    this.scope.push(root, root + "/.vantrel");
  }

  async readTextFile(path: string, options: { keepMark?: boolean } = {}): Promise<string> {
    const at = this.resolve(this.check("readTextFile", path));
    if (this.unreadable.has(at)) throw new Error(`permission denied: ${at}`);
    const text = this.files.get(at);
    if (text === undefined) throw new Error(`no such file: ${at}`);
    return text.startsWith("\uFEFF") && !options.keepMark ? text.slice(1) : text;
  }

  /** The host's `read_binary_file`: no scope check. */
  async readBinaryFile(path: string): Promise<Uint8Array> {
    const at = this.resolve(normalize(path));
    this.calls.push(`read_binary_file ${at}`);
    const bytes = this.fileBytes(at);
    if (!bytes) throw new Error(`no such file: ${at}`);
    return bytes;
  }

  /** The host's `copy_file`: no scope check; makes the folder, replaces the target. */
  async copyFile(src: string, dest: string): Promise<void> {
    const source = this.resolve(normalize(src));
    const target = normalize(dest);
    this.calls.push(`copy_file ${source} ${target}`);
    const text = this.files.get(source);
    if (text === undefined) throw new Error(`no such file: ${source}`);
    if (this.unwritable.has(target)) throw new Error(`no space left on device: ${target}`);
    this.makeDirs(parentOf(target));
    this.files.set(target, text);
    const bytes = this.bytes.get(source);
    if (bytes) this.bytes.set(target, bytes);
    else this.bytes.delete(target);
    this.notify(target);
  }

  async writeTextFile(path: string, text: string): Promise<void> {
    const at = this.resolve(this.check("writeTextFile", path));
    if (this.unwritable.has(at)) throw new Error(`no space left on device: ${at}`);
    if (!this.dirs.has(parentOf(at))) throw new Error(`no such directory: ${parentOf(at)}`);
    if (this.dirs.has(at)) throw new Error(`is a directory: ${at}`);
    this.files.set(at, text);
    this.bytes.delete(at);
    this.notify(at);
  }

  async exists(path: string): Promise<boolean> {
    const at = this.check("exists", path);
    if (this.links.has(at)) return true;
    const real = this.resolve(at);
    return this.files.has(real) || this.dirs.has(real);
  }

  async mkdir(path: string, options: { recursive?: boolean } = {}): Promise<void> {
    const at = this.resolve(this.check("mkdir", path));
    if (this.files.has(at)) throw new Error(`file exists: ${at}`);
    if (this.dirs.has(at)) {
      if (options.recursive) return;
      throw new Error(`file exists: ${at}`);
    }
    if (!options.recursive && !this.dirs.has(parentOf(at))) throw new Error(`no such directory: ${parentOf(at)}`);
    this.makeDirs(at);
  }

  async remove(path: string, options: { recursive?: boolean } = {}): Promise<void> {
    const at = this.check("remove", path);
    if (this.links.delete(at)) return;
    if (this.files.delete(at)) {
      this.bytes.delete(at);
      this.notify(at);
      return;
    }
    if (!this.dirs.has(at)) throw new Error(`no such file or directory: ${at}`);
    const inside = (p: string) => p.startsWith(at + "/");
    const children = [...this.files.keys(), ...this.dirs, ...this.links.keys()].filter(inside);
    if (children.length > 0 && !options.recursive) throw new Error(`directory not empty: ${at}`);
    for (const file of [...this.files.keys()].filter(inside)) {
      this.files.delete(file);
      this.notify(file);
    }
    for (const dir of [...this.dirs].filter(inside)) this.dirs.delete(dir);
    for (const link of [...this.links.keys()].filter(inside)) this.links.delete(link);
    this.dirs.delete(at);
  }

  async rename(from: string, to: string): Promise<void> {
    const source = this.check("rename", from);
    const target = this.check("rename", to);
    const text = this.files.get(source);
    if (text === undefined) throw new Error(`no such file: ${source}`);
    if (!this.dirs.has(parentOf(target))) throw new Error(`no such directory: ${parentOf(target)}`);
    this.files.delete(source);
    this.files.set(target, text);
    this.notify(source);
    this.notify(target);
  }

  async readDir(path: string): Promise<HostDirEntry[]> {
    const at = this.resolve(this.check("readDir", path));
    if (this.unreadable.has(at)) throw new Error(`permission denied: ${at}`);
    if (!this.dirs.has(at)) throw new Error(`no such directory: ${at}`);
    const entries = new Map<string, HostDirEntry>();
    const direct = (p: string) => parentOf(p) === at && p !== at;
    const name = (p: string) => p.slice(p.lastIndexOf("/") + 1);
    for (const dir of this.dirs) if (direct(dir)) entries.set(name(dir), { name: name(dir), isDirectory: true, isFile: false, isSymlink: false });
    for (const file of this.files.keys()) if (direct(file)) entries.set(name(file), { name: name(file), isDirectory: false, isFile: true, isSymlink: false });
    for (const [link, target] of this.links) {
      if (!direct(link)) continue;
      const isDirectory = this.dirs.has(target);
      entries.set(name(link), { name: name(link), isDirectory, isFile: this.files.has(target), isSymlink: true });
    }
    return [...entries.values()];
  }

  async watch(paths: string[], options: { recursive: boolean; delayMs: number }, callback: WatchCallback): Promise<() => void> {
    const roots = paths.map((path) => this.check("watch", path));
    const watch: Watch = { roots, delayMs: options.delayMs, callback, pending: new Set(), timer: null };
    this.watches.add(watch);
    return () => {
      if (watch.timer !== null) clearTimeout(watch.timer);
      this.watches.delete(watch);
    };
  }

  get watchCount(): number {
    return this.watches.size;
  }
}

/** A git stand-in: one log per file, a status list and a branch. */
export class MemoryGit implements DocsGit {
  repo = true;
  branch: string | null = "main";
  logs = new Map<string, GitLogEntry[]>();
  changes: GitStatusEntry[] = [];
  failing = false;
  commits: Array<{ files: string[]; message: string }> = [];

  private gate(): void {
    if (this.failing) throw new Error("git failed");
  }

  async isRepo(): Promise<boolean> {
    this.gate();
    return this.repo;
  }

  async log(_workspacePath: string, options: { file?: string | null; limit?: number } = {}): Promise<GitLogEntry[]> {
    this.gate();
    return (this.logs.get(options.file ?? "") ?? []).slice(0, options.limit ?? 50);
  }

  async fileAtCommit(): Promise<string | null> {
    this.gate();
    return null;
  }

  async currentBranch(): Promise<string | null> {
    this.gate();
    return this.branch;
  }

  async status(): Promise<GitStatusEntry[]> {
    this.gate();
    return this.changes;
  }

  async commit(_workspacePath: string, files: string[], message: string): Promise<string> {
    this.gate();
    this.commits.push({ files, message });
    return "abc1234";
  }
}

/** The docs service's ports over the host-shaped operations, as the app's adapters build them. */
export function portsFromHost(host: MemoryHost): { fs: DocsFs; watcher: DocsWatcher } {
  const fs: DocsFs = {
    readTextFile: (path, options) => host.readTextFile(path, options),
    writeTextFile: (path, text) => host.writeTextFile(path, text),
    exists: (path) => host.exists(path),
    mkdir: (path, options) => host.mkdir(path, options),
    remove: (path, options) => host.remove(path, options),
    rename: (from, to) => host.rename(from, to),
    readDir: async (path) =>
      (await host.readDir(path)).map((entry) => ({ ...entry, path: path.replace(/\/+$/, "") + "/" + entry.name })),
    grantAccess: (path) => host.allowWorkspace(path),
    copyFile: (src, dest) => host.copyFile(src, dest),
    readBinaryFile: (path) => host.readBinaryFile(path),
  };
  const watcher: DocsWatcher = {
    watch: (path, callback) => host.watch([path], { recursive: true, delayMs: 300 }, (paths) => callback({ paths })),
  };
  return { fs, watcher };
}
