// `runs.json` (newest first) and each run's response document at the record's `relpath`.
import { assertRelativePath, joinPath, vantrelFolder } from "../../shell/paths";
import type { JsonFiles } from "./jsonFile";
import { readList } from "./listFiles";

export interface RunFileRecord {
  relpath: string;
  startedAt: number;
  [field: string]: unknown;
}

export interface RunsFileStore<T extends RunFileRecord = RunFileRecord> {
  /** Writes the response document, then puts the record first in `runs.json`. */
  append(workspacePath: string, record: T): Promise<void>;
  /** The records, newest `startedAt` first (equal times keep file order). */
  list(workspacePath: string): Promise<T[]>;
  /**
   * Takes in the runs other windows append: when the watch reports `runs.json`, the window's
   * list gains the records it lacks (runs are only ever added). Returns the untie.
   */
  follow?(workspacePath: string, follower: { current(): T[]; replace(items: T[]): void }): () => void;
}

const started = (r: { startedAt?: unknown }) => (typeof r.startedAt === "number" ? r.startedAt : 0);

/** Newest `startedAt` first; equal times keep their order. */
function newestFirst<T extends { startedAt?: unknown }>(runs: T[]): T[] {
  return runs
    .map((run, i) => ({ run, i }))
    .sort((a, b) => started(b.run) - started(a.run) || a.i - b.i)
    .map((x) => x.run);
}

export function createRunsFileStore<T extends RunFileRecord = RunFileRecord>(
  files: JsonFiles,
  /** Builds a record's response document; without it `append` is not available. */
  responseDocument?: (record: T) => string,
): RunsFileStore<T> {
  const fs = files.fs;
  const runsPath = (workspacePath: string) => joinPath(vantrelFolder(workspacePath), "runs.json");

  async function list(workspacePath: string): Promise<T[]> {
    const path = runsPath(workspacePath);
    return newestFirst(await files.serial(path, () => readList<T>(files, path, "runs")));
  }

  return {
    append(workspacePath, record) {
      const path = runsPath(workspacePath);
      return files.serial(path, async () => {
        if (!responseDocument) throw new Error("Response documents are not available yet.");
        const relpath = typeof record.relpath === "string" ? record.relpath : "";
        assertRelativePath(relpath, "response document path");
        const cut = relpath.lastIndexOf("/");
        if (cut <= 0) throw new Error(`Unsafe response document path “${relpath}”: it needs a folder.`);
        const text = responseDocument(record);
        // Made first: it refuses a workspace folder that is gone, which the folder of the
        // response document would otherwise bring back.
        await files.ensureFolder(workspacePath);
        await fs.mkdir(joinPath(workspacePath, relpath.slice(0, cut)), { recursive: true });
        await fs.writeTextFile(joinPath(workspacePath, relpath), text);
        // The list is read again right before the write, so runs other windows added stay.
        const id = (record as { id?: unknown }).id;
        // Each run is retried on its own, so a later run's failure does not drop an earlier one.
        await files.saving(`${path}#${String(id ?? record.startedAt)}`, async () => {
          const runs = await readList<T>(files, path, "runs");
          const others = id === undefined ? runs : runs.filter((run) => (run as { id?: unknown }).id !== id);
          await files.write(path, { runs: [record, ...others] });
        }, path);
      });
    },
    list,
    follow(workspacePath, follower) {
      return files.onOutsideChange(runsPath(workspacePath), () => {
        void list(workspacePath)
          .then((stored) => {
            const current = follower.current();
            const have = new Set(current.map((run) => run.id));
            const added = stored.filter((run) => run.id === undefined || !have.has(run.id));
            if (added.length === 0) return;
            follower.replace(newestFirst([...current, ...added.filter((run) => run.id !== undefined)]));
          })
          .catch(() => undefined);
      });
    },
  };
}
