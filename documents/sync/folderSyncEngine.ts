// `services.connection`: copying markdown between a product's connected folders and their
// copies in the workspace. The workspace copy is the truth; only a re-import overwrites it.
import { pathsOverlap, folderRole, productFolders, type ConnectedFolder, type Product } from "./connectedFolders";
import { isMarkdownFile } from "../model/doc";
import { assertRelpath, joinPath } from "../model/paths";
import type { DocsService } from "../service/docsService";
import type { DocsFs, StopWatch } from "../service/ports";
import { errorText } from "../service/errorText";
import { entryPath } from "../service/walk";
import {
  SyncSafetyError,
  copyRelpath,
  emptyMirrorGuard,
  mountPath,
  rankDocFolders,
  syncDiff,
  type DocFolderCandidate,
  type FolderFile,
  type SyncPlan,
} from "./syncPlan";

/** After the watcher's own quiet period, a pull waits this long after the last report. */
export const PULL_DELAY_MS = 600;
/** How long a report of a file the sync itself wrote or removed counts as that write's echo. */
export const OWN_WRITE_ECHO_MS = 10_000;

const SKIPPED_SCAN_NAMES = new Set(["node_modules", "dist", "build", "out", "target", "vendor", "coverage", "__pycache__"]);

export interface SyncEngineDeps {
  fs: Pick<DocsFs, "readDir" | "readTextFile" | "writeTextFile" | "exists" | "mkdir" | "remove" | "grantAccess">;
  dialogs: { pickDirectory(options?: { title?: string }): Promise<string | null> };
  watcher?: { watch(path: string, callback: (event: { paths: string[] }) => void): StopWatch | Promise<StopWatch> };
  docs: Pick<DocsService, "saveDoc" | "trashDoc" | "deleteFolder" | "keepVersion">;
  newId?: () => string;
}

export interface FolderSyncEngine {
  chooseFolder(): Promise<string | null>;
  findDocFolders(root: string): Promise<DocFolderCandidate[]>;
  importFolder(workspacePath: string, docRoot: string, folder: ConnectedFolder): Promise<number>;
  getSyncStatus(workspacePath: string, docRoot: string, folder: ConnectedFolder): Promise<SyncPlan>;
  syncBack(
    workspacePath: string,
    docRoot: string,
    folder: ConnectedFolder,
    options?: { noDelete?: boolean; force?: boolean },
  ): Promise<SyncResult>;
  syncFileBack(workspacePath: string, docRoot: string, folder: ConnectedFolder, relpath: string): Promise<FileSyncResult>;
  pullNew(workspacePath: string, docRoot: string, folder: ConnectedFolder): Promise<number>;
  watchSource(
    workspacePath: string,
    docRoot: string,
    folder: ConnectedFolder,
    onPulled: (count: number) => void,
  ): Promise<() => void>;
  reimport(workspacePath: string, docRoot: string, folder: ConnectedFolder, options?: { force?: boolean }): Promise<number>;
  /** What a re-import would do, in counts, for its confirm. */
  reimportPlan(workspacePath: string, docRoot: string, folder: ConnectedFolder): Promise<ReimportCounts>;
  removeImport(workspacePath: string, docRoot: string, folder: ConnectedFolder): Promise<void>;
  migrateProjectLink(workspacePath: string, product: Product): Promise<Product | null>;
}

export interface SyncResult {
  written: number;
  deleted: number;
  /** Folder files whose own version was not in the history: kept there before they were overwritten. */
  kept: number;
}

export interface FileSyncResult {
  written: boolean;
  /** The folder's version was not in the document's history and was kept there first. */
  kept: boolean;
}

export interface ReimportCounts {
  /** Workspace copies the folder lacks: they go to the basket. */
  toBasket: number;
  /** Copies whose text differs from the folder's: the folder's version replaces them. */
  replaced: number;
  /** Folder files with no copy yet. */
  added: number;
}

function trimTrailing(path: string): string {
  return path.replace(/[/\\]+$/, "");
}

function parentOf(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return cut <= 0 ? path : path.slice(0, cut);
}

function baseNameOf(path: string): string {
  const segments = trimTrailing(path).replace(/\\/g, "/").split("/");
  return segments[segments.length - 1] ?? "";
}

const isProject = (folder: ConnectedFolder) => folderRole(folder) === "project";

