// The settings storage all persisted stores share: one `settings.json` of the user, read once per
// window, each member a store's envelope text. Writes go one at a time; each re-reads the file
// and replaces only the entries this window changed, so windows do not undo each other.
import type { StateStorage } from "zustand/middleware";

export interface SettingsHost {
  readSettings(): Promise<string | null>;
  writeSettings(contents: string): Promise<void>;
}

/** Why this window will not write `settings.json` until the user decides. */
export type SettingsProblem =
  | { kind: "unparsable"; text: string; error: string }
  | { kind: "unreadable"; error: string };

export interface SettingsStorage extends StateStorage {
  getItem(name: string): Promise<string | null>;
  setItem(name: string, value: string): Promise<void>;
  removeItem(name: string): Promise<void>;
  /** The file's problem, once the first read has found one; null while all is well. */
  problem(): SettingsProblem | null;
  /** Resolves after the first read, with its problem (or null). */
  ready(): Promise<SettingsProblem | null>;
  /**
   * The user's answer to an unparsable file: write fresh settings that keep the old text
   * under the member `settings.json.corrupt-<ms>`, then go on writing as usual.
   */
  replaceUnparsable(now?: number): Promise<void>;
  /** Resolves when every write queued so far has completed or failed. */
  idle(): Promise<void>;
  /**
   * Reads the file again and takes in the members other windows changed since; a member this
   * window changed and has not written yet stays as it is here. Resolves with the names taken in.
   */
  takeIn(): Promise<string[]>;
}

/** Store entries that must never be written to the file (they belong in the credential store). */
const SECRET_FIELDS: Readonly<Record<string, readonly string[]>> = {
  "vantrel-prompt-settings": ["apiKey", "geminiKey"],
};

type Members = Map<string, unknown>;

type Parsed = { ok: true; members: Members } | { ok: false; kind: SettingsProblem["kind"]; error: string };

/** Deeper than any settings this app writes, and well within what parsing and writing can walk. */
export const MAX_SETTINGS_NESTING = 512;

/** Whether arrays and objects nest deeper than `limit` anywhere in the text (strings skipped). */
function nestsDeeperThan(text: string, limit: number): boolean {
  let depth = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x22) {
      for (i++; i < text.length && text.charCodeAt(i) !== 0x22; i++) if (text.charCodeAt(i) === 0x5c) i++;
    } else if (c === 0x5b || c === 0x7b) {
      if (++depth > limit) return true;
    } else if (c === 0x5d || c === 0x7d) {
      depth--;
    }
  }
  return false;
}

function parseSettings(text: string | null): Parsed {
  if (text === null || text === "") return { ok: true, members: new Map() };
  // Such a file cannot be written back (writing walks it recursively) nor offered as fresh
  // settings with its text kept: it is unreadable, and left as it is.
  if (nestsDeeperThan(text, MAX_SETTINGS_NESTING)) {
    return { ok: false, kind: "unreadable", error: `its values are nested more than ${MAX_SETTINGS_NESTING} levels deep` };
  }
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (err) {
    return { ok: false, kind: "unparsable", error: err instanceof Error ? err.message : String(err) };
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    return { ok: false, kind: "unparsable", error: "the file does not hold a JSON object" };
  }
  // A Map keeps "__proto__" and friends as plain keys.
  return { ok: true, members: new Map(Object.entries(value as Record<string, unknown>)) };
}

function serialize(members: Members): string {
  const parts: string[] = [];
  for (const [key, value] of members) {
    if (value === undefined) continue;
    parts.push(`${JSON.stringify(key)}:${JSON.stringify(value)}`);
  }
  return `{${parts.join(",")}}`;
}

/** One top-level member of the file as it was written: its key and its `"key": value` text. */
interface RawMember {
  key: string;
  text: string;
}

const isJsonSpace = (c: string) => c === " " || c === "\t" || c === "\n" || c === "\r";

function skipSpace(text: string, i: number): number {
  while (i < text.length && isJsonSpace(text[i])) i++;
  return i;
}

/** The index after the string that opens at `i`. */
function stringEnd(text: string, i: number): number {
  let j = i + 1;
  while (j < text.length && text[j] !== '"') j += text[j] === "\\" ? 2 : 1;
  return j + 1;
}

/** The index after the value that starts at `i`; nesting is counted, never recursed into. */
function valueEnd(text: string, i: number): number {
  const c = text[i];
  if (c === '"') return stringEnd(text, i);
  if (c !== "{" && c !== "[") {
    while (i < text.length && !isJsonSpace(text[i]) && text[i] !== "," && text[i] !== "}" && text[i] !== "]") i++;
    return i;
  }
  let depth = 0;
  for (let j = i; j < text.length; ) {
    const d = text[j];
    if (d === '"') {
      j = stringEnd(text, j);
      continue;
    }
    if (d === "{" || d === "[") depth++;
    else if ((d === "}" || d === "]") && --depth === 0) return j + 1;
    j++;
  }
  return text.length;
}

