// `LoadGate`: holds the writes of the stores that write a whole file until the workspace load has
// read that file into memory. Views build the list they save from the in-memory store; before
// the load has filled it, that list holds only the change just made, and writing it would
// replace every stored record. So a write asked for while the file is being loaded waits, and the
// load writes once what it read with the early changes on top; the waiting writes settle with it.

/** The whole-file stores of a workspace that the load fills. */
export const GATED_FILES = [
  "prompts",
  "products",
  "ideas",
  "tasks",
  "releases",
  "features",
  "bugfixes",
  "designs",
] as const;

export type GatedFile = (typeof GATED_FILES)[number];

interface Held {
  resolve(): void;
  reject(error: Error): void;
}

type Lane = { kind: "loading"; held: Held[] } | { kind: "failed"; why: string };

export interface LoadGate {
  /** Marks the files of the workspace as being loaded; writes to them wait from now on. */
  begin(workspacePath: string, names?: readonly GatedFile[]): void;
  /**
   * The file's content is in memory. When writes waited, `flush` writes the merged content once
   * and they settle with its result; returns whether any waited.
   */
  open(workspacePath: string, name: GatedFile, flush: () => Promise<void>): boolean;
  /** The file could not be loaded: waiting and later writes are refused with `why` until the next `begin`. */
  fail(workspacePath: string, name: GatedFile, why: string): void;
  /** Runs `write` at once when the file is not being loaded, else holds it as above. */
  write(workspacePath: string, name: GatedFile, write: () => Promise<void>): Promise<void>;
}

export function createLoadGate(): LoadGate {
  const lanes = new Map<string, Lane>();
  const keyOf = (workspacePath: string, name: GatedFile) => `${workspacePath}\u0000${name}`;
  const label = (name: GatedFile) => (name === "ideas" ? "inbox.json was" : name === "products" ? "The products were" : `${name}.json was`);

  return {
    begin(workspacePath, names = GATED_FILES) {
      for (const name of names) {
        const key = keyOf(workspacePath, name);
        const lane = lanes.get(key);
        // A load replaced before it filled memory has lost the early changes with it.
        if (lane?.kind === "loading") lane.held.forEach((h) => h.reject(refusal(name, "the workspace was loaded again")));
        lanes.set(key, { kind: "loading", held: [] });
      }
    },
    open(workspacePath, name, flush) {
      const key = keyOf(workspacePath, name);
      const lane = lanes.get(key);
      lanes.delete(key);
      if (lane?.kind !== "loading" || lane.held.length === 0) return false;
      const held = lane.held;
      void Promise.resolve()
        .then(flush)
        .then(
          () => held.forEach((h) => h.resolve()),
          (err: unknown) => held.forEach((h) => h.reject(err instanceof Error ? err : new Error(String(err)))),
        );
      return true;
    },
    fail(workspacePath, name, why) {
      const key = keyOf(workspacePath, name);
      const lane = lanes.get(key);
      lanes.set(key, { kind: "failed", why });
      if (lane?.kind === "loading") lane.held.forEach((h) => h.reject(refusal(name, why)));
    },
    write(workspacePath, name, write) {
      const lane = lanes.get(keyOf(workspacePath, name));
      if (!lane) return write();
      if (lane.kind === "failed") return Promise.reject(refusal(name, lane.why));
      return new Promise<void>((resolve, reject) => lane.held.push({ resolve, reject }));
    },
  };

  function refusal(name: GatedFile, why: string): Error {
    return new Error(`${label(name)} not saved: ${name === "products" ? "they" : "it"} could not be loaded (${why}), and saving would replace ${name === "products" ? "them" : "it"}.`);
  }
}

export interface SavesWhole {
  saveAll(workspacePath: string, items: readonly never[]): Promise<void>;
}

/** The store with its whole-file writes passed through the gate. */
export function gateSaves<S extends SavesWhole>(gate: LoadGate, name: GatedFile, store: S): S {
  const saveAll = store.saveAll.bind(store);
  return { ...store, saveAll: (workspacePath: string, items: readonly never[]) => gate.write(workspacePath, name, () => saveAll(workspacePath, items)) };
}

/**
 * What the load puts in memory: the records read, with the records changed in memory while it
 * ran put on top by id (a change replaces the read record in place, a new record is added).
 */
export function withEarlyChanges<T extends { id?: unknown }>(read: readonly T[], early: readonly T[]): T[] {
  if (early.length === 0) return read as T[];
  const out = read.slice();
  const at = new Map<unknown, number>();
  out.forEach((item, i) => {
    if (item.id !== undefined) at.set(item.id, i);
  });
  for (const item of early) {
    const i = item.id === undefined ? undefined : at.get(item.id);
    if (i === undefined) {
      if (item.id !== undefined) at.set(item.id, out.length);
      out.push(item);
    } else {
      out[i] = item;
    }
  }
  return out;
}
