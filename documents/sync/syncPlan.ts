// The pure side of connected-folder sync: where a folder's copy lives in the workspace, what a
// sync would change, which folders look like documentation, and which folder a document came from.
import { validateRelativePath } from "../../ui/shell/paths";
import {
  folderRole,
  productFolders,
  type ConnectedFolder,
  type FolderRole,
  type Product,
} from "./connectedFolders";
import { folderOf } from "../model/paths";
import { contentHash } from "../service/contentHash";

/** A markdown file of a walked folder; the relpath is relative to that folder, "/"-separated. */
export interface FolderFile {
  relpath: string;
  content: string;
}

export interface SyncPlan {
  /** Copy files the connected folder lacks or holds with another text. */
  writes: string[];
  /** Folder files the copy lacks. */
  deletes: string[];
  unchanged: string[];
}

export function planInSync(plan: SyncPlan): boolean {
  return plan.writes.length === 0 && plan.deletes.length === 0;
}

/** A refused operation that would have deleted or trashed everything on one side. */
export class SyncSafetyError extends Error {
  readonly wouldDelete: number;
  constructor(wouldDelete: number) {
    super(
      `Refusing to delete ${wouldDelete} file${wouldDelete === 1 ? "" : "s"}: the folder being mirrored from is empty, which usually means it could not be read. Force to override.`,
    );
    this.name = "SyncSafetyError";
    this.wouldDelete = wouldDelete;
  }
}

export function isSyncSafetyError(error: unknown): error is SyncSafetyError {
  return error instanceof Error && error.name === "SyncSafetyError";
}

/** A listing that failed reads as empty, so deleting everything from an empty side is refused. */
export function emptyMirrorGuard(sourceFileCount: number, deletions: number): boolean {
  return sourceFileCount === 0 && deletions > 0;
}

export function syncDiff(copy: readonly FolderFile[], folder: readonly FolderFile[]): SyncPlan {
  const hashes = new Map(folder.map((file) => [file.relpath, contentHash(file.content)]));
  const plan: SyncPlan = { writes: [], deletes: [], unchanged: [] };
  for (const file of copy) {
    const hash = hashes.get(file.relpath);
    (hash === contentHash(file.content) ? plan.unchanged : plan.writes).push(file.relpath);
  }
  const inCopy = new Set(copy.map((file) => file.relpath));
  for (const file of folder) if (!inCopy.has(file.relpath)) plan.deletes.push(file.relpath);
  return plan;
}

/**
 * docRoot and mount joined; empty is the workspace root. Both come from the products file, so
 * they are checked before any path is built from them.
 */
export function mountPath(docRoot: string, folder: Pick<ConnectedFolder, "mount">): string {
  const joined = [docRoot, folder.mount ?? ""].filter((part) => typeof part === "string" && part !== "").join("/");
  if (joined === "") return "";
  const check = validateRelativePath(joined);
  if (!check.ok) throw new Error(`The connected folder’s place in the workspace “${joined}” is not usable: ${check.error}`);
  return joined.replace(/\\/g, "/").replace(/\/+$/, "");
}

export function copyRelpath(docRoot: string, folder: Pick<ConnectedFolder, "mount">, fileRelpath: string): string {
  const mount = mountPath(docRoot, folder);
  return mount === "" ? fileRelpath : `${mount}/${fileRelpath}`;
}

/** The part of a relpath below the mount path: null when outside, "" when equal. */
function belowMount(mount: string, relpath: string): string | null {
  if (mount === "") return relpath;
  if (relpath === mount) return "";
  return relpath.startsWith(mount + "/") ? relpath.slice(mount.length + 1) : null;
}

// ---- Documentation folder candidates ---------------------------------------------------------

// A type alias, not an interface, so that lists of candidates also pass where plain JSON records are taken.
export type DocFolderCandidate = {
  relpath: string;
  name: string;
  depth: number;
  markdownCount: number;
  score: number;
  sourcePath: string;
};

const TOP_NAMES = new Set(["docs", "documentation", "doc"]);
const GOOD_NAMES = new Set([
  ".ai",
  "ai-docs",
  "aidocs",
  "context",
  "wiki",
  "notes",
  "adr",
  "adrs",
  "specs",
  "spec",
  "rfc",
  "rfcs",
  "handbook",
  "guides",
]);

export function folderNameScore(name: string): number {
  const lower = name.toLowerCase();
  if (TOP_NAMES.has(lower)) return 120;
  if (GOOD_NAMES.has(lower)) return 70;
  return lower.includes("doc") ? 50 : 0;
}

/** Scores the candidates and keeps those with markdown or a telling name, best first. */
export function rankDocFolders(candidates: readonly DocFolderCandidate[]): DocFolderCandidate[] {
  return candidates
    .map((c) => ({ ...c, score: folderNameScore(c.name) + 3 * Math.min(c.markdownCount, 30) - 20 * (c.depth - 1) }))
    .filter((c) => c.markdownCount > 0 || folderNameScore(c.name) > 0)
    .sort((a, b) => b.score - a.score || b.markdownCount - a.markdownCount || a.relpath.localeCompare(b.relpath));
}

// ---- Where a document came from --------------------------------------------------------------

export type DocOrigin =
  | { kind: "connected"; folderName: string; role: FolderRole; productId: string; dir: string }
  | { kind: "local"; dir: string };

export interface DocSyncTarget {
  productId: string;
  docRoot: string;
  folder: ConnectedFolder;
  fileRel: string;
}


/** Every folder with its mount path; a folder whose mount is not usable matches nothing. */
function mountedFolders(products: readonly Product[]): { product: Product; folder: ConnectedFolder; mount: string }[] {
  const out: { product: Product; folder: ConnectedFolder; mount: string }[] = [];
  for (const product of products) {
    for (const folder of productFolders(product)) {
      try {
        out.push({ product, folder, mount: mountPath(product.docRoot ?? "", folder) });
      } catch {
        // Skipped: its copy cannot lie anywhere inside the workspace.
      }
    }
  }
  return out;
}

export function docOrigin(relpath: string, products: readonly Product[]): DocOrigin {
  const dir = folderOf(relpath);
  let best: { product: Product; folder: ConnectedFolder; mount: string } | null = null;
  for (const entry of mountedFolders(products)) {
    if (folderRole(entry.folder) === "project" || belowMount(entry.mount, relpath) === null) continue;
    if (!best || entry.mount.length > best.mount.length) best = entry;
  }
  if (!best) return { kind: "local", dir };
  return { kind: "connected", folderName: best.folder.name, role: folderRole(best.folder), productId: best.product.id, dir };
}

export function docSyncTargets(relpath: string, products: readonly Product[]): DocSyncTarget[] {
  const targets: DocSyncTarget[] = [];
  for (const { product, folder, mount } of mountedFolders(products)) {
    if (folderRole(folder) !== "docs") continue;
    const fileRel = belowMount(mount, relpath);
    if (fileRel !== null) targets.push({ productId: product.id, docRoot: product.docRoot ?? "", folder, fileRel });
  }
  return targets;
}
