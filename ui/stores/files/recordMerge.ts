// Three-way merge of a list of records, for files that several windows on one workspace write
// whole. A window keeps the list it last read or wrote (its base); a save applies only what this
// window changed since then (records added, changed, removed) over what is on disk now, so a
// record another window saved meanwhile is kept. Records are matched by a key (their `id`, or
// their `name` where a file has no ids); where both sides changed one record, this side wins.

/** A record's identity within its file; null for a record that has none. */
export type RecordKey = (record: unknown) => string | null;

export const byId: RecordKey = (record) => {
  const id = (record as { id?: unknown } | null)?.id;
  return typeof id === "string" || typeof id === "number" ? String(id) : null;
};

export const byName: RecordKey = (record) => {
  const name = (record as { name?: unknown } | null)?.name;
  return typeof name === "string" ? name : null;
};

/** A record without a key is known by its whole content: it can be added or removed, not changed. */
function keyed(records: readonly unknown[], keyOf: RecordKey): Map<string, unknown> {
  const out = new Map<string, unknown>();
  for (const record of records) {
    const key = keyOf(record);
    const k = key === null ? `\u0000${JSON.stringify(record)}` : `#${key}`;
    // The first of two records with one key is the one a lookup by id finds.
    if (!out.has(k)) out.set(k, record);
  }
  return out;
}

const same = (a: unknown, b: unknown) => a === b || JSON.stringify(a) === JSON.stringify(b);

/** `same` with each record's text made once for the call: a save compares every record thrice. */
function sameIn(): (a: unknown, b: unknown) => boolean {
  const texts = new Map<unknown, string>();
  const text = (value: unknown) => {
    let t = texts.get(value);
    if (t === undefined) texts.set(value, (t = JSON.stringify(value)));
    return t;
  };
  return (a, b) => a === b || text(a) === text(b);
}

export interface MergeResult<T> {
  items: T[];
  /** Records both sides changed since the base (this side's version was kept). */
  overlapping: T[];
}

/**
 * `mine` over `theirs` relative to `base`. What `mine` holds unchanged from `base` takes the
 * version of `theirs`, so a record changed or removed on the other side stays so; a record
 * `mine` changed or added is in the result in its version; a record `mine` removed is gone, even
 * when the other side changed it. Order: the records of `theirs`, with records that only `mine`
 * has placed after their predecessor in `mine`.
 */
export function mergeRecords<T>(base: readonly T[], mine: readonly T[], theirs: readonly T[], keyOf: RecordKey): MergeResult<T> {
  const same = sameIn();
  const b = keyed(base, keyOf);
  const m = keyed(mine, keyOf);
  const t = keyed(theirs, keyOf);
  const overlapping: T[] = [];
  const result: Array<[string, unknown]> = [];
  for (const [k, theirsRecord] of t) {
    const baseRecord = b.get(k);
    if (!m.has(k)) {
      // Removed here, or added there since this side last read.
      if (baseRecord === undefined) result.push([k, theirsRecord]);
      continue;
    }
    const mineRecord = m.get(k);
    const changedHere = baseRecord === undefined || !same(mineRecord, baseRecord);
    if (!changedHere) {
      result.push([k, theirsRecord]);
      continue;
    }
    if (baseRecord !== undefined && !same(theirsRecord, baseRecord) && !same(theirsRecord, mineRecord)) {
      overlapping.push(mineRecord as T);
    }
    result.push([k, mineRecord]);
  }
  // Records only this side has: added here, or changed here and removed there (the later save
  // wins). Each goes right after its predecessor in `mine` (first when it has none).
  const placed = new Set(result.map(([k]) => k));
  const after = new Map<string | null, Array<[string, unknown]>>();
  let previous: string | null = null;
  for (const [k, mineRecord] of m) {
    if (!placed.has(k)) {
      const baseRecord = b.get(k);
      if (baseRecord === undefined || !same(mineRecord, baseRecord)) {
        if (baseRecord !== undefined) overlapping.push(mineRecord as T);
        const group = after.get(previous);
        if (group) group.push([k, mineRecord]);
        else after.set(previous, [[k, mineRecord]]);
        placed.add(k);
      }
    }
    if (placed.has(k)) previous = k;
  }
  const items: T[] = [];
  const emit = (entries: Array<[string, unknown]> | undefined) => {
    for (const [k, record] of entries ?? []) {
      items.push(record as T);
      // Groups hang only after keys met before them in `mine`, so this ends.
      if (after.has(k)) emit(after.get(k));
    }
  };
  emit(after.get(null));
  emit(result);
  return { items, overlapping };
}

/** Records of `after` that differ from `before` (changed or new), and keys `after` lost. */
export function changedRecords<T>(before: readonly T[], after: readonly T[], keyOf: RecordKey): { changed: T[]; removed: T[] } {
  const same = sameIn();
  const b = keyed(before, keyOf);
  const a = keyed(after, keyOf);
  const changed: T[] = [];
  const removed: T[] = [];
  for (const [k, record] of a) if (!b.has(k) || !same(b.get(k), record)) changed.push(record as T);
  for (const [k, record] of b) if (!a.has(k)) removed.push(record as T);
  return { changed, removed };
}

/**
 * `next` with every record that equals one of `current` replaced by that very object, so views
 * that hold a record (a page, a dialog, an edit in progress) see no change where nothing changed.
 */
export function keepIdentity<T>(next: readonly T[], current: readonly T[], keyOf: RecordKey): T[] {
  const held = keyed(current, keyOf);
  return next.map((record) => {
    const key = keyOf(record);
    const mine = held.get(key === null ? `\u0000${JSON.stringify(record)}` : `#${key}`);
    return mine !== undefined && same(mine, record) ? (mine as T) : record;
  });
}

export const sameRecords = (a: readonly unknown[], b: readonly unknown[]) => same(a, b);

/** How a record is named to the user: its title, name or text, else its id. */
export function recordLabel(record: unknown): string {
  const r = (record ?? {}) as Record<string, unknown>;
  for (const field of ["title", "name", "text"]) {
    const value = r[field];
    if (typeof value === "string" && value.trim() !== "") {
      const text = value.trim().replace(/\s+/g, " ");
      return text.length > 60 ? `${text.slice(0, 59)}…` : text;
    }
  }
  return typeof r.id === "string" ? r.id : "a record";
}
