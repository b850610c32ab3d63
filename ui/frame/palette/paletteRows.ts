// The palette's matching and its three groups of rows.

export interface PaletteCommand {
  id: string;
  title: string;
  /** Without one the row shows `sparkles`. */
  icon?: string;
  hint?: string;
  run(): void;
}

/** What the palette reads of a document: any record with these fields can be listed and opened. */
export interface PaletteDoc {
  relpath: string;
  name: string;
  title: string;
  type: string;
}

export interface SearchHitLike {
  doc: PaletteDoc;
  snippet: string;
}

/** An empty query matches all; otherwise the query's characters occur in the text in order. */
export function fuzzyMatch(query: string, text: string): boolean {
  if (query === "") return true;
  return inOrder([...query.toLowerCase()], text.toLowerCase());
}

/** `fuzzyMatch` of a lower-cased text and the lower-cased query's characters (split once for a whole list). */
function inOrder(q: readonly string[], t: string): boolean {
  let at = 0;
  for (let k = 0; k < q.length; k++) {
    const ch = q[k];
    const found = t.indexOf(ch, at);
    if (found < 0) return false;
    at = found + ch.length;
  }
  return true;
}

// Every key matches the query against each document's name, relpath and title: a list of
// thousands is lower-cased once, not on every key. A name that ends its relpath needs no test of
// its own (what matches it matches the relpath), so it is kept only where it does not.
interface Lowered {
  relpaths: string[];
  titles: string[];
  names: (string | null)[];
}
const loweredLists = new WeakMap<readonly PaletteDoc[], Lowered>();
function loweredOf(docs: readonly PaletteDoc[]): Lowered {
  let lowered = loweredLists.get(docs);
  if (!lowered) {
    lowered = { relpaths: [], titles: [], names: [] };
    for (const { relpath, name, title } of docs) {
      const tail = relpath.endsWith(name) && (relpath.length === name.length || relpath.at(-name.length - 1) === "/");
      lowered.relpaths.push(relpath.toLowerCase());
      lowered.titles.push(title.toLowerCase());
      lowered.names.push(tail ? null : name.toLowerCase());
    }
    loweredLists.set(docs, lowered);
  }
  return lowered;
}

/** Lower-cases the list's names ahead of the first key (the palette calls it once it is drawn). */
export function prepareFileRows(docs: readonly PaletteDoc[]): void {
  loweredOf(docs);
}

// Typing adds to the query, and a document that does not match a query does not match it with
// more characters after: the next key tests the last matches and the documents not reached yet.
interface Narrowing {
  /** The lower-cased query's characters. */
  query: readonly string[];
  /** Every match among the first `reached` documents, in list order. */
  matches: number[];
  reached: number;
}
const narrowings = new WeakMap<readonly PaletteDoc[], Narrowing>();

function lengthens(query: readonly string[], before: readonly string[]): boolean {
  if (before.length > query.length) return false;
  for (let k = 0; k < before.length; k++) if (before[k] !== query[k]) return false;
  return true;
}

export const FILE_ROWS_EMPTY = 8;
export const FILE_ROWS = 12;
export const HIT_ROWS = 6;
/** The palette asks the full-text search from this many characters of trimmed query on. */
export const HIT_QUERY_MIN = 2;

// One character of these scripts is a word or a syllable, often a whole search word.
const WORD_CHARACTER = /^(?=\p{L})[\p{scx=Han}\p{scx=Hiragana}\p{scx=Katakana}\p{scx=Hangul}\p{scx=Thai}\p{scx=Lao}\p{scx=Khmer}\p{scx=Myanmar}]$/u;

/** Whether the palette asks the full-text search for a trimmed query: from two UTF-16 units on, or one character of a script written in words of few characters. */
export function asksSearch(query: string): boolean {
  return query.length >= HIT_QUERY_MIN || WORD_CHARACTER.test(query);
}

