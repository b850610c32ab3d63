// `services.project`: the storage folders of new projects and moving one to another base.
import type { WorkspaceRef } from "../../ui/shell/workspaceNames";
import { workspaceFromPath } from "../../ui/shell/workspaceNames";
import type { DocsService } from "../service/docsService";

const PLAN_RELPATH = "plan.md";

/** The file operations storage needs; the frame's `FsAdapter` fits. */
export interface StorageFs {
  exists(path: string): Promise<boolean>;
  mkdir(path: string, options?: { recursive?: boolean }): Promise<void>;
  remove(path: string, options?: { recursive?: boolean }): Promise<void>;
  readDir(path: string): Promise<ReadonlyArray<{ name: string; isDirectory: boolean; isSymlink?: boolean }>>;
  copyFile?(src: string, dest: string): Promise<void>;
  grantAccess?(path: string, options?: { create?: boolean }): Promise<void>;
}

export interface StorageDeps {
  fs: StorageFs;
  docs: Pick<DocsService, "createDoc">;
  paths: { documentsDir(): Promise<string>; homeDir(): Promise<string> };
  /** The configured base of the storage settings, null when not set. */
  configuredBase(): string | null;
}

export interface ProjectStorage {
  defaultStorageBase(): Promise<string>;
  proposeStoragePath(base: string, name: string): string;
  createProject(options: { name: string; storagePath: string }): Promise<{ workspace: WorkspaceRef }>;
  moveStorage(from: string, toBase: string): Promise<{ workspace: WorkspaceRef; sourceRemoved: boolean }>;
}

function trimTrailing(path: string): string {
  return path.replace(/[/\\]+$/, "");
}

function baseNameOf(path: string): string {
  const segments = trimTrailing(path).replace(/\\/g, "/").split("/");
  return segments[segments.length - 1] ?? "";
}

/** A folder-safe slug of a project name; "project" when nothing usable is left. */
export function storageSlug(name: string): string {
  const slug = name
    .toLowerCase()
    .trim()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .replace(/-{2,}/g, "-");
  return slug === "" ? "project" : slug;
}

export function proposeStoragePath(base: string, name: string): string {
  const folder = trimTrailing(base);
  const slug = storageSlug(name);
  return folder === "" ? slug : `${folder}/${slug}`;
}

/** The seed document of a new storage folder. */
export function planDocText(name: string): string {
  const heading = name.trim() === "" ? "Plan" : name.trim();
  return [
    "---",
    "title: Plan",
    "type: plans",
    "status: draft",
    "tags: []",
    "---",
    "",
    `# ${heading}`,
    "",
    "Capture context here, then **Sync all** to copy it into your documentation folder.",
  ]
    .map((line) => line + "\n")
    .join("");
}

export function createProjectStorage(deps: StorageDeps): ProjectStorage {
  const { fs } = deps;
  // A storage folder that does not exist yet lies outside the file scope, so the grant makes it.
  const grant = async (path: string) => {
    if (fs.grantAccess) await fs.grantAccess(path, { create: true });
  };

  async function firstFolder(get: () => Promise<string>): Promise<string | null> {
    try {
      const folder = trimTrailing(await get());
      return folder === "" ? null : folder;
    } catch {
      return null;
    }
  }

  /**
   * Copies a tree entry by entry, dot folders included. A linked folder is not descended
   * into, since a link back up the tree would make the copy endless.
   */
  async function copyFolderTree(copy: (src: string, dest: string) => Promise<void>, from: string, to: string): Promise<void> {
    await fs.mkdir(to, { recursive: true });
    for (const entry of await fs.readDir(from)) {
      const src = `${from}/${entry.name}`;
      const dest = `${to}/${entry.name}`;
      if (entry.isDirectory && entry.isSymlink) {
        throw new Error(`Can’t move a linked folder (${src}); replace it by a plain folder first.`);
      }
      if (entry.isDirectory) await copyFolderTree(copy, src, dest);
      else await copy(src, dest);
    }
  }

  return {
    async defaultStorageBase() {
      const configured = trimTrailing((deps.configuredBase() ?? "").trim());
      if (configured !== "") return configured;
      const documents = await firstFolder(() => deps.paths.documentsDir());
      if (documents) return `${documents}/.vantrel`;
      const home = await firstFolder(() => deps.paths.homeDir());
      return home ? `${home}/.vantrel` : "";
    },

    proposeStoragePath,

    async createProject({ name, storagePath }) {
      const folder = trimTrailing(storagePath);
      if (folder === "") throw new Error("Choose a folder for the project.");
      await grant(folder);
      await fs.mkdir(folder, { recursive: true });
      try {
        if (!(await fs.exists(`${folder}/${PLAN_RELPATH}`))) {
          await deps.docs.createDoc(folder, PLAN_RELPATH, planDocText(name.trim()));
        }
      } catch {
        // The project opens without its seed document.
      }
      return { workspace: workspaceFromPath(folder) };
    },

    async moveStorage(fromPath, toBase) {
      const from = trimTrailing(fromPath);
      const base = trimTrailing(toBase);
      const name = baseNameOf(from);
      const target = `${base}/${name}`;
      const key = (path: string) => path.replace(/\\/g, "/");
      if (key(target) === key(from)) throw new Error("That’s the current storage location — nothing to move.");
      if (key(target + "/").startsWith(key(from + "/"))) throw new Error("Choose a folder outside the current storage folder.");
      const copy = fs.copyFile?.bind(fs);
      if (!copy) throw new Error("Moving files isn’t supported in this environment.");
      await grant(base);
      await grant(target);
      if (await fs.exists(target)) {
        const entries = await fs.readDir(target).catch(() => []);
        if (entries.length > 0) throw new Error(`A folder named “${name}” already exists there.`);
      }
      await copyFolderTree(copy, from, target);
      let sourceRemoved = true;
      try {
        await fs.remove(from, { recursive: true });
      } catch {
        sourceRemoved = false;
      }
      return { workspace: workspaceFromPath(target), sourceRemoved };
    },
  };
}