/**
 * The members of a text that parses as a JSON object, in file order, repeated keys included
 * (parsing keeps only the last of them, and a rewrite from the parsed object would drop the others).
 */
function rawMembers(text: string): RawMember[] {
  const out: RawMember[] = [];
  let i = skipSpace(text, skipSpace(text, 0) + 1);
  while (i < text.length && text[i] !== "}") {
    const keyEnd = stringEnd(text, i);
    const key = JSON.parse(text.slice(i, keyEnd)) as string;
    const end = valueEnd(text, skipSpace(text, skipSpace(text, keyEnd) + 1));
    out.push({ key, text: text.slice(i, end) });
    i = skipSpace(text, end);
    if (text[i] === ",") i = skipSpace(text, i + 1);
  }
  return out;
}

/**
 * The file's text with this window's changes applied and every other member kept as written:
 * a changed member takes the place of its last occurrence (the one that counts) and its earlier
 * repeats go; a removed one goes; new ones are appended.
 */
function patched(text: string | null, changed: Members, gone: ReadonlySet<string>): string {
  const parts: string[] = [];
  const kept = text === null || text === "" ? [] : rawMembers(text);
  const last = new Map<string, number>();
  kept.forEach((member, at) => last.set(member.key, at));
  const put = (key: string) => {
    const value = changed.get(key);
    if (value !== undefined) parts.push(`${JSON.stringify(key)}:${JSON.stringify(value)}`);
  };
  kept.forEach((member, at) => {
    if (gone.has(member.key)) return;
    if (!changed.has(member.key)) parts.push(member.text);
    else if (last.get(member.key) === at) put(member.key);
  });
  for (const key of changed.keys()) if (!last.has(key)) put(key);
  return `{${parts.join(",")}}`;
}

function problemOf(parsed: Extract<Parsed, { ok: false }>, text: string | null): SettingsProblem {
  return parsed.kind === "unreadable" ? { kind: "unreadable", error: parsed.error } : { kind: "unparsable", text: text ?? "", error: parsed.error };
}

const sameValue = (a: unknown, b: unknown) => a === b || JSON.stringify(a) === JSON.stringify(b);

function withoutSecrets(name: string, value: string): string {
  const fields = SECRET_FIELDS[name];
  if (!fields) return value;
  try {
    const envelope = JSON.parse(value) as { state?: Record<string, unknown> };
    if (!envelope || typeof envelope.state !== "object" || envelope.state === null) return value;
    let changed = false;
    for (const field of fields) {
      if (field in envelope.state) {
        delete envelope.state[field];
        changed = true;
      }
    }
    return changed ? JSON.stringify(envelope) : value;
  } catch {
    return value;
  }
}

function readLocalStorage(name: string): string | null {
  try {
    return typeof window !== "undefined" && window.localStorage ? window.localStorage.getItem(name) : null;
  } catch {
    return null;
  }
}

export interface SettingsStorageOptions {
  /** Called once when the file turns out unreadable or unparsable (the first read or a re-read). */
  onProblem?(problem: SettingsProblem): void;
  /** A write failed (told once until a write succeeds); the changes are written again later. */
  onWriteFailed?(message: string): void;
  /** A write succeeded after one had failed. */
  onWritten?(): void;
  /** How long a failed write waits before it is tried again. */
  retryMs?: number;
}

const SETTINGS_RETRY_MS = 5000;

