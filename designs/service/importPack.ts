// Importing a pack's files from a folder or a zip archive into its folder in the workspace.
import { unzipSync } from "fflate";
import {
  designFileKind,
  designPackFilePath,
  designPackFolder,
  isImportableName,
  packFileNameProblem,
  parentPath,
  type DesignFile,
} from "../model/records";
import type { DesignFilePorts } from "./ports";

/** The most an archive may expand to, all entries together, by the sizes its directory declares. */
export const MAX_ZIP_EXPANDED_BYTES = 256 * 1024 * 1024;
/** The most entries an archive may hold. */
export const MAX_ZIP_ENTRIES = 10_000;

const MIB = 1024 * 1024;

export interface ImportNotices {
  /** Importable files that were links and were left out. */
  linksLeftOut?(count: number): void;
}

/**
 * Makes the pack folder and runs the import into it; when the import fails, what it made goes
 * again (the folder, when it was not there before), so no empty pack is left behind.
 */
async function intoNewPackFolder<T>(fs: DesignFilePorts, workspacePath: string, packId: string, run: () => Promise<T>): Promise<T> {
  const folder = designPackFolder(workspacePath, packId);
  const existed = await fs.exists(folder);
  await fs.mkdir(folder, { recursive: true });
  try {
    return await run();
  } catch (error) {
    if (!existed) await fs.remove(folder, { recursive: true }).catch(() => undefined);
    throw error;
  }
}

async function makeParent(fs: DesignFilePorts, workspacePath: string, packId: string, name: string): Promise<void> {
  const parent = parentPath(name);
  if (parent !== undefined) await fs.mkdir(designPackFilePath(workspacePath, packId, parent), { recursive: true });
}

/**
 * Copies every file with an importable extension below the source folder, at any depth and
 * byte for byte, keeping its relative path. Links are not followed, to folders or to files: a
 * link cycle would never end, and a link could pull in files from anywhere (the copy outside the
 * granted folder is refused). The importable links left out are counted for `linksLeftOut`.
 * Names that could leave the pack folder are left out. A failed import removes the pack folder
 * it made.
 */
export async function importFolder(
  fs: DesignFilePorts,
  newId: () => string,
  workspacePath: string,
  packId: string,
  sourceFolder: string,
  notices: ImportNotices = {},
): Promise<DesignFile[]> {
  const copyFile = fs.copyFile?.bind(fs);
  if (!copyFile) throw new Error("Filesystem copy is unavailable in this environment");
  return intoNewPackFolder(fs, workspacePath, packId, async () => {
    await fs.grantAccess?.(sourceFolder);
    const base = sourceFolder.replace(/[/\\]+$/, "");
    const result: DesignFile[] = [];
    let links = 0;

    const walk = async (folder: string): Promise<void> => {
      for (const entry of await fs.readDir(folder)) {
        if (entry.isDirectory) {
          if (!entry.isSymlink) await walk(entry.path);
          continue;
        }
        if (!isImportableName(entry.name)) continue;
        if (entry.isSymlink) {
          links += 1;
          continue;
        }
        const name = entry.path.startsWith(base)
          ? entry.path.slice(base.length).replace(/^[/\\]+/, "").replace(/\\/g, "/")
          : entry.name;
        if (packFileNameProblem(name)) continue;
        await makeParent(fs, workspacePath, packId, name);
        await copyFile(entry.path, designPackFilePath(workspacePath, packId, name));
        result.push({ id: newId(), name, type: designFileKind(name) });
      }
    };
    await walk(base);
    if (links > 0) notices.linksLeftOut?.(links);
    return result;
  });
}

/**
 * Unpacks every entry of an archive into memory, refusing archives whose directory declares more
 * than the limits. The reader never writes past an entry's declared size, so the declared sizes
 * bound what is held. Gives the entries by name and the names in directory order.
 */
export function unzipWithLimits(bytes: Uint8Array): { order: string[]; entries: Record<string, Uint8Array> } {
  const order: string[] = [];
  let expanded = 0;
  const entries = unzipSync(bytes, {
    filter(file) {
      order.push(file.name);
      expanded += file.originalSize;
      if (order.length > MAX_ZIP_ENTRIES) {
        throw new Error(`The zip archive holds more than ${MAX_ZIP_ENTRIES.toLocaleString("en-US")} entries; it was not imported.`);
      }
      if (expanded > MAX_ZIP_EXPANDED_BYTES) {
        throw new Error(`The zip archive expands to more than ${MAX_ZIP_EXPANDED_BYTES / MIB} MiB; it was not imported.`);
      }
      return true;
    },
  });
  return { order, entries };
}

/**
 * The pack-relative name an archive entry is stored under, or null when it is skipped: folder
 * entries, names that could leave the pack folder, and extensions the import does not keep.
 */
export function zipEntryPackName(entryName: string): string | null {
  if (entryName.endsWith("/")) return null;
  const name = entryName.replace(/\\/g, "/");
  if (packFileNameProblem(name)) return null;
  const last = name.slice(name.lastIndexOf("/") + 1);
  return isImportableName(last) ? name : null;
}

/**
 * Writes the kept entries of a zip archive into the pack folder as UTF-8 text without a
 * byte-order mark. Every entry is unpacked before any is filtered, so an entry the reader cannot
 * unpack fails the whole import. Two entries that land on one name give one file, written last.
 */
export async function importZip(
  fs: DesignFilePorts,
  newId: () => string,
  workspacePath: string,
  packId: string,
  archivePath: string,
): Promise<DesignFile[]> {
  const readBinaryFile = fs.readBinaryFile?.bind(fs);
  if (!readBinaryFile) throw new Error("Binary file reading is not available in this environment");
  return intoNewPackFolder(fs, workspacePath, packId, async () => {
    const { order, entries } = unzipWithLimits(await readBinaryFile(archivePath));
    const decoder = new TextDecoder("utf-8");
    const result: DesignFile[] = [];
    const kept = new Set<string>();
    for (const entryName of new Set(order)) {
      const name = zipEntryPackName(entryName);
      if (name === null) continue;
      const text = decoder.decode(entries[entryName]);
      await makeParent(fs, workspacePath, packId, name);
      await fs.writeTextFile(designPackFilePath(workspacePath, packId, name), text);
      if (kept.has(name)) continue;
      kept.add(name);
      result.push({ id: newId(), name, type: designFileKind(name) });
    }
    return result;
  });
}
