// Passages that recur, near-verbatim, in more than one document.
//
// The plain finder compares every pair of candidate blocks. The fast finder numbers
// shingles without making their texts, asks an inverted index of them for the pairs
// that can reach the threshold at all
// (a size filter and a prefix filter, both proven never to drop a pair that the
// exact test would keep), runs the same exact test on those, and then groups
// exactly as the plain finder does, so the reports are equal value for value.
import type { Doc } from "../model/doc";
import { parseFrontmatter } from "../model/frontmatter";

export interface DuplicateOptions {
  shingleSize: number;
  threshold: number;
  minWords: number;
}

export const DEFAULT_DUPLICATE_OPTIONS: Readonly<DuplicateOptions> = { shingleSize: 4, threshold: 0.6, minWords: 8 };

export interface TextBlock {
  text: string;
  heading: string | null;
  words: number;
}

export interface DuplicateOccurrence {
  relpath: string;
  title: string;
  heading: string | null;
  text: string;
  words: number;
}

export interface DuplicateGroup {
  id: string;
  similarity: number;
  occurrences: DuplicateOccurrence[];
  redundantWords: number;
}

export interface DuplicateReport {
  groups: DuplicateGroup[];
  comparedDocs: number;
  totalRedundantWords: number;
}

const WORD = /[a-z0-9]+/g;
const FENCE = /^\s*```/;
const HEADING = /^#{1,6}\s+(.*)$/;

/** Runs of ASCII letters and digits of the lower-cased text; every other character separates. */
export function words(text: string): string[] {
  return text.toLowerCase().match(WORD) ?? [];
}

export function countWords(text: string): number {
  return words(text).length;
}

function shinglesOfWords(list: readonly string[], size: number): Set<string> {
  const shingles = new Set<string>();
  if (list.length === 0) return shingles;
  if (list.length < size) {
    shingles.add(list.join(" "));
    return shingles;
  }
  for (let i = 0; i + size <= list.length; i++) shingles.add(list.slice(i, i + size).join(" "));
  return shingles;
}

/** Every run of `size` consecutive words; one shingle of all words when there are fewer. */
export function wordShingles(text: string, size: number): Set<string> {
  return shinglesOfWords(words(text), size);
}

/** Shingles in both over shingles in either; 0 when both are empty. */
export function jaccardSimilarity(a: ReadonlySet<string>, b: ReadonlySet<string>): number {
  const [small, large] = a.size <= b.size ? [a, b] : [b, a];
  let inter = 0;
  for (const s of small) if (large.has(s)) inter += 1;
  return jaccardFromCounts(inter, a.size, b.size);
}

/** The one division both finders use, so equal counts give equal similarities. */
function jaccardFromCounts(inter: number, sizeA: number, sizeB: number): number {
  const union = sizeA + sizeB - inter;
  return union === 0 ? 0 : inter / union;
}

/**
 * Paragraphs of a body: blank lines and headings end a block, except inside a
 * fenced code block, which stays whole with the lines around it that touch it.
 */
export function splitBlocks(body: string): TextBlock[] {
  const blocks: TextBlock[] = [];
  let lines: string[] = [];
  let heading: string | null = null;
  let inFence = false;
  const end = () => {
    const text = lines.join("\n").trim();
    if (text !== "") blocks.push({ text, heading, words: countWords(text) });
    lines = [];
  };
  for (const line of body.split("\n")) {
    if (FENCE.test(line)) {
      inFence = !inFence;
      lines.push(line);
      continue;
    }
    if (inFence) {
      lines.push(line);
      continue;
    }
    const match = HEADING.exec(line);
    if (match) {
      end();
      heading = match[1].trim();
    } else if (line.trim() === "") {
      end();
    } else {
      lines.push(line);
    }
  }
  end();
  return blocks;
}

interface Candidate extends DuplicateOccurrence {
  doc: number;
  /** The shingles as texts; filled for the plain finder only. */
  shingles: Set<string>;
  /** The shingles as ascending distinct integers; filled for the indexed finder only. */
  ids: Int32Array;
}

interface Pair {
  i: number;
  j: number;
  similarity: number;
}

interface RawBlock extends TextBlock {
  shingles: Set<string>;
  ids: Int32Array;
}

const NO_IDS = new Int32Array(0);
const NO_SHINGLES: Set<string> = new Set();
// Ids are int32; the table doubles from 2^16 slots and stays under half full.
const ID_LIMIT = 2 ** 30;

/** An exact map from pairs of small integers to integers, open addressing over typed arrays. */
class PairTable {
  #keys = new Int32Array(2 << 16).fill(-1);
  #values = new Int32Array(1 << 16);
  #size = 0;

  /** The value of (a, b), or `make()` stored as it. */
  fetch(a: number, b: number, make: () => number): number {
    const mask = this.#values.length - 1;
    let slot = (Math.imul(a, 0x9e3779b1) ^ Math.imul(b, 0x85ebca6b)) & mask;
    for (;;) {
      const k = this.#keys[2 * slot];
      if (k === -1) break;
      if (k === a && this.#keys[2 * slot + 1] === b) return this.#values[slot];
      slot = (slot + 1) & mask;
    }
    const value = make();
    this.#keys[2 * slot] = a;
    this.#keys[2 * slot + 1] = b;
    this.#values[slot] = value;
    if (++this.#size * 2 > this.#values.length) this.#grow();
    return value;
  }

  #grow(): void {
    const keys = this.#keys;
    const values = this.#values;
    this.#keys = new Int32Array(keys.length * 2).fill(-1);
    this.#values = new Int32Array(values.length * 2);
    this.#size = 0;
    for (let slot = 0; slot < values.length; slot++) {
      if (keys[2 * slot] !== -1) {
        const v = values[slot];
        this.fetch(keys[2 * slot], keys[2 * slot + 1], () => v);
      }
    }
  }
}

/**
 * Shingles as integers, without making their texts: every word gets a number, and a run of
 * words the number of its last word after the run before it (a trie of numbers). Two runs get
 * one number exactly when their words are the same, which is when their texts are the same.
 */
class ShingleIds {
  readonly #words = new Map<string, number>();
  readonly #runs = new PairTable();
  #next = 1;
  readonly #take = () => {
    if (this.#next >= ID_LIMIT) throw new Error("Too much text to compare for duplicates.");
    return this.#next++;
  };

  #word(w: string): number {
    let id = this.#words.get(w);
    if (id === undefined) this.#words.set(w, (id = this.#take()));
    return id;
  }

  /** True while far from the id limit; past half of it the finder starts afresh. */
  get roomy(): boolean {
    return this.#next < ID_LIMIT / 2;
  }

  /** The ascending distinct ids of `wordShingles(text, size)`. */
  of(list: readonly string[], size: number): Int32Array {
    if (list.length === 0) return NO_IDS;
    const words = list.map((w) => this.#word(w));
    const runs = list.length < size ? [this.#chain(words, 0, words.length)] : [];
    for (let i = 0; i + size <= words.length; i++) runs.push(this.#chain(words, i, i + size));
    const ids = Int32Array.from(runs).sort();
    let k = 0;
    for (let i = 0; i < ids.length; i++) if (i === 0 || ids[i] !== ids[i - 1]) ids[k++] = ids[i];
    return ids.slice(0, k);
  }

  #chain(words: readonly number[], from: number, to: number): number {
    let id = 0;
    for (let i = from; i < to; i++) id = this.#runs.fetch(id, words[i], this.#take);
    return id;
  }
}

function blocksOfRaw(raw: string, options: DuplicateOptions): TextBlock[] {
  return splitBlocks(parseFrontmatter(raw).body).filter((b) => b.words >= options.minWords);
}

function candidatesOf(docs: readonly Doc[], blocksOf: (raw: string) => RawBlock[], progress?: DuplicateProgress): Candidate[] {
  const list: Candidate[] = [];
  docs.forEach((doc, d) => {
    for (const b of blocksOf(doc.raw)) {
      list.push({ relpath: doc.relpath, title: doc.title, heading: b.heading, text: b.text, words: b.words, doc: d, shingles: b.shingles, ids: b.ids });
    }
    progress?.("reading", d + 1, docs.length);
  });
  return list;
}

// Blocks and shingle ids of a text do not depend on its document, so repeated runs (the
// duplicates view open while a document is saved) only split texts they have not met. Ids are
// stable across runs; the table starts afresh (with the blocks) once it is far larger than
// what is live, or full.
const cache = { key: "", byRaw: new Map<string, RawBlock[]>(), ids: new ShingleIds() };

function cachedCandidates(docs: readonly Doc[], options: DuplicateOptions, progress?: DuplicateProgress): Candidate[] {
  const key = `${options.shingleSize}:${options.minWords}`;
  if (cache.key !== key || !cache.ids.roomy) Object.assign(cache, { key, byRaw: new Map(), ids: new ShingleIds() });
  const next = new Map<string, RawBlock[]>();
  const list = candidatesOf(
    docs,
    (raw) => {
      let blocks = next.get(raw) ?? cache.byRaw.get(raw);
      if (!blocks) {
        blocks = blocksOfRaw(raw, options).map((b) => ({ ...b, shingles: NO_SHINGLES, ids: cache.ids.of(words(b.text), options.shingleSize) }));
      }
      next.set(raw, blocks);
      return blocks;
    },
    progress,
  );
  cache.byRaw = next;
  return list;
}

function plainCandidates(docs: readonly Doc[], options: DuplicateOptions): Candidate[] {
  return candidatesOf(docs, (raw) => blocksOfRaw(raw, options).map((b) => ({ ...b, shingles: wordShingles(b.text, options.shingleSize), ids: NO_IDS })));
}

function allPairs(list: readonly Candidate[], threshold: number): Pair[] {
  const pairs: Pair[] = [];
  for (let i = 0; i < list.length; i++) {
    for (let j = i + 1; j < list.length; j++) {
      if (list[i].doc === list[j].doc) continue;
      const similarity = jaccardSimilarity(list[i].shingles, list[j].shingles);
      if (similarity >= threshold) pairs.push({ i, j, similarity });
    }
  }
  return pairs;
}

/** `allPairs` over the ids: the same counts, so the same similarities. */
function allPairsOfIds(list: readonly Candidate[], threshold: number): Pair[] {
  const pairs: Pair[] = [];
  for (let i = 0; i < list.length; i++) {
    for (let j = i + 1; j < list.length; j++) {
      if (list[i].doc === list[j].doc) continue;
      const a = list[i].ids;
      const b = list[j].ids;
      const similarity = jaccardFromCounts(sortedIntersection(a, b), a.length, b.length);
      if (similarity >= threshold) pairs.push({ i, j, similarity });
    }
  }
  return pairs;
}

// Slack for the float steps in the overlap bound; far above any rounding error
// for sets of realistic size, far below one shingle.
const BOUND_SLACK = 1e-9;

function sortedIntersection(a: Int32Array, b: Int32Array): number {
  let inter = 0;
  for (let x = 0, y = 0; x < a.length && y < b.length; ) {
    if (a[x] === b[y]) {
      inter += 1;
      x += 1;
      y += 1;
    } else if (a[x] < b[y]) x += 1;
    else y += 1;
  }
  return inter;
}

/**
 * Pairs at or above a positive threshold, through an inverted index. If
 * fl(I/U) >= t then I >= (t - tiny)·max(|A|,|B|), so each set must share one of
 * its first |X| - ceil(t·|X|) + 1 shingles in a fixed global order with the other
 * (prefix filter), and fl(min/max) >= fl(I/U) >= t (size filter). Survivors get
 * the exact test, with the same integers and the same division as the plain one.
 */
const NO_POSTINGS: readonly number[] = [];

function indexedPairs(list: readonly Candidate[], threshold: number, progress?: DuplicateProgress): Pair[] {
  // Rarest first keeps the prefixes' posting lists short; ties by id. Counting
  // sort, since frequencies are small integers.
  let table = 0;
  for (const c of list) for (const id of c.ids) table = Math.max(table, id + 1);
  const frequency = new Int32Array(table);
  for (const c of list) for (const id of c.ids) frequency[id] += 1;
  const starts = new Int32Array(list.length + 2);
  for (const n of frequency) if (n > 0) starts[n + 1] += 1;
  for (let n = 1; n < starts.length; n++) starts[n] += starts[n - 1];
  const rank = new Int32Array(table);
  frequency.forEach((n, id) => {
    if (n > 0) rank[id] = starts[n]++;
  });

  const ordered = list.map((c) => c.ids.map((id) => rank[id]).sort());
  const postings: (number[] | undefined)[] = new Array(table);
  const lastSeen = new Int32Array(list.length).fill(-1);
  const pairs: Pair[] = [];
  ordered.forEach((mine, i) => {
    const size = mine.length;
    const overlap = Math.max(1, Math.ceil(threshold * size - BOUND_SLACK));
    const prefix = mine.subarray(0, Math.max(0, size - overlap + 1));
    for (const token of prefix) {
      for (const j of postings[token] ?? NO_POSTINGS) {
        if (lastSeen[j] === i) continue;
        lastSeen[j] = i;
        if (list[j].doc === list[i].doc) continue;
        const theirs = ordered[j];
        if (!(Math.min(size, theirs.length) / Math.max(size, theirs.length) >= threshold)) continue;
        const similarity = jaccardFromCounts(sortedIntersection(theirs, mine), theirs.length, size);
        if (similarity >= threshold) pairs.push({ i: j, j: i, similarity });
      }
    }
    for (const token of prefix) (postings[token] ??= []).push(i);
    progress?.("comparing", i + 1, list.length);
  });
  return pairs.sort((a, b) => a.i - b.i || a.j - b.j);
}

function find(parent: Int32Array, x: number): number {
  while (parent[x] !== x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

/** Union-find over the pairs (kept in i, j order), then groups as the report orders them. */
function report(list: readonly Candidate[], pairs: readonly Pair[], comparedDocs: number): DuplicateReport {
  const parent = new Int32Array(list.length).map((_, k) => k);
  for (const { i, j } of pairs) {
    const ri = find(parent, i);
    const rj = find(parent, j);
    if (ri !== rj) parent[ri] = rj;
  }
  const sets = new Map<number, number[]>();
  list.forEach((_, k) => {
    const root = find(parent, k);
    const members = sets.get(root);
    if (members) members.push(k);
    else sets.set(root, [k]);
  });
  const sums = new Map<number, { total: number; count: number }>();
  for (const { i, similarity } of pairs) {
    const root = find(parent, i);
    const s = sums.get(root) ?? { total: 0, count: 0 };
    s.total += similarity;
    s.count += 1;
    sums.set(root, s);
  }
  const groups: Omit<DuplicateGroup, "id">[] = [];
  for (const [root, members] of sets) {
    if (members.length < 2 || new Set(members.map((k) => list[k].doc)).size < 2) continue;
    const occurrences = members
      .map((k) => list[k])
      .sort((a, b) => b.words - a.words)
      .map(({ relpath, title, heading, text, words: n }) => ({ relpath, title, heading, text, words: n }));
    const s = sums.get(root);
    const total = occurrences.reduce((n, o) => n + o.words, 0);
    groups.push({
      similarity: s && s.count > 0 ? s.total / s.count : 1,
      occurrences,
      redundantWords: total - occurrences[0].words,
    });
  }
  groups.sort((a, b) => b.redundantWords - a.redundantWords);
  const numbered = groups.map((g, k) => ({ id: `dup-${k + 1}`, ...g }));
  return { groups: numbered, comparedDocs, totalRedundantWords: numbered.reduce((n, g) => n + g.redundantWords, 0) };
}

// An option given as undefined means "not given", not "no value".
function withDefaults(options?: Partial<DuplicateOptions>): DuplicateOptions {
  return {
    shingleSize: options?.shingleSize ?? DEFAULT_DUPLICATE_OPTIONS.shingleSize,
    threshold: options?.threshold ?? DEFAULT_DUPLICATE_OPTIONS.threshold,
    minWords: options?.minWords ?? DEFAULT_DUPLICATE_OPTIONS.minWords,
  };
}

/** The reference finder: every pair of candidate blocks across documents. */
export function findDuplicatesPlain(docs: readonly Doc[], options?: Partial<DuplicateOptions>): DuplicateReport {
  const opts = withDefaults(options);
  const list = plainCandidates(docs, opts);
  return report(list, allPairs(list, opts.threshold), docs.length);
}

/** Called as the finder works: the documents read so far, then the blocks compared so far. */
export type DuplicateProgress = (phase: "reading" | "comparing", done: number, total: number) => void;

/** Groups of near-identical passages across the documents, largest redundancy first. */
export function findDuplicates(docs: readonly Doc[], options?: Partial<DuplicateOptions>, progress?: DuplicateProgress): DuplicateReport {
  const opts = withDefaults(options);
  const list = cachedCandidates(docs, opts, progress);
  // At a threshold of 0 or below every pair qualifies, shared shingles or not; only the full comparison finds them.
  const pairs = opts.threshold > 0 ? indexedPairs(list, opts.threshold, progress) : allPairsOfIds(list, opts.threshold);
  return report(list, pairs, docs.length);
}
