// The list files of `.vantrel`: {"<key>": [...]} envelopes read whole and written whole.
import { joinPath, vantrelFolder } from "../../shell/paths";
import { errorText } from "../../shell/errorText";
import type { JsonFiles } from "./jsonFile";
import { byId, byName, changedRecords, keepIdentity, mergeRecords, recordLabel, sameRecords, type RecordKey } from "./recordMerge";

export interface ListStore<T = unknown> {
  /** The list of the file; missing or unreadable files read as empty. */
  load(workspacePath: string): Promise<T[]>;
  /**
   * Creates `.vantrel` and writes the file whole: this window's changes since it last read or
   * wrote the file, put over what the file holds now (other windows may have saved since).
   */
  saveAll(workspacePath: string, items: readonly T[]): Promise<void>;
  /** Ties the file of the workspace to the window's list; returns the untie. */
  follow?(workspacePath: string, follower: ListFollower<T>): () => void;
  /** Reads the file again after an outside change and hands the result to the follower. */
  refresh?(workspacePath: string): Promise<void>;
}

/** The window's in-memory list of a file, kept in step with what other windows save. */
export interface ListFollower<T> {
  /** The records shown now, with changes not yet saved. */
  current(): T[];
  /** Takes in the file's records, with this window's unsaved changes already on top. */
  replace(items: T[]): void;
  /** Tells the user about records another window changed after this one saved them. */
  tell?(message: string): void;
  /**
   * True while the user types in a field: the take-in waits until the edit ends (the field's
   * own commit is then saved over the other window's version, the later save winning).
   */
  busy?(): boolean;
}

/** How often a take-in held back by an edit in progress looks again. */
export const HELD_RECHECK_MS = 400;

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

const copied = <T>(list: readonly T[]): T[] => JSON.parse(JSON.stringify(list)) as T[];

/** What one window knows of one list file. */
interface Shared<T> {
  /**
   * The list as this window last read or wrote it: a copy of its own, so a record changed in
   * place in memory still counts as changed by this window.
   */
  base: T[] | null;
  /** Records whose version on disk is this window's own save (by key, as saved). */
  own: Map<string, string>;
  follower: ListFollower<T> | null;
  untie: (() => void) | null;
  /** The look again of a take-in held back by an edit in progress. */
  held: ReturnType<typeof setTimeout> | null;
}

/**
 * A list file store. A load whose existence test failed leaves the file unknown, so the next
 * save is refused rather than replacing what the file may hold; a later good load lifts that.
 * Several windows may have the workspace open: every save merges (see `mergeRecords`), and a
 * followed file is read again when the watch reports it, so each window shows what the others
 * saved, with its own unsaved changes kept on top.
 */
