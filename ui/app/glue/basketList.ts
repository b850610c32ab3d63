// The docs service writes the basket list `.vantrel/trash.json` itself, and would make that write
// safe through a rename, which the shell's file-system plugin does not offer. This port gives the
// list the same safety as the other `.vantrel` JSON files: a complete `.tmp` copy is written
// before the file and removed after it, and a read that finds the file cut short takes the copy.
import type { DocsFs } from "../../../documents";
import { TMP_SUFFIX } from "../../stores/files";

const BASKET_LIST = /[/\\]\.vantrel[/\\]trash\.json$/;

function isJsonArray(text: string): boolean {
  try {
    return Array.isArray(JSON.parse(text));
  } catch {
    return false;
  }
}

/** The docs service's file port with the basket list written through a `.tmp` copy. */
export function withSafeBasketList(fs: DocsFs, now: () => number = Date.now): DocsFs {
  const isList = (path: string) => BASKET_LIST.test(path);

  /** The text of a complete copy left by an interrupted write, or null. */
  async function completeCopy(path: string): Promise<string | null> {
    const tmp = path + TMP_SUFFIX;
    try {
      if (!(await fs.exists(tmp))) return null;
      const text = await fs.readTextFile(tmp);
      return isJsonArray(text) ? text : null;
    } catch {
      return null;
    }
  }

  const safe: DocsFs = {
    readDir: (path) => fs.readDir(path),
    mkdir: (path, options) => fs.mkdir(path, options),
    remove: (path, options) => fs.remove(path, options),
    async exists(path) {
      if (await fs.exists(path)) return true;
      return isList(path) && (await completeCopy(path)) !== null;
    },
    async readTextFile(path, options) {
      if (!isList(path)) return fs.readTextFile(path, options);
      let text: string | null = null;
      let failure: unknown = null;
      try {
        text = await fs.readTextFile(path);
        if (isJsonArray(text)) return text;
      } catch (error) {
        failure = error;
      }
      const copy = await completeCopy(path);
      if (copy === null) {
        if (text !== null) return text;
        throw failure;
      }
      // The broken file may be a hand edit newer than the copy: it is kept beside the list.
      if (text !== null) await fs.writeTextFile(`${path}.corrupt-${now()}`, text);
      return copy;
    },
    async writeTextFile(path, text) {
      if (!isList(path)) return fs.writeTextFile(path, text);
      const tmp = path + TMP_SUFFIX;
      await fs.writeTextFile(tmp, text);
      await fs.writeTextFile(path, text);
      try {
        await fs.remove(tmp);
      } catch {
        // A stale copy is harmless: the list itself is complete and wins on the next read.
      }
    },
  };
  if (fs.grantAccess) safe.grantAccess = (path) => fs.grantAccess!(path);
  // Documents move and come back from the basket as bytes.
  if (fs.copyFile) safe.copyFile = (src, dest) => fs.copyFile!(src, dest);
  if (fs.readBinaryFile) safe.readBinaryFile = (path) => fs.readBinaryFile!(path);
  if (fs.readTree) safe.readTree = (path, skip) => fs.readTree!(path, skip);
  // Only documents are read back this way, never a basket's list.
  if (fs.readTextFilesNow) safe.readTextFilesNow = (paths) => fs.readTextFilesNow!(paths);
  const readMany = fs.readTextFiles?.bind(fs);
  if (readMany) {
    safe.readTextFiles = (paths, options) =>
      paths.some(isList)
        ? Promise.all(paths.map((path) => safe.readTextFile(path, options).catch((e: unknown) => (e instanceof Error ? e : new Error(String(e))))))
        : readMany(paths, options);
  }
  return safe;
}
