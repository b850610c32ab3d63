// A listed document's text need not stay in the page: its file holds it. A parked document keeps
// only the length and hash of its text and reads the text back from its file when asked; the
// latest reads stay at hand until a while after the last one. The engine keeps a text of any
// script but Latin-1 at two bytes a character, so thousands of texts held for the odd read
// would be most of the page's memory.
import { contentHash } from "../service/contentHash";
import type { Doc } from "./doc";

/** Reads files at once, in order: each one's document text (no byte-order mark), or its Error. */
export type TextsReader = (paths: readonly string[]) => Array<string | Error>;
/** `TextsReader` that leaves the page free meanwhile. */
export type LaterTextsReader = (paths: readonly string[]) => Promise<Array<string | Error>>;

/** A document, or any record that carries one's text. */
type TextRecord = Pick<Doc, "raw">;

interface Parked {
  path: string;
  length: number;
  hash: number;
  read: TextsReader;
  readLater?: LaterTextsReader;
}

/** Below this many characters a text costs less than its record of where it is. */
const PARK_MIN_CHARS = 512;
/** The read-back texts kept at hand, in characters, the latest read last. */
const RECENT_CHARS = 6_000_000;
/** How long read-back texts stay at hand after the last read. */
export const RECENT_KEPT_MS = 10_000;
/** Paths a read asks for at once. */
const READ_BATCH = 64;

const parked = new WeakMap<object, Parked>();
const recent = new Map<Doc, string>();
let recentChars = 0;
let dropTimer: ReturnType<typeof setTimeout> | null = null;
let lastRead = 0;

// One timer for the lot, set again when it finds a later read than the one it was set for:
// a pass over hundreds of texts reads each many times, and a timer each read would cost more.
function dropWhenQuiet(): void {
  dropTimer = null;
  const wait = lastRead + RECENT_KEPT_MS - Date.now();
  if (wait > 0) dropTimer = setTimeout(dropWhenQuiet, wait);
  else forgetReadTexts();
}

function keep(doc: Doc, text: string): void {
  const had = recent.get(doc);
  if (had !== undefined) {
    recent.delete(doc);
    recentChars -= had.length;
  }
  recent.set(doc, text);
  recentChars += text.length;
  for (const [old, oldText] of recent) {
    if (recentChars <= RECENT_CHARS || old === doc) break;
    recent.delete(old);
    recentChars -= oldText.length;
  }
  lastRead = Date.now();
  dropTimer ??= setTimeout(dropWhenQuiet, RECENT_KEPT_MS);
}

/** Lets go of every read-back text; the next read asks the files again. */
export function forgetReadTexts(): void {
  if (dropTimer !== null) clearTimeout(dropTimer);
  dropTimer = null;
  recent.clear();
  recentChars = 0;
}

function readError(path: string, error: Error): Error {
  return new Error(`The text of ${path} could not be read back from its file: ${error.message}`);
}

/** The parked document's text from its file, or the Error of the read. */
function readText(doc: Doc, at: Parked): string | Error {
  const kept = recent.get(doc);
  if (kept !== undefined) {
    keep(doc, kept);
    return kept;
  }
  const [text] = at.read([at.path]);
  if (text instanceof Error) return readError(at.path, text);
  // A file changed since it was listed reads as it is now; its record is about to be replaced.
  keep(doc, text);
  return text;
}

// One getter for every parked document. A file gone since it was listed (its record goes with
// the next report of the watch) reads as empty: a view drawn meanwhile must not fail. A text
// that is to be written over its file is read with `storedText`, which says so instead.
function textOf(this: Doc): string {
  const text = readText(this, parked.get(this)!);
  return text instanceof Error ? "" : text;
}

/**
 * Lets go of the document's text, to be read back from `path` through `read` when asked. A
 * short text, a text already parked, and one with U+FFFD in it (bytes that are not UTF-8,
 * which a read back could not tell from the file's own) stay as they are. Says whether it parked.
 */