export function createListFileStore<T = unknown>(
  files: JsonFiles,
  fileName: string,
  key = "items",
  keyOf: RecordKey = byId,
): ListStore<T> {
  const failed = new Map<string, string>();
  const shared = new Map<string, Shared<T>>();
  const stateOf = (path: string) => {
    let state = shared.get(path);
    if (!state) shared.set(path, (state = { base: null, own: new Map(), follower: null, untie: null, held: null }));
    return state;
  };
  const keyText = (record: unknown) => keyOf(record) ?? JSON.stringify(record);

  /** Hands the file's new content to the follower, with the follower's own changes since `ref` on top. */
  const adopt = (state: Shared<T>, ref: readonly T[], disk: T[]) => {
    const follower = state.follower;
    if (!follower) return;
    const current = follower.current();
    const next = mergeRecords(ref, current, disk, keyOf).items;
    if (!sameRecords(next, current)) follower.replace(keepIdentity(next, current, keyOf));
  };

  const store: ListStore<T> = {
    async load(workspacePath) {
      const path = listFilePath(workspacePath, fileName);
      try {
        const items = await files.serial(path, () => readList<T>(files, path, key));
        failed.delete(path);
        const state = stateOf(path);
        state.base = copied(items);
        state.own.clear();
        return items;
      } catch (err) {
        failed.set(path, errorText(err));
        throw err;
      }
    },
    saveAll(workspacePath, items) {
      const path = listFilePath(workspacePath, fileName);
      const mine = items.slice();
      return files.serial(path, () =>
        files.saving(path, async () => {
          const why = failed.get(path);
          if (why !== undefined) {
            throw new Error(`${fileName} was not saved: it could not be loaded (${why}), and saving would replace it.`);
          }
          await files.ensureFolder(workspacePath);
          const state = stateOf(path);
          const read = await files.read(path, (value) => hasList(value, key));
          // An unreadable file is kept aside by the write; what this window holds is then all there is.
          const theirs = read.kind === "ok" ? ((read.value as Record<string, unknown>)[key] as T[]) : [];
          const merged = read.kind === "unreadable" ? mine : mergeRecords(state.base ?? [], mine, theirs, keyOf).items;
          await files.write(path, { [key]: merged });
          const mineChanges = changedRecords(state.base ?? [], mine, keyOf);
          for (const record of mineChanges.changed) state.own.set(keyText(record), JSON.stringify(record));
          for (const record of mineChanges.removed) state.own.delete(keyText(record));
          state.base = copied(merged);
          adopt(state, mine, merged);
        }),
      );
    },
    follow(workspacePath, follower) {
      const path = listFilePath(workspacePath, fileName);
      const state = stateOf(path);
      state.untie?.();
      state.follower = follower;
      const untieWatch = files.onOutsideChange(path, () => void store.refresh!(workspacePath).catch(() => undefined));
      const untie = () => {
        untieWatch();
        if (state.held !== null) clearTimeout(state.held);
        state.held = null;
        if (state.follower === follower) {
          state.follower = null;
          state.untie = null;
        }
      };
      state.untie = untie;
      return untie;
    },
    refresh(workspacePath) {
      const path = listFilePath(workspacePath, fileName);
      return files.serial(path, async () => {
        const state = stateOf(path);
        if (state.base === null || failed.has(path)) return;
        // The base stays what this window's records were read against, so a save meanwhile
        // still merges right; the file is read again once the edit is over.
        if (state.follower?.busy?.()) {
          state.held ??= setTimeout(() => {
            state.held = null;
            void store.refresh!(workspacePath).catch(() => undefined);
          }, HELD_RECHECK_MS);
          return;
        }
        const read = await files.read(path, (value) => hasList(value, key));
        if (read.kind === "unreadable") return;
        if (read.kind === "missing") {
          // Removed from outside (`.vantrel` deleted by hand): what this window holds is written
          // again, so nothing is lost; a window with nothing to write leaves the file absent.
          state.base = [];
          state.own.clear();
          const current = state.follower?.current() ?? [];
          if (current.length === 0) return;
          await files.saving(path, async () => {
            await files.ensureFolder(workspacePath);
            await files.write(path, { [key]: current });
            state.base = copied(current);
          });
          return;
        }
        const disk = (read.value as Record<string, unknown>)[key] as T[];
        if (sameRecords(disk, state.base)) return;
        const outside = changedRecords(state.base, disk, keyOf);
        const lost: string[] = [];
        for (const record of [...outside.changed, ...outside.removed]) {
          const k = keyText(record);
          if (state.own.has(k)) {
            lost.push(recordLabel(record));
            state.own.delete(k);
          }
        }
        const ref = state.base;
        state.base = copied(disk);
        adopt(state, ref, disk);
        if (lost.length > 0) state.follower?.tell?.(overtakenText(lost));
      });
    },
  };
  return store;
}

/** What a window says when another window changed records it had saved. */
export function overtakenText(labels: readonly string[]): string {
  const named = labels.slice(0, 3).map((label) => `“${label}”`).join(", ");
  const more = labels.length > 3 ? ` and ${labels.length - 3} more` : "";
  return `Another window changed ${named}${more} after this one saved ${labels.length === 1 ? "it" : "them"}; its version is shown.`;
}

/** `bundles.json` under the member names the composer uses. */
export interface BundleStore<T = unknown> {
  list(workspacePath: string): Promise<T[]>;
  saveAll(workspacePath: string, bundles: readonly T[]): Promise<void>;
  /** Ties the file to the composer's list once `list` has read it; returns the untie. */
  follow(workspacePath: string, follower: ListFollower<T>): () => void;
}

export function createBundleStore<T = unknown>(files: JsonFiles): BundleStore<T> {
  // Bundles have no id: the composer keeps their names unique.
  const store = createListFileStore<T>(files, "bundles.json", "bundles", byName);
  return { list: store.load, saveAll: store.saveAll, follow: store.follow! };
}

export const createPromptsFileStore = <T = unknown>(files: JsonFiles) =>
  createListFileStore<T>(files, "prompts.json", "prompts");
