// The basket's files in `.vantrel`: `trash.json` (a bare array, newest first)
// and `trash/<id>.md` holding each deleted document's text.
import { isMarkdownFile } from "../model/doc";
import { joinPath, relpathProblem } from "../model/paths";
import type { TrashEntry } from "../history/records";
import { errorText } from "./errorText";
import type { DocsFs } from "./ports";
import { SKIPPED_FOLDER_NAMES } from "./walk";
import { makeVantrelFolder } from "../../ui/stores/files";

const TRASH_ID = /^[0-9a-z]+-[0-9a-z]+$/;

export function vantrelFolder(workspacePath: string): string {
  return joinPath(workspacePath, ".vantrel");
}

export function trashListPath(workspacePath: string): string {
  return joinPath(vantrelFolder(workspacePath), "trash.json");
}

export function trashFolderPath(workspacePath: string): string {
  return joinPath(vantrelFolder(workspacePath), "trash");
}

/** The copy of an entry; only for ids of the trash id form, so an id can never name another file. */
export function trashCopyPath(workspacePath: string, id: string): string {
  if (!isTrashId(id)) throw new Error("That basket entry has an invalid id.");
  return joinPath(trashFolderPath(workspacePath), `${id}.md`);
}

export function isTrashId(id: string): boolean {
  return TRASH_ID.test(id);
}

export function isTrashEntry(value: unknown): value is TrashEntry {
  if (typeof value !== "object" || value === null) return false;
  const entry = value as Record<string, unknown>;
  return (
    typeof entry.id === "string" &&
    typeof entry.relpath === "string" &&
    typeof entry.name === "string" &&
    typeof entry.deletedAt === "number"
  );
}

/**
 * Why an entry may not be restored, or null: `trash.json` is a file anyone can
 * edit, so its relpath must be a plain markdown path inside the workspace that
 * no walk skips, and its id must be of the trash id form.
 */
export function basketEntryProblem(entry: TrashEntry): string | null {
  if (!isTrashId(entry.id)) return "its id is not valid";
  const problem = relpathProblem(entry.relpath);
  if (problem) return problem.replace(/^The path/, "its path").replace(/\.$/, "");
  if (!isMarkdownFile(entry.relpath)) return "its path is not a markdown document";
  if (entry.relpath.split("/").some((segment) => SKIPPED_FOLDER_NAMES.includes(segment))) {
    return "its path lies in a folder that holds no documents";
  }
  return null;
}

/**
 * A temporary file in the target's folder, named as the host names its own: short and of
 * fixed length whatever the target is called, and found by one pattern if a write is cut short.
 */
function temporaryBeside(path: string): string {
  const hex = Array.from(crypto.getRandomValues(new Uint8Array(8)), (byte) => byte.toString(16).padStart(2, "0")).join("");
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  return `${path.slice(0, cut + 1)}.vt-${hex}.tmp`;
}

/**
 * Writes through a temporary file and a rename when the port can rename, so a
 * failed write never leaves half a list behind.
 */
export async function writeFileAtomically(fs: DocsFs, path: string, text: string): Promise<void> {
  if (!fs.rename) {
    await fs.writeTextFile(path, text);
    return;
  }
  const temporary = temporaryBeside(path);
  await fs.writeTextFile(temporary, text);
  try {
    await fs.rename(temporary, path);
  } catch (error) {
    await fs.remove(temporary).catch(() => undefined);
    throw error;
  }
}

async function keepAside(fs: DocsFs, path: string, text: string): Promise<string> {
  const aside = `${path}.corrupt-${Date.now()}`;
  if (fs.rename) {
    await fs.rename(path, aside);
  } else {
    await fs.writeTextFile(aside, text);
    await fs.remove(path);
  }
  return aside;
}

/**
 * The raw items of `trash.json`; a missing file is an empty list. A file that is
 * not a JSON array is moved aside as `trash.json.corrupt-<ms>` (and reported
 * through `warn`) so that the next write starts a new list without destroying
 * it. A file that cannot be read at all fails: it must not be overwritten.
 */
export async function readTrashItems(
  fs: DocsFs,
  workspacePath: string,
  warn: (message: string) => void,
): Promise<unknown[]> {
  const path = trashListPath(workspacePath);
  if (!(await fs.exists(path))) return [];
  let text: string;
  try {
    text = await fs.readTextFile(path);
  } catch (error) {
    throw new Error(`The basket list can't be read (${errorText(error)}); it was left as it is.`);
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    parsed = undefined;
  }
  if (Array.isArray(parsed)) return parsed;
  const aside = await keepAside(fs, path, text);
  warn(`The basket list was not valid and was kept as ${aside}`);
  return [];
}

export async function writeTrashItems(fs: DocsFs, workspacePath: string, items: readonly unknown[]): Promise<void> {
  if (!(await makeVantrelFolder(fs, workspacePath))) throw new Error(`The workspace folder ${workspacePath} is gone (moved or removed).`);
  await writeFileAtomically(fs, trashListPath(workspacePath), JSON.stringify(items, null, 2));
}
