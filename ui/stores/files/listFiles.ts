// The list files of `.vantrel`: {"<key>": [...]} envelopes read whole and written whole.
import { joinPath, vantrelFolder } from "../../shell/paths";
import { errorText } from "../../shell/errorText";
import type { JsonFiles } from "./jsonFile";

export interface ListStore<T = unknown> {
  /** The list of the file; missing or unreadable files read as empty. */
  load(workspacePath: string): Promise<T[]>;
  /** Creates `.vantrel` and writes {key: items} whole. */
  saveAll(workspacePath: string, items: readonly T[]): Promise<void>;
}

export function listFilePath(workspacePath: string, fileName: string): string {
  return joinPath(vantrelFolder(workspacePath), fileName);
}

/** Reads the envelope member as a list; an unreadable file reads as empty. */
export async function readList<T>(files: JsonFiles, path: string, key: string): Promise<T[]> {
  const result = await files.read(path, (value) => hasList(value, key));
  return result.kind === "ok" ? ((result.value as Record<string, unknown>)[key] as T[]) : [];
}

function hasList(value: unknown, key: string): boolean {
  return typeof value === "object" && value !== null && Array.isArray((value as Record<string, unknown>)[key]);
}

/**
 * A list file store. A load whose existence test failed leaves the file unknown, so the next
 * save is refused rather than replacing what the file may hold; a later good load lifts that.
 */
export function createListFileStore<T = unknown>(files: JsonFiles, fileName: string, key = "items"): ListStore<T> {
  const failed = new Map<string, string>();
  return {
    async load(workspacePath) {
      const path = listFilePath(workspacePath, fileName);
      try {
        const items = await files.serial(path, () => readList<T>(files, path, key));
        failed.delete(path);
        return items;
      } catch (err) {
        failed.set(path, errorText(err));
        throw err;
      }
    },
    saveAll(workspacePath, items) {
      const path = listFilePath(workspacePath, fileName);
      return files.serial(path, async () => {
        const why = failed.get(path);
        if (why !== undefined) {
          throw new Error(`${fileName} was not saved: it could not be loaded (${why}), and saving would replace it.`);
        }
        await files.fs.mkdir(vantrelFolder(workspacePath), { recursive: true });
        await files.write(path, { [key]: items });
      });
    },
  };
}

/** `bundles.json` under the member names the composer uses. */
export interface BundleStore<T = unknown> {
  list(workspacePath: string): Promise<T[]>;
  saveAll(workspacePath: string, bundles: readonly T[]): Promise<void>;
}

export function createBundleStore<T = unknown>(files: JsonFiles): BundleStore<T> {
  const store = createListFileStore<T>(files, "bundles.json", "bundles");
  return { list: store.load, saveAll: store.saveAll };
}

export const createPromptsFileStore = <T = unknown>(files: JsonFiles) =>
  createListFileStore<T>(files, "prompts.json", "prompts");
