import { assertRelpath, joinPath } from "../model/paths";
import { HISTORY_FOLDER, SNAPSHOT_LIMIT, type Snapshot } from "./records";
import { snapshotSummary } from "./summary";
import { makeVantrelFolder } from "../../ui/stores/files";

/** The file operations the snapshot store needs; the docs file port provides them. */
export interface SnapshotFs {
  /** UTF-8 text with a leading byte-order mark dropped. */
  readTextFile(path: string): Promise<string>;
  /** Creates or replaces the file; the folder must exist. */
  writeTextFile(path: string, text: string): Promise<void>;
  exists(path: string): Promise<boolean>;
  mkdir(path: string, options?: { recursive?: boolean }): Promise<void>;
  /** Not recursive unless asked; a non-recursive remove of a non-empty folder fails. */
  remove(path: string, options?: { recursive?: boolean }): Promise<void>;
  readDir(path: string): Promise<ReadonlyArray<{ name: string; isDirectory: boolean; isFile?: boolean }>>;
}

export interface SnapshotStore {
  /** The document's snapshots, newest first; unreadable files are skipped, a folder that cannot be listed fails. */
  list(workspacePath: string, relpath: string): Promise<Snapshot[]>;
  /** Records `content` unless it equals the newest snapshot; keeps the newest 50. */
  save(workspacePath: string, relpath: string, content: string): Promise<Snapshot | null>;
  /**
   * Records the text a document had before the app first wrote it, dated just before now so
   * that the save that follows is newer; nothing when the document has a snapshot already.
   */
  keepOriginal?(workspacePath: string, relpath: string, content: string): Promise<Snapshot | null>;
}

/** `.vantrel/history/<relpath>`: the last folder is named after the file, extension included. */
export function historyFolder(workspacePath: string, relpath: string): string {
  // A relpath with ".." would put snapshots, and the pruning of old ones, outside the history.
  assertRelpath(relpath, "document path", { allowControl: true });
  return joinPath(joinPath(workspacePath, HISTORY_FOLDER), relpath);
}

function parseSnapshot(text: string): Snapshot | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  if (typeof record.timestamp !== "number" || !Number.isFinite(record.timestamp)) return null;
  if (typeof record.content !== "string") return null;
  return {
    timestamp: record.timestamp,
    content: record.content,
    summary: typeof record.summary === "string" ? record.summary : "",
  };
}

interface StoredSnapshot {
  snapshot: Snapshot;
  file: string;
}

export function createSnapshotStore(fs: SnapshotFs): SnapshotStore {
  // The host writes a file through a temporary ".vt-<16 hex>.tmp" beside it; one left in a
  // history folder is a snapshot whose write was cut short (the rename never happened).
  const HOST_TEMPORARY = /^\.vt-[0-9a-f]{16}\.tmp$/;

  async function stored(folder: string, leftovers?: string[]): Promise<StoredSnapshot[]> {
    if (!(await fs.exists(folder))) return [];
    const entries = await fs.readDir(folder);
    const found: StoredSnapshot[] = [];
    for (const entry of entries) {
      if (leftovers && !entry.isDirectory && HOST_TEMPORARY.test(entry.name)) leftovers.push(joinPath(folder, entry.name));
      if (entry.isDirectory || entry.isFile === false || !entry.name.endsWith(".json")) continue;
      const file = joinPath(folder, entry.name);
      try {
        const snapshot = parseSnapshot(await fs.readTextFile(file));
        if (snapshot) found.push({ snapshot, file });
      } catch {
        // An unreadable snapshot is one lost version, not a lost history.
      }
    }
    return found.sort((a, b) => b.snapshot.timestamp - a.snapshot.timestamp);
  }

  /** `.vantrel` made with its ignore file first, never a workspace folder that is gone. */
  async function sidecarFolder(workspacePath: string): Promise<void> {
    if (!(await makeVantrelFolder(fs, workspacePath))) throw new Error(`The workspace folder ${workspacePath} is gone (moved or removed).`);
  }

  async function list(workspacePath: string, relpath: string): Promise<Snapshot[]> {
    return (await stored(historyFolder(workspacePath, relpath))).map((item) => item.snapshot);
  }

  async function save(workspacePath: string, relpath: string, content: string): Promise<Snapshot | null> {
    const folder = historyFolder(workspacePath, relpath);
    const leftovers: string[] = [];
    const existing = await stored(folder, leftovers);
    const previous = existing.length > 0 ? existing[0].snapshot.content : null;
    if (previous === content) return null;
    const snapshot: Snapshot = { timestamp: Date.now(), content, summary: snapshotSummary(previous, content) };
    await sidecarFolder(workspacePath);
    await fs.mkdir(folder, { recursive: true });
    const file = joinPath(folder, `${snapshot.timestamp}.json`);
    await fs.writeTextFile(
      file,
      JSON.stringify({ timestamp: snapshot.timestamp, content: snapshot.content, summary: snapshot.summary }),
    );
    const dropped = [{ snapshot, file }, ...existing].slice(SNAPSHOT_LIMIT);
    for (const old of dropped) {
      // A save in the same millisecond has just rewritten that file with the new snapshot.
      if (old.file === file) continue;
      await fs.remove(old.file).catch(() => undefined);
    }
    // Temporaries listed before this write began are not its own: they are cut-short writes.
    for (const leftover of leftovers) await fs.remove(leftover).catch(() => undefined);
    return snapshot;
  }

  async function keepOriginal(workspacePath: string, relpath: string, content: string): Promise<Snapshot | null> {
    const folder = historyFolder(workspacePath, relpath);
    if ((await stored(folder)).length > 0) return null;
    const snapshot: Snapshot = { timestamp: Date.now() - 1, content, summary: snapshotSummary(null, content) };
    await sidecarFolder(workspacePath);
    await fs.mkdir(folder, { recursive: true });
    await fs.writeTextFile(
      joinPath(folder, `${snapshot.timestamp}.json`),
      JSON.stringify({ timestamp: snapshot.timestamp, content: snapshot.content, summary: snapshot.summary }),
    );
    return snapshot;
  }

  return { list, save, keepOriginal };
}