export function createSettingsStorage(host: SettingsHost, options: SettingsStorageOptions = {}): SettingsStorage {
  let members: Members = new Map();
  let problem: SettingsProblem | null = null;
  let first: Promise<SettingsProblem | null> | null = null;
  // Names changed (or removed) in this window since its last successful write.
  const dirty = new Set<string>();
  const removed = new Set<string>();
  let chain: Promise<void> = Promise.resolve();
  /** The text last read, so that a file nobody changed is not parsed again. */
  let lastText: string | null | undefined;
  /** Members a write took in from the file that the stores have not been told of yet. */
  const unseen = new Set<string>();
  let queued: Promise<void> | null = null;
  // Changes still waiting for the first read, so that `idle` waits for their writes too.
  const arriving = new Set<Promise<void>>();
  const track = (op: Promise<void>) => {
    arriving.add(op);
    void op.finally(() => arriving.delete(op)).catch(() => undefined);
    return op;
  };

  let failing = false;
  let retry: ReturnType<typeof setTimeout> | null = null;
  const failed = (err: unknown) => {
    if (!failing) options.onWriteFailed?.(`Couldn't save settings.json: ${err instanceof Error ? err.message : String(err)}`);
    failing = true;
    retry ??= setTimeout(() => {
      retry = null;
      void queueWrite();
    }, options.retryMs ?? SETTINGS_RETRY_MS);
  };

  const report = (p: SettingsProblem) => {
    problem = p;
    options.onProblem?.(p);
  };

  function load(): Promise<SettingsProblem | null> {
    first ??= host.readSettings().then(
      (text) => {
        lastText = text;
        const parsed = parseSettings(text);
        if (parsed.ok) members = parsed.members;
        else report(problemOf(parsed, text));
        return problem;
      },
      (err: unknown) => {
        report({ kind: "unreadable", error: err instanceof Error ? err.message : String(err) });
        return problem;
      },
    );
    return first;
  }

  async function writeOnce(): Promise<void> {
    queued = null;
    if (problem || (dirty.size === 0 && removed.size === 0)) return;
    let text: string | null;
    try {
      text = await host.readSettings();
    } catch (err) {
      failed(err); // the changes stay dirty for the next write
      return;
    }
    const current = parseSettings(text);
    if (!current.ok) {
      // Someone left the file broken since the first read: keep it until the user decides.
      report(problemOf(current, text));
      return;
    }
    const names = [...dirty];
    const gone = [...removed];
    dirty.clear();
    removed.clear();
    const merged = current.members;
    // Stores write their state back as they start: when nothing differs from the file, the
    // file stays exactly as it is.
    const changes = names.some((name) => !sameValue(merged.get(name), members.get(name))) || gone.some((name) => merged.has(name));
    const changed: Members = new Map(names.map((name) => [name, members.get(name)]));
    for (const name of names) merged.set(name, members.get(name));
    for (const name of gone) merged.delete(name);
    try {
      if (changes) await host.writeSettings(patched(text, changed, new Set(gone)));
      // Entries other windows saved become this window's copy too.
      for (const [key, value] of merged) {
        if (dirty.has(key) || removed.has(key)) continue;
        if (!sameValue(members.get(key), value)) unseen.add(key);
        members.set(key, value);
      }
      if (failing) {
        failing = false;
        options.onWritten?.();
      }
    } catch (err) {
      for (const name of names) if (!removed.has(name)) dirty.add(name);
      for (const name of gone) if (!dirty.has(name)) removed.add(name);
      failed(err);
    }
  }

  function queueWrite(): Promise<void> {
    // A write still waiting for its turn sends the state of its turn, so later changes join it.
    if (queued) return queued;
    queued = chain.then(writeOnce, writeOnce);
    chain = queued;
    return queued;
  }

  async function takeInOnce(): Promise<string[]> {
    if (problem) return [];
    const names = [...unseen];
    unseen.clear();
    let text: string | null;
    try {
      text = await host.readSettings();
    } catch {
      return names;
    }
    if (text === lastText) return names;
    const parsed = parseSettings(text);
    // A file broken meanwhile is told by the next write, which reads it again.
    if (!parsed.ok) return names;
    lastText = text;
    const mine = (name: string) => dirty.has(name) || removed.has(name);
    for (const [name, value] of parsed.members) {
      if (!mine(name) && !sameValue(members.get(name), value)) {
        members.set(name, value);
        names.push(name);
      }
    }
    for (const name of [...members.keys()]) {
      if (!mine(name) && !parsed.members.has(name)) {
        members.delete(name);
        names.push(name);
      }
    }
    return names;
  }

  return {
    async getItem(name) {
      await load();
      const value = members.get(name);
      if (value !== undefined && value !== null) return typeof value === "string" ? value : JSON.stringify(value);
      return readLocalStorage(name);
    },
    setItem(name, value) {
      return track(
        load().then(() => {
          members.set(name, withoutSecrets(name, value));
          removed.delete(name);
          dirty.add(name);
          return queueWrite();
        }),
      );
    },
    removeItem(name) {
      return track(
        load().then(() => {
          members.delete(name);
          dirty.delete(name);
          removed.add(name);
          return queueWrite();
        }),
      );
    },
    problem: () => problem,
    ready: load,
    async replaceUnparsable(now = Date.now()) {
      await load();
      await chain;
      if (problem?.kind !== "unparsable") return;
      const fresh: Members = new Map([[`settings.json.corrupt-${now}`, problem.text]]);
      for (const [key, value] of members) fresh.set(key, value);
      await host.writeSettings(serialize(fresh));
      members = fresh;
      problem = null;
      dirty.clear();
      removed.clear();
    },
    async idle() {
      while (arriving.size) await Promise.allSettled([...arriving]);
      await chain.catch(() => undefined);
    },
    async takeIn() {
      await load();
      // In the write queue, so a read never lands between a write's read and its write.
      const run = chain.then(takeInOnce, takeInOnce);
      chain = run.then(
        () => undefined,
        () => undefined,
      );
      return run;
    },
  };
}