export function createFolderSyncEngine(deps: SyncEngineDeps): FolderSyncEngine {
  const { fs, docs } = deps;
  const newId = deps.newId ?? (() => crypto.randomUUID());
  /** Folder files this engine wrote or removed, with when: their reports are its own echo. */
  const ownWrites = new Map<string, number>();
  const slashed = (path: string) => trimTrailing(path.replace(/\\/g, "/"));
  const noteOwnWrite = (path: string) => ownWrites.set(slashed(path), Date.now());
  const isOwnEcho = (path: string) => {
    const at = ownWrites.get(slashed(path));
    return at !== undefined && Date.now() - at < OWN_WRITE_ECHO_MS;
  };

  /**
   * The connected folder, checked before it is granted: an absolute path that shares nothing
   * with the workspace, so a crafted products file cannot turn a mirror onto the workspace
   * itself and delete its documents.
   */
  async function source(workspacePath: string, folder: ConnectedFolder): Promise<string> {
    const path = trimTrailing(typeof folder.sourcePath === "string" ? folder.sourcePath : "");
    if (!/^(\/|[A-Za-z]:[/\\]|\\\\)/.test(path)) {
      throw new Error(`The connected folder “${folder.name}” has no absolute path.`);
    }
    if (pathsOverlap(path, workspacePath)) {
      throw new Error(`The connected folder “${folder.name}” overlaps the workspace, so it can’t be synced.`);
    }
    if (fs.grantAccess) await fs.grantAccess(path);
    return path;
  }

  /** A folder that cannot be listed reads as empty: that is what the empty-side guard is for. */
  const listOrEmpty = (folder: string) => fs.readDir(folder).catch(() => []);

  /**
   * Markdown files below a folder in listing order. A folder that cannot be listed gives
   * nothing; a file that cannot be read fails the walk. Linked folders are not followed, so a
   * link loop cannot make the walk endless.
   */
  async function walkMarkdown(root: string): Promise<FolderFile[]> {
    const files: FolderFile[] = [];
    async function walk(folder: string, prefix: string): Promise<void> {
      for (const entry of await listOrEmpty(folder)) {
        const path = entryPath(folder, entry);
        const relpath = prefix === "" ? entry.name : `${prefix}/${entry.name}`;
        if (entry.isDirectory) {
          if (entry.name.startsWith(".") || entry.name === "node_modules" || entry.isSymlink) continue;
          await walk(path, relpath);
        } else if (isMarkdownFile(entry.name)) {
          files.push({ relpath, content: await fs.readTextFile(path) });
        }
      }
    }
    await walk(trimTrailing(root), "");
    return files;
  }

  function copyFolderPath(workspacePath: string, docRoot: string, folder: ConnectedFolder): string {
    const mount = mountPath(docRoot, folder);
    return mount === "" ? trimTrailing(workspacePath) : joinPath(workspacePath, mount);
  }

  const walkCopy = (workspacePath: string, docRoot: string, folder: ConnectedFolder) =>
    walkMarkdown(copyFolderPath(workspacePath, docRoot, folder));

  /** Through the docs service, so every written copy gets its echo suppression and a snapshot. */
  async function writeCopy(workspacePath: string, relpath: string, text: string): Promise<void> {
    const slash = relpath.lastIndexOf("/");
    if (slash > 0) await fs.mkdir(joinPath(workspacePath, relpath.slice(0, slash)), { recursive: true });
    await docs.saveDoc(workspacePath, relpath, text);
  }

  /**
   * Before a folder file is overwritten: its text, when the workspace copy's history lacks it
   * (an edit made in the folder), is kept there. True when it was; a failure to keep it stops
   * the overwrite, since the folder's edit would exist nowhere after it.
   */
  async function keepFolderVersion(workspacePath: string, copyRelpath: string, folderText: string | undefined): Promise<boolean> {
    if (folderText === undefined) return false;
    try {
      return await docs.keepVersion(workspacePath, copyRelpath, folderText);
    } catch (error) {
      throw new Error(`Couldn’t keep the connected folder’s version of ${copyRelpath} before replacing it: ${errorText(error)}`);
    }
  }

  async function writeSource(sourcePath: string, relpath: string, text: string): Promise<void> {
    const target = joinPath(sourcePath, relpath);
    await fs.mkdir(parentOf(target), { recursive: true });
    noteOwnWrite(target);
    await fs.writeTextFile(target, text);
  }

  /**
   * Copies the folder's files that the workspace lacks. With `only`, just those of them at or
   * below one of the given paths: a live pull takes what the folder reported as changed, so a
   * file the user declined to pull stays out until it changes there.
   */
  async function pullNew(workspacePath: string, docRoot: string, folder: ConnectedFolder, only?: readonly string[]): Promise<number> {
    if (isProject(folder)) return 0;
    const src = await source(workspacePath, folder);
    const folderFiles = await walkMarkdown(src);
    const have = new Set((await walkCopy(workspacePath, docRoot, folder)).map((file) => file.relpath));
    const reported = only?.map(slashed);
    const wasReported = (relpath: string) => {
      if (!reported) return true;
      const path = slashed(joinPath(src, relpath));
      return reported.some((p) => path === p || path.startsWith(p + "/"));
    };
    let pulled = 0;
    for (const file of folderFiles) {
      if (have.has(file.relpath) || !wasReported(file.relpath)) continue;
      await writeCopy(workspacePath, copyRelpath(docRoot, folder, file.relpath), file.content);
      pulled += 1;
    }
    return pulled;
  }

  async function reimportDiff(workspacePath: string, docRoot: string, folder: ConnectedFolder) {
    const folderFiles = await walkMarkdown(await source(workspacePath, folder));
    const copy = await walkCopy(workspacePath, docRoot, folder);
    const inFolder = new Set(folderFiles.map((file) => file.relpath));
    const copyText = new Map(copy.map((file) => [file.relpath, file.content]));
    const missing = copy.filter((file) => !inFolder.has(file.relpath));
    const changed = folderFiles.filter((file) => copyText.get(file.relpath) !== file.content);
    const added = changed.filter((file) => !copyText.has(file.relpath)).length;
    return { folderFiles, missing, changed, added };
  }

  return {
    async chooseFolder() {
      return deps.dialogs.pickDirectory({ title: "Choose a docs folder to connect" });
    },

    async findDocFolders(rootPath) {
      const root = trimTrailing(rootPath);
      if (fs.grantAccess) await fs.grantAccess(root);
      const byRelpath = new Map<string, DocFolderCandidate>();
      async function scan(folder: string, segments: string[]): Promise<void> {
        for (const entry of await listOrEmpty(folder)) {
          if (entry.isDirectory) {
            const name = entry.name;
            if (SKIPPED_SCAN_NAMES.has(name) || (name.startsWith(".") && name !== ".ai") || entry.isSymlink) continue;
            const below = [...segments, name];
            if (below.length <= 2) {
              const relpath = below.join("/");
              byRelpath.set(relpath, { relpath, name, depth: below.length, markdownCount: 0, score: 0, sourcePath: `${root}/${relpath}` });
            }
            await scan(entryPath(folder, entry), below);
          } else if (isMarkdownFile(entry.name) && segments.length > 0) {
            byRelpath.get(segments[0])!.markdownCount += 1;
            if (segments.length >= 2) byRelpath.get(segments.slice(0, 2).join("/"))!.markdownCount += 1;
          }
        }
      }
      await scan(root, []);
      return rankDocFolders([...byRelpath.values()]);
    },

    async importFolder(workspacePath, docRoot, folder) {
      if (isProject(folder)) return 0;
      const files = await walkMarkdown(await source(workspacePath, folder));
      for (const file of files) await writeCopy(workspacePath, copyRelpath(docRoot, folder, file.relpath), file.content);
      return files.length;
    },

    async getSyncStatus(workspacePath, docRoot, folder) {
      if (isProject(folder)) return { writes: [], deletes: [], unchanged: [] };
      const copy = await walkCopy(workspacePath, docRoot, folder);
      const folderFiles = await walkMarkdown(await source(workspacePath, folder));
      return syncDiff(copy, folderFiles);
    },

    async syncBack(workspacePath, docRoot, folder, options = {}) {
      if (isProject(folder)) return { written: 0, deleted: 0, kept: 0 };
      const copy = await walkCopy(workspacePath, docRoot, folder);
      const src = await source(workspacePath, folder);
      const folderFiles = await walkMarkdown(src);
      const plan = syncDiff(copy, folderFiles);
      if (!options.noDelete && !options.force && emptyMirrorGuard(copy.length, plan.deletes.length)) {
        throw new SyncSafetyError(plan.deletes.length);
      }
      const texts = new Map(copy.map((file) => [file.relpath, file.content]));
      const folderTexts = new Map(folderFiles.map((file) => [file.relpath, file.content]));
      let kept = 0;
      for (const relpath of plan.writes) {
        if (await keepFolderVersion(workspacePath, copyRelpath(docRoot, folder, relpath), folderTexts.get(relpath))) kept += 1;
        await writeSource(src, relpath, texts.get(relpath) ?? "");
      }
      if (options.noDelete) return { written: plan.writes.length, deleted: 0, kept };
      for (const relpath of plan.deletes) {
        const path = joinPath(src, relpath);
        noteOwnWrite(path);
        if (await fs.exists(path)) await fs.remove(path);
      }
      return { written: plan.writes.length, deleted: plan.deletes.length, kept };
    },

    async syncFileBack(workspacePath, docRoot, folder, relpath) {
      assertRelpath(relpath, "document path", { allowControl: true });
      const mount = mountPath(docRoot, folder);
      let inFolder: string;
      if (mount === "") inFolder = relpath;
      else if (relpath === mount) inFolder = "";
      else if (relpath.startsWith(mount + "/")) inFolder = relpath.slice(mount.length + 1);
      else return { written: false, kept: false };
      if (inFolder === "") return { written: false, kept: false };
      const text = await fs.readTextFile(joinPath(workspacePath, relpath));
      const src = await source(workspacePath, folder);
      const target = joinPath(src, inFolder);
      const folderText = (await fs.exists(target)) ? await fs.readTextFile(target) : undefined;
      const kept = folderText !== text && (await keepFolderVersion(workspacePath, relpath, folderText));
      await writeSource(src, inFolder, text);
      return { written: true, kept };
    },

    pullNew,

    async watchSource(workspacePath, docRoot, folder, onPulled) {
      const watcher = deps.watcher;
      if (!watcher || folderRole(folder) !== "docs") return () => undefined;
      const src = await source(workspacePath, folder);
      let stopped = false;
      let timer: ReturnType<typeof setTimeout> | null = null;
      const reported = new Set<string>();
      const stopWatch = await watcher.watch(src, (event) => {
        // The sync's own writes wake the watch too; they bring nothing new.
        for (const path of event.paths) if (!isOwnEcho(path)) reported.add(path);
        if (reported.size === 0) return;
        if (timer !== null) clearTimeout(timer);
        timer = setTimeout(() => {
          timer = null;
          if (stopped) return;
          const paths = [...reported];
          reported.clear();
          pullNew(workspacePath, docRoot, folder, paths).then(
            (count) => {
              if (!stopped && count > 0) onPulled(count);
            },
            () => undefined,
          );
        }, PULL_DELAY_MS);
      });
      return () => {
        stopped = true;
        if (timer !== null) clearTimeout(timer);
        timer = null;
        void Promise.resolve()
          .then(stopWatch)
          .catch(() => undefined);
      };
    },

    async reimport(workspacePath, docRoot, folder, options = {}) {
      if (isProject(folder)) return 0;
      const plan = await reimportDiff(workspacePath, docRoot, folder);
      if (!options.force && emptyMirrorGuard(plan.folderFiles.length, plan.missing.length)) throw new SyncSafetyError(plan.missing.length);
      for (const file of plan.missing) await docs.trashDoc(workspacePath, copyRelpath(docRoot, folder, file.relpath));
      // A copy with the folder's text already stays untouched, byte-order mark and all.
      for (const file of plan.changed) await writeCopy(workspacePath, copyRelpath(docRoot, folder, file.relpath), file.content);
      return plan.folderFiles.length;
    },

    async reimportPlan(workspacePath, docRoot, folder) {
      if (isProject(folder)) return { toBasket: 0, replaced: 0, added: 0 };
      const plan = await reimportDiff(workspacePath, docRoot, folder);
      return { toBasket: plan.missing.length, replaced: plan.changed.length - plan.added, added: plan.added };
    },

    async removeImport(workspacePath, docRoot, folder) {
      if (typeof folder.mount === "string" && folder.mount !== "") {
        const mount = mountPath(docRoot, folder);
        if (await fs.exists(joinPath(workspacePath, mount))) await docs.deleteFolder(workspacePath, mount);
        return;
      }
      if (isProject(folder) || (docRoot ?? "") === "") return;
      const files = await walkMarkdown(await source(workspacePath, folder));
      for (const file of files) {
        const relpath = copyRelpath(docRoot, folder, file.relpath);
        if (await fs.exists(joinPath(workspacePath, relpath))) await docs.trashDoc(workspacePath, relpath);
      }
    },

    async migrateProjectLink(workspacePath, product) {
      if (productFolders(product).some(isProject)) return null;
      const file = joinPath(joinPath(workspacePath, ".vantrel"), "project.json");
      if (!(await fs.exists(file))) return null;
      let link: unknown;
      try {
        link = JSON.parse(await fs.readTextFile(file));
      } catch {
        return null;
      }
      const record = typeof link === "object" && link !== null ? (link as Record<string, unknown>) : {};
      const projectPath = record.projectPath;
      if (typeof projectPath !== "string" || projectPath === "") return null;
      const name = typeof record.name === "string" && record.name !== "" ? record.name : baseNameOf(projectPath);
      const folder: ConnectedFolder = { id: newId(), sourcePath: projectPath, name, mount: "", role: "project" };
      await fs.remove(file).catch(() => undefined);
      return { ...product, folders: [...productFolders(product), folder] };
    },
  };
}
