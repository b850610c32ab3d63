import { joinPath } from "../model/paths";
import { errorText } from "./errorText";
import type { DocsDirEntry, DocsFs, DocsTreeEntry } from "./ports";

/** Folders that are never walked or watched; the walk also skips every dot folder. */
export const SKIPPED_FOLDER_NAMES: readonly string[] = [".vantrel", ".git", "node_modules"];

export function entryPath(folder: string, entry: DocsDirEntry): string {
  return entry.path ?? joinPath(folder, entry.name);
}

export interface WalkVisitor {
  /** A folder that the walk enters, before its entries. */
  folder?(path: string): void;
  /** A file of the walked folders (a linked file included). */
  file?(path: string, entry: DocsDirEntry): Promise<void>;
}

type Listing = { entries: DocsDirEntry[] } | { error: unknown };

/**
 * Depth-first walk in the file system's own order, skipping the never-walked
 * folders and dot folders. Linked folders are not followed, so link loops
 * cannot stall it. The root must be listable; a sub-folder that is not is
 * reported through `warn` and skipped. A file system that reads trees lists the
 * whole of it in one call: at the open of a workspace each round trip waits for
 * the page's drawing in between. Otherwise each folder's sub-folders are asked
 * for as soon as its own listing is in, so the host lists them side by side
 * while the visits keep the walk's order.
 */
export async function walkWorkspace(
  fs: DocsFs,
  root: string,
  visitor: WalkVisitor,
  warn: (message: string) => void,
): Promise<void> {
  const walked = (entry: DocsDirEntry) =>
    entry.isDirectory && !entry.isSymlink && !SKIPPED_FOLDER_NAMES.includes(entry.name) && !entry.name.startsWith(".");
  type Tree = { listing: Listing; below: Map<string, Promise<Tree>> };
  // A tree read in one call, where the file system has it, stands in for a listing per folder.
  const fromTree = (folder: string, entries: readonly DocsTreeEntry[]): Tree => {
    const below = new Map<string, Promise<Tree>>();
    for (const entry of entries) {
      if (!walked(entry)) continue;
      const path = entryPath(folder, entry);
      const tree: Tree = entry.entries ? fromTree(path, entry.entries) : { listing: { error: entry.error ?? "not listed" }, below: new Map() };
      below.set(path, Promise.resolve(tree));
    }
    return { listing: { entries: entries as DocsDirEntry[] }, below };
  };
  // Never rejects, so a listing nobody waits for any more (the root failed) cannot go unhandled.
  const list = (folder: string): Promise<Tree> =>
    fs.readTree
      ? fs.readTree(folder, { names: SKIPPED_FOLDER_NAMES, hidden: true }).then(
          (entries) => fromTree(folder, entries),
          (error: unknown) => ({ listing: { error }, below: new Map() }),
        )
      : listEach(folder);
  const listEach = (folder: string): Promise<Tree> =>
    fs.readDir(folder).then(
      (entries) => {
        const below = new Map<string, Promise<Tree>>();
        for (const entry of entries) if (walked(entry)) below.set(entryPath(folder, entry), listEach(entryPath(folder, entry)));
        return { listing: { entries }, below };
      },
      (error: unknown) => ({ listing: { error }, below: new Map() }),
    );
  async function walk(folder: string, tree: Tree, isRoot: boolean): Promise<void> {
    const { listing } = tree;
    if ("error" in listing) {
      if (isRoot) throw listing.error;
      warn(`Skipped unreadable folder ${folder}: ${errorText(listing.error)}`);
      return;
    }
    for (const entry of listing.entries) {
      const path = entryPath(folder, entry);
      if (entry.isDirectory) {
        if (SKIPPED_FOLDER_NAMES.includes(entry.name) || entry.name.startsWith(".")) continue;
        if (entry.isSymlink) {
          warn(`Skipped linked folder ${path}`);
          continue;
        }
        visitor.folder?.(path);
        await walk(path, await tree.below.get(path)!, false);
      } else {
        await visitor.file?.(path, entry);
      }
    }
  }
  await walk(root, await list(root), true);
}

/** Something below a folder that is not a plain file the caller accounted for. */
export interface TreeItem {
  path: string;
  name: string;
  kind: "file" | "link" | "unreadable";
}

/**
 * Everything below a folder, dot folders included, without following links:
 * what a removal of the folder would take with it.
 */
export async function scanTree(fs: DocsFs, folder: string): Promise<TreeItem[]> {
  const items: TreeItem[] = [];
  async function scan(path: string): Promise<void> {
    let entries: DocsDirEntry[];
    try {
      entries = await fs.readDir(path);
    } catch {
      items.push({ path, name: path.slice(path.lastIndexOf("/") + 1), kind: "unreadable" });
      return;
    }
    for (const entry of entries) {
      const child = entryPath(path, entry);
      if (entry.isSymlink) items.push({ path: child, name: entry.name, kind: "link" });
      else if (entry.isDirectory) await scan(child);
      else items.push({ path: child, name: entry.name, kind: "file" });
    }
  }
  await scan(folder);
  return items;
}

/**
 * Removes a folder tree that holds no files any more, one empty folder at a time
 * (never recursively), so a file that appeared meanwhile stops it. True when the
 * folder is gone.
 */
export async function pruneEmptyTree(fs: DocsFs, folder: string): Promise<boolean> {
  let entries: DocsDirEntry[];
  try {
    entries = await fs.readDir(folder);
  } catch {
    return false;
  }
  let empty = true;
  for (const entry of entries) {
    if (entry.isDirectory && !entry.isSymlink) {
      if (!(await pruneEmptyTree(fs, entryPath(folder, entry)))) empty = false;
    } else {
      empty = false;
    }
  }
  if (!empty) return false;
  try {
    await fs.remove(folder);
    return true;
  } catch {
    return false;
  }
}