export type PaletteRow =
  | { kind: "command"; command: PaletteCommand }
  | { kind: "file"; doc: PaletteDoc }
  | { kind: "hit"; hit: SearchHitLike };

export interface PaletteGroups {
  commands: PaletteRow[];
  files: PaletteRow[];
  hits: PaletteRow[];
}

export function paletteGroups(
  rawQuery: string,
  commands: readonly PaletteCommand[],
  docs: readonly PaletteDoc[],
  search: (query: string) => readonly SearchHitLike[],
): PaletteGroups {
  const query = rawQuery.trim();
  const files = fileRows(query, docs);
  return { commands: commandRows(query, commands), files, hits: hitRows(query, files, asksSearch(query) ? search(query) : []) };
}

// The groups are worked out apart so the palette redoes only the one whose input changed: an
// answer of the search changes the hits, not the match over every file name.

// One row object per command and per document, so a row that stays from one key to the next
// is the same value and is not drawn again.
const commandRowOf = new WeakMap<PaletteCommand, PaletteRow>();
const fileRowOf = new WeakMap<PaletteDoc, PaletteRow>();
function rowOf<K extends object>(cache: WeakMap<K, PaletteRow>, key: K, make: () => PaletteRow): PaletteRow {
  let row = cache.get(key);
  if (!row) cache.set(key, (row = make()));
  return row;
}

/** The commands whose title matches the trimmed query, in list order. */
export function commandRows(query: string, commands: readonly PaletteCommand[]): PaletteRow[] {
  return commands.filter((c) => fuzzyMatch(query, c.title)).map((command) => rowOf(commandRowOf, command, () => ({ kind: "command", command })));
}

/** The first documents whose name, relpath or title matches the trimmed query, in list order. */
export function fileRows(query: string, docs: readonly PaletteDoc[]): PaletteRow[] {
  const row = (k: number) => rowOf(fileRowOf, docs[k], () => ({ kind: "file", doc: docs[k] }));
  if (query === "") return docs.slice(0, FILE_ROWS_EMPTY).map((_, k) => row(k));
  const q = [...query.toLowerCase()];
  const { relpaths, titles, names } = loweredOf(docs);
  const matches = (k: number) => {
    const name = names[k];
    return inOrder(q, relpaths[k]) || inOrder(q, titles[k]) || (name !== null && inOrder(q, name));
  };
  const before = narrowings.get(docs);
  const narrowed = before && lengthens(q, before.query) ? before : null;
  const found: number[] = [];
  let reached = 0;
  if (narrowed) {
    for (const k of narrowed.matches) {
      if (found.length >= FILE_ROWS) break;
      reached = k + 1;
      if (matches(k)) found.push(k);
    }
    if (found.length < FILE_ROWS) reached = narrowed.reached;
  }
  for (; reached < docs.length && found.length < FILE_ROWS; reached++) if (matches(reached)) found.push(reached);
  narrowings.set(docs, { query: q, matches: found, reached });
  return found.map(row);
}

/** The first hits (of a query the palette asks the search for) whose document is not among the file rows. */
export function hitRows(query: string, files: readonly PaletteRow[], found: readonly SearchHitLike[]): PaletteRow[] {
  const hits: PaletteRow[] = [];
  if (!asksSearch(query)) return hits;
  const listed = new Set(files.map((row) => (row.kind === "file" ? row.doc.relpath : "")));
  for (const hit of found) {
    if (hits.length >= HIT_ROWS) break;
    if (!listed.has(hit.doc.relpath)) hits.push({ kind: "hit", hit });
  }
  return hits;
}

/** The file name without its markdown ending, and the ending as "." plus what follows the last dot. */
export function splitFileName(name: string): { base: string; ext: string } {
  const match = /\.(md|markdown|mdx)$/i.exec(name);
  if (!match) return { base: name, ext: "" };
  return { base: name.slice(0, match.index), ext: "." + name.slice(name.lastIndexOf(".") + 1) };
}