export function parkText(doc: Doc, read: TextsReader, readLater?: LaterTextsReader): boolean {
  if (parked.has(doc)) return false;
  const text = doc.raw;
  if (text.length < PARK_MIN_CHARS || text.includes("\uFFFD")) return false;
  const at: Parked = { path: doc.path, length: text.length, hash: contentHash(text), read, readLater };
  parked.set(doc, at);
  Object.defineProperty(doc, "raw", { get: textOf, enumerable: true, configurable: true });
  return true;
}

/**
 * The document's text for a change to be written over its file: a parked one's file that can no
 * longer be read throws its Error rather than give an empty text.
 */
export function storedText(doc: TextRecord): string {
  const at = parked.get(doc);
  if (!at) return doc.raw;
  const text = readText(doc as Doc, at);
  if (text instanceof Error) throw text;
  return text;
}

/** The document's text, or null where a parked one's file can no longer be read. */
export function heldText(doc: TextRecord): string | null {
  try {
    return storedText(doc);
  } catch {
    return null;
  }
}

export function isParked(doc: TextRecord): boolean {
  return parked.has(doc);
}

/**
 * Reads the texts of the parked ones among `docs` in a few requests rather than one each, so
 * that a pass over many documents that reads their texts next finds them at hand. Reads no more
 * than the texts kept at hand hold; a file that cannot be read is left to the pass to report.
 */
export function readBack(docs: readonly Doc[]): void {
  for (const batch of readBatches(docs)) keepRead(batch, batch[0][1].read(batch.map(([, at]) => at.path)));
}

/**
 * `readBack` whose reads leave the page free while the files are read, where the documents were
 * parked with a reader that can; the others are read while the page waits. A read that fails as
 * a whole leaves its texts to be read when asked.
 */
export async function readBackLater(docs: readonly Doc[]): Promise<void> {
  for (const batch of readBatches(docs)) {
    const readLater = batch[0][1].readLater;
    const paths = batch.map(([, at]) => at.path);
    const texts = readLater ? await readLater(paths).catch(() => null) : batch[0][1].read(paths);
    if (texts) keepRead(batch, texts);
  }
}

/** The parked ones among `docs` not at hand, in batches, no more than the texts at hand hold. */
function readBatches(docs: readonly Doc[]): Array<Array<[Doc, Parked]>> {
  const wanted: Array<[Doc, Parked]> = [];
  let chars = 0;
  for (const doc of docs) {
    const at = parked.get(doc);
    if (!at || recent.has(doc)) continue;
    if (chars + at.length > RECENT_CHARS) break;
    wanted.push([doc, at]);
    chars += at.length;
  }
  const batches: Array<Array<[Doc, Parked]>> = [];
  for (let i = 0; i < wanted.length; i += READ_BATCH) batches.push(wanted.slice(i, i + READ_BATCH));
  return batches;
}

/** The texts read for `batch` kept at hand; a file that cannot be read is left to the pass to report. */
function keepRead(batch: ReadonlyArray<[Doc, Parked]>, texts: ReadonlyArray<string | Error>): void {
  batch.forEach(([doc], j) => {
    const text = texts[j];
    if (typeof text === "string") keep(doc, text);
  });
}

/** The length of the document's text, without reading a parked one back. */
export function textLength(doc: TextRecord): number {
  return parked.get(doc)?.length ?? doc.raw.length;
}

/**
 * Whether two records hold the same text. A parked one is compared by its length and hash, so
 * that telling a changed document from an unchanged one reads no file.
 */
export function sameText(a: TextRecord, b: TextRecord): boolean {
  if (a === b) return true;
  const pa = parked.get(a);
  const pb = parked.get(b);
  if (!pa && !pb) return a.raw === b.raw;
  if (textLength(a) !== textLength(b)) return false;
  return (pa?.hash ?? contentHash(a.raw)) === (pb?.hash ?? contentHash(b.raw));
}
