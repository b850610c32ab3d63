// Design packs: the records of `designs.json`, where their files live, and the small rules the
// views use to pick packs and files.

export type DesignFileKind = "html" | "css" | "js" | "jsx" | "ts" | "tsx" | "svg" | "json" | "other";

/** One file of a pack; `name` is relative to the pack folder, "/"-separated, no leading "/". */
export interface DesignFile {
  id: string;
  name: string;
  type: DesignFileKind;
}

/** One imported mockup set; its files lie in `.vantrel/designs/{id}/`. */
export interface DesignPack {
  id: string;
  productId?: string;
  releaseId?: string;
  name: string;
  /** The free-text tag. */
  number?: string;
  /** In import order; only the import adds files. */
  files: DesignFile[];
  /** Pack-relative entry document; when absent the first HTML file is the entry. */
  entryFile?: string;
  notes?: string;
  createdAt: number;
  /** Set by the record's own edits; writing a file's content leaves it alone. */
  updatedAt: number;
}

/** The extensions an import keeps; every other file is left out. */
export const designImportExtensions: readonly string[] = ["html", "htm", "css", "js", "jsx", "ts", "tsx", "svg", "json"];

const KINDS = new Set<DesignFileKind>(["html", "css", "js", "jsx", "ts", "tsx", "svg", "json"]);

/** The text after the last "." of a name (the whole name without one), lower-cased. */
export function fileExtension(name: string): string {
  const dot = name.lastIndexOf(".");
  return (dot < 0 ? name : name.slice(dot + 1)).toLowerCase();
}

export function isImportableName(name: string): boolean {
  return designImportExtensions.includes(fileExtension(name));
}

export function designFileKind(name: string): DesignFileKind {
  const ext = fileExtension(name);
  if (ext === "htm") return "html";
  return KINDS.has(ext as DesignFileKind) ? (ext as DesignFileKind) : "other";
}

export function designEntryFile(pack: Pick<DesignPack, "entryFile" | "files">): string | undefined {
  if (typeof pack.entryFile === "string" && pack.entryFile !== "") return pack.entryFile;
  return pack.files.find((f) => f.type === "html")?.name;
}

export function designsOfProduct<T extends Pick<DesignPack, "productId">>(packs: readonly T[], productId: string): T[] {
  return packs.filter((p) => p.productId === productId);
}

export function designsOfRelease<T extends Pick<DesignPack, "releaseId">>(packs: readonly T[], releaseId: string): T[] {
  return packs.filter((p) => p.releaseId === releaseId);
}

export function isUnassignedDesign(pack: Pick<DesignPack, "releaseId">): boolean {
  return !pack.releaseId;
}

function trimmedBase(workspacePath: string): string {
  return workspacePath.replace(/[/\\]+$/, "");
}

export function designsFolder(workspacePath: string): string {
  return `${trimmedBase(workspacePath)}/.vantrel/designs`;
}

export function designPackFolder(workspacePath: string, packId: string): string {
  return `${designsFolder(workspacePath)}/${packId}`;
}

export function designPackFilePath(workspacePath: string, packId: string, fileName: string): string {
  return `${designPackFolder(workspacePath, packId)}/${fileName}`;
}

/** The part of a "/"-separated name before its last "/", or undefined without one. */
export function parentPath(name: string): string | undefined {
  const cut = name.lastIndexOf("/");
  return cut < 0 ? undefined : name.slice(0, cut);
}

// Below U+0020 and DEL: never part of a name we write.
const CONTROL = /[\u0000-\u001f\u007f]/;

/**
 * Why a pack-relative file name could land outside its pack folder, or null when it cannot.
 * Archive entries, imported names and the names listed in `designs.json` all pass here before
 * they are read or written. "." segments are harmless and allowed; a segment of dots and blanks
 * with two dots is refused like "..", since Windows drops trailing dots and blanks (".. " is "..").
 */
export function packFileNameProblem(name: string): string | null {
  if (name === "") return "the name is empty";
  if (/^[/\\]/.test(name)) return "the name is an absolute path";
  if (/^[A-Za-z]:/.test(name)) return "the name starts with a drive";
  if (CONTROL.test(name)) return "the name contains control characters";
  for (const segment of name.split(/[/\\]/)) {
    if (segment === "") return "the name has an empty segment";
    if (/^[.\s]*$/.test(segment) && segment.includes("..")) return 'the name leaves its folder ("..")';
  }
  return null;
}

/** Throws when a pack-relative name could leave the pack folder. */
export function assertPackFileName(name: string): void {
  const problem = packFileNameProblem(name);
  if (problem) throw new Error(`Unsafe design file name “${name}”: ${problem}.`);
}

/**
 * Pack ids name a folder that `deletePack` removes whole, so an id read from `designs.json` must
 * be one plain folder name: never empty, ".", "..", a path or a drive.
 */
export function assertPackId(packId: string): void {
  const ok =
    typeof packId === "string" && packId.trim() !== "" && !/^[.\s]*$/.test(packId) && !/[/\\:]/.test(packId) && !CONTROL.test(packId);
  if (!ok) throw new Error(`Unsafe design pack id “${String(packId)}”.`);
}

// Edits of the design page. Each gives the changed record with a new `updatedAt`, or null when
// nothing is to be saved.

/** A trimmed, non-empty, changed name; null otherwise (the field then shows the stored name). */
export function renameDesignPack(pack: DesignPack, name: string, now: number): DesignPack | null {
  const next = name.trim();
  if (next === "" || next === pack.name) return null;
  return { ...pack, name: next, updatedAt: now };
}

/** Links the pack to a release, or unlinks it (the key leaves the record) for none. */
export function relinkDesignPack(pack: DesignPack, releaseId: string | null | undefined, now: number): DesignPack {
  // Spreading the record keeps its keys where they stood in the file.
  const next: DesignPack = { ...pack, releaseId: releaseId || undefined, updatedAt: now };
  if (!releaseId) delete next.releaseId;
  return next;
}

/** The notes exactly as typed; an empty text is stored as an empty value. */
export function annotateDesignPack(pack: DesignPack, notes: string, now: number): DesignPack {
  return { ...pack, notes, updatedAt: now };
}

export function replaceDesignPack<T extends { id: string }>(packs: readonly T[], pack: T): T[] {
  return packs.map((p) => (p.id === pack.id ? pack : p));
}

export function withoutDesignPack<T extends { id: string }>(packs: readonly T[], packId: string): T[] {
  return packs.filter((p) => p.id !== packId);
}
