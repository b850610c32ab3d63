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
}

const started = (r: { startedAt?: unknown }) => (typeof r.startedAt === "number" ? r.startedAt : 0);

export function createRunsFileStore<T extends RunFileRecord = RunFileRecord>(
  files: JsonFiles,
  /** Builds a record's response document; without it `append` is not available. */
  responseDocument?: (record: T) => string,
): RunsFileStore<T> {
  const fs = files.fs;
  const runsPath = (workspacePath: string) => joinPath(vantrelFolder(workspacePath), "runs.json");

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
    async list(workspacePath) {
      const path = runsPath(workspacePath);
      const runs = await files.serial(path, () => readList<T>(files, path, "runs"));
      return runs
        .map((run, i) => ({ run, i }))
        .sort((a, b) => started(b.run) - started(a.run) || a.i - b.i)
        .map((x) => x.run);
    },
  };
}
