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
import { sameRun, ShingleReader, type BlockShingles } from "./blockShingles";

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
  /** The shingles as runs of word numbers with their hashes; filled for the indexed finder only. */
  hashed: BlockShingles;
}

/** Pairs of candidates (by index) with their similarities, in growing typed arrays. */
class PairList {
  first = new Int32Array(1 << 10);
  second = new Int32Array(1 << 10);
  similarity = new Float64Array(1 << 10);
  length = 0;

  push(i: number, j: number, similarity: number): void {
    if (this.length === this.first.length) {
      const first = new Int32Array(this.length * 2);
      const second = new Int32Array(this.length * 2);
      const similarities = new Float64Array(this.length * 2);
      first.set(this.first);
      second.set(this.second);
      similarities.set(this.similarity);
      Object.assign(this, { first, second, similarity: similarities });
    }
    this.first[this.length] = i;
    this.second[this.length] = j;
    this.similarity[this.length] = similarity;
    this.length += 1;
  }
}

interface RawBlock extends TextBlock {
  shingles: Set<string>;
  hashed: BlockShingles;
}

const NO_SHINGLES: Set<string> = new Set();
const NOT_HASHED: BlockShingles = { words: new Int32Array(0), hashes: new Int32Array(0) };

function blocksOfRaw(raw: string, options: DuplicateOptions): TextBlock[] {
  return splitBlocks(parseFrontmatter(raw).body).filter((b) => b.words >= options.minWords);
}

/** The candidate blocks of one document's text with their shingles, as the indexed finder reads them. */
export function readCandidateBlocks(raw: string, reader: ShingleReader, options: DuplicateOptions): RawBlock[] {
  return blocksOfRaw(raw, options).map((b) => ({ ...b, shingles: NO_SHINGLES, hashed: reader.read(b.text) }));
}

function candidatesOf(docs: readonly Doc[], blocksOf: (raw: string) => RawBlock[], progress?: DuplicateProgress): Candidate[] {
  const list: Candidate[] = [];
  docs.forEach((doc, d) => {
    for (const b of blocksOf(doc.raw)) {
      list.push({ relpath: doc.relpath, title: doc.title, heading: b.heading, text: b.text, words: b.words, doc: d, shingles: b.shingles, hashed: b.hashed });
    }
    progress?.("reading", d + 1, docs.length);
  });
  return list;
}

// Blocks and shingles of a text do not depend on its document, so repeated runs (the
// duplicates view open while a document is saved) only split texts they have not met. Word
// numbers are stable across runs; the reader starts afresh (with the blocks) once edits have
// brought it near its limit of words.
const cache = { key: "", byRaw: new Map<string, RawBlock[]>(), reader: new ShingleReader(0) };

function cachedCandidates(docs: readonly Doc[], options: DuplicateOptions, progress?: DuplicateProgress): Candidate[] {
  const key = `${options.shingleSize}:${options.minWords}`;
  if (cache.key !== key || !cache.reader.roomy) Object.assign(cache, { key, byRaw: new Map(), reader: new ShingleReader(options.shingleSize) });
  const next = new Map<string, RawBlock[]>();
  const list = candidatesOf(
    docs,
    (raw) => {
      let blocks = next.get(raw);
      if (!blocks) next.set(raw, (blocks = cache.byRaw.get(raw) ?? readCandidateBlocks(raw, cache.reader, options)));
      return blocks;
    },
    progress,
  );
  cache.byRaw = next;
  return list;
}

function plainCandidates(docs: readonly Doc[], options: DuplicateOptions): Candidate[] {
  return candidatesOf(docs, (raw) => blocksOfRaw(raw, options).map((b) => ({ ...b, shingles: wordShingles(b.text, options.shingleSize), hashed: NOT_HASHED })));
}

function allPairs(list: readonly Candidate[], threshold: number): PairList {
  const pairs = new PairList();
  for (let i = 0; i < list.length; i++) {
    for (let j = i + 1; j < list.length; j++) {
      if (list[i].doc === list[j].doc) continue;
      const similarity = jaccardSimilarity(list[i].shingles, list[j].shingles);
      if (similarity >= threshold) pairs.push(i, j, similarity);
    }
  }
  return pairs;
}

/** Sorts `values[from..to)` in place. */
function sortRange(values: Int32Array, from: number, to: number): void {
  if (to - from > 48) {
    values.subarray(from, to).sort();
    return;
  }
  for (let i = from + 1; i < to; i++) {
    const v = values[i];
    let k = i - 1;
    for (; k >= from && values[k] > v; k--) values[k + 1] = values[k];
    values[k + 1] = v;
  }
}

/**
 * Every run of every candidate numbered so that two runs get one number exactly when their
 * words, and so their texts, are the same; numbers go 0, 1, 2, ... Runs are dealt by the top
 * bits of their hash into parts small enough for a table that stays in the cache, and a run
 * whose hash is in the table is compared word by word with the runs there.
 */
function numberRuns(list: readonly Candidate[], size: number): { runStart: Int32Array; ids: Int32Array; count: number } {
  const n = list.length;
  const runStart = new Int32Array(n + 1);
  for (let c = 0; c < n; c++) runStart[c + 1] = runStart[c] + list[c].hashed.hashes.length;
  const total = runStart[n];
  const PART_BITS = 8;
  const shift = 32 - PART_BITS;
  const partStart = new Int32Array((1 << PART_BITS) + 1);
  for (let c = 0; c < n; c++) {
    const { hashes } = list[c].hashed;
    for (let r = 0; r < hashes.length; r++) partStart[(hashes[r] >>> shift) + 1] += 1;
  }
  let largest = 0;
  for (let p = 1; p < partStart.length; p++) {
    largest = Math.max(largest, partStart[p]);
    partStart[p] += partStart[p - 1];
  }
  const partHash = new Int32Array(total);
  const partRun = new Int32Array(total);
  const filled = partStart.slice(0, 1 << PART_BITS);
  for (let c = 0; c < n; c++) {
    const { hashes } = list[c].hashed;
    const base = runStart[c];
    for (let r = 0; r < hashes.length; r++) {
      const at = filled[hashes[r] >>> shift]++;
      partHash[at] = hashes[r];
      partRun[at] = base + r;
    }
  }
  const owner = (run: number) => {
    let lo = 0;
    let hi = n - 1;
    while (lo < hi) {
      const mid = (lo + hi + 1) >> 1;
      if (runStart[mid] <= run) lo = mid;
      else hi = mid - 1;
    }
    return lo;
  };
  const same = (a: number, b: number) => {
    const x = owner(a);
    const y = owner(b);
    return sameRun(list[x].hashed.words, a - runStart[x], list[y].hashed.words, b - runStart[y], size);
  };
  const ids = new Int32Array(total);
  let slots = new Int32Array(1 << 10);
  while (slots.length < 2 * largest) slots = new Int32Array(slots.length * 2);
  const mask = slots.length - 1;
  let count = 0;
  for (let p = 0; p < 1 << PART_BITS; p++) {
    // Slots hold an entry of this part + 1; 0 is free.
    slots.fill(0);
    for (let e = partStart[p]; e < partStart[p + 1]; e++) {
      const hash = partHash[e];
      let slot = hash & mask;
      for (;;) {
        const held = slots[slot] - 1;
        if (held < 0) {
          slots[slot] = e + 1;
          ids[partRun[e]] = count++;
          break;
        }
        if (partHash[held] === hash && same(partRun[held], partRun[e])) {
          ids[partRun[e]] = ids[partRun[held]];
          break;
        }
        slot = (slot + 1) & mask;
      }
    }
  }
  return { runStart, ids, count };
}

/**
 * Every candidate's distinct shingles, one candidate after another
 * (`values[start[c]..start[c + 1])`, ascending), as exact numbers mapped through `order` when
 * it is given; and how many numbers there are.
 */
function numberShingles(list: readonly Candidate[], size: number, order?: (frequency: Int32Array) => Int32Array): { start: Int32Array; values: Int32Array; count: number } {
  const n = list.length;
  const { runStart, ids, count } = numberRuns(list, size);
  if (order) {
    const frequency = new Int32Array(count);
    for (let r = 0; r < ids.length; r++) frequency[ids[r]] += 1;
    const rank = order(frequency);
    for (let r = 0; r < ids.length; r++) ids[r] = rank[ids[r]];
  }
  // A candidate's repeated shingles count once.
  const start = new Int32Array(n + 1);
  for (let c = 0; c < n; c++) {
    sortRange(ids, runStart[c], runStart[c + 1]);
    let k = start[c];
    for (let r = runStart[c]; r < runStart[c + 1]; r++) if (r === runStart[c] || ids[r] !== ids[r - 1]) ids[k++] = ids[r];
    start[c + 1] = k;
  }
  return { start, values: ids.subarray(0, start[n]), count };
}

/** Ranks of numbers by how often they occur, rarest first, ties by number (a counting sort). */
function rarestFirst(frequency: Int32Array): Int32Array {
  let most = 0;
  for (let id = 0; id < frequency.length; id++) most = Math.max(most, frequency[id]);
  const byCount = new Int32Array(most + 2);
  for (let id = 0; id < frequency.length; id++) byCount[frequency[id] + 1] += 1;
  for (let k = 1; k < byCount.length; k++) byCount[k] += byCount[k - 1];
  const rank = new Int32Array(frequency.length);
  for (let id = 0; id < frequency.length; id++) rank[id] = byCount[frequency[id]]++;
  return rank;
}

/** The number of values in both ascending ranges `values[a..aEnd)` and `values[b..bEnd)`. */
function sortedIntersection(values: Int32Array, a: number, aEnd: number, b: number, bEnd: number): number {
  let inter = 0;
  while (a < aEnd && b < bEnd) {
    const x = values[a];
    const y = values[b];
    if (x === y) {
      inter += 1;
      a += 1;
      b += 1;
    } else if (x < y) a += 1;
    else b += 1;
  }
  return inter;
}

/** `allPairs` over the numbered shingles: the same counts, so the same similarities. */
function allPairsOfNumbers(list: readonly Candidate[], size: number, threshold: number): PairList {
  const { start, values } = numberShingles(list, size);
  const pairs = new PairList();
  for (let i = 0; i < list.length; i++) {
    for (let j = i + 1; j < list.length; j++) {
      if (list[i].doc === list[j].doc) continue;
      const inter = sortedIntersection(values, start[i], start[i + 1], start[j], start[j + 1]);
      const similarity = jaccardFromCounts(inter, start[i + 1] - start[i], start[j + 1] - start[j]);
      if (similarity >= threshold) pairs.push(i, j, similarity);
    }
  }
  return pairs;
}

// Slack for the float steps in the overlap bound; far above any rounding error
// for sets of realistic size, far below one shingle.
const BOUND_SLACK = 1e-9;

/**
 * Pairs at or above a positive threshold, through an inverted index. If
 * fl(I/U) >= t then I >= (t - tiny)·max(|A|,|B|), so each set must share one of
 * its first |X| - ceil(t·|X|) + 1 shingles in a fixed global order with the other
 * (prefix filter), and fl(min/max) >= fl(I/U) >= t (size filter). Survivors get
 * the exact test, with the same integers and the same division as the plain one.
 * Pairs come out in the plain finder's order: by first candidate, then second.
 */
function indexedPairs(list: readonly Candidate[], size: number, threshold: number, progress?: DuplicateProgress): PairList {
  const n = list.length;
  // Rarest first keeps the prefixes' posting lists short. A shingle repeated within a
  // candidate counts more than once here: that only moves it in the order, and any fixed
  // order finds the same pairs.
  const { start, values: ranks, count: table } = numberShingles(list, size, rarestFirst);

  // The postings of every prefix, as one array in candidate order per shingle.
  const prefixEnd = new Int32Array(n);
  const postStart = new Int32Array(table + 1);
  for (let c = 0; c < n; c++) {
    const length = start[c + 1] - start[c];
    const overlap = Math.max(1, Math.ceil(threshold * length - BOUND_SLACK));
    prefixEnd[c] = start[c] + Math.max(0, length - overlap + 1);
    for (let k = start[c]; k < prefixEnd[c]; k++) postStart[ranks[k] + 1] += 1;
  }
  for (let t = 1; t <= table; t++) postStart[t] += postStart[t - 1];
  const postings = new Int32Array(postStart[table]);
  const filled = postStart.slice(0, table);
  for (let c = 0; c < n; c++) for (let k = start[c]; k < prefixEnd[c]; k++) postings[filled[ranks[k]]++] = c;

  const docOf = Int32Array.from(list, (c) => c.doc);
  const lastSeen = new Int32Array(n).fill(-1);
  const found = new PairList();
  for (let i = 0; i < n; i++) {
    const length = start[i + 1] - start[i];
    for (let k = start[i]; k < prefixEnd[i]; k++) {
      const token = ranks[k];
      for (let p = postStart[token]; p < postStart[token + 1]; p++) {
        const j = postings[p];
        if (j >= i) break;
        if (lastSeen[j] === i) continue;
        lastSeen[j] = i;
        if (docOf[j] === docOf[i]) continue;
        const theirs = start[j + 1] - start[j];
        if (!(Math.min(length, theirs) / Math.max(length, theirs) >= threshold)) continue;
        const inter = sortedIntersection(ranks, start[j], start[j + 1], start[i], start[i + 1]);
        const similarity = jaccardFromCounts(inter, theirs, length);
        if (similarity >= threshold) found.push(j, i, similarity);
      }
    }
    progress?.("comparing", i + 1, n);
  }
  return byFirst(found, n);
}

/**
 * The pairs ordered by first candidate, then second, for pairs found in order of their
 * second: a stable counting sort by the first keeps each first's seconds ascending.
 */
function byFirst(pairs: PairList, n: number): PairList {
  const at = new Int32Array(n + 1);
  for (let p = 0; p < pairs.length; p++) at[pairs.first[p] + 1] += 1;
  for (let k = 1; k <= n; k++) at[k] += at[k - 1];
  const sorted = new PairList();
  sorted.first = new Int32Array(pairs.length);
  sorted.second = new Int32Array(pairs.length);
  sorted.similarity = new Float64Array(pairs.length);
  sorted.length = pairs.length;
  for (let p = 0; p < pairs.length; p++) {
    const to = at[pairs.first[p]]++;
    sorted.first[to] = pairs.first[p];
    sorted.second[to] = pairs.second[p];
    sorted.similarity[to] = pairs.similarity[p];
  }
  return sorted;
}

function find(parent: Int32Array, x: number): number {
  while (parent[x] !== x) {
    parent[x] = parent[parent[x]];
    x = parent[x];
  }
  return x;
}

/** Union-find over the pairs (kept in i, j order), then groups as the report orders them. */
function report(list: readonly Candidate[], pairs: PairList, comparedDocs: number): DuplicateReport {
  const parent = new Int32Array(list.length);
  for (let k = 0; k < list.length; k++) parent[k] = k;
  for (let p = 0; p < pairs.length; p++) {
    const ri = find(parent, pairs.first[p]);
    const rj = find(parent, pairs.second[p]);
    if (ri !== rj) parent[ri] = rj;
  }
  const sets = new Map<number, number[]>();
  list.forEach((_, k) => {
    const root = find(parent, k);
    const members = sets.get(root);
    if (members) members.push(k);
    else sets.set(root, [k]);
  });
  // Summed in pair order, as the plain finder sums, so the means are equal to the last bit.
  const totals = new Float64Array(list.length);
  const counts = new Int32Array(list.length);
  for (let p = 0; p < pairs.length; p++) {
    const root = find(parent, pairs.first[p]);
    totals[root] += pairs.similarity[p];
    counts[root] += 1;
  }
  const groups: Omit<DuplicateGroup, "id">[] = [];
  for (const [root, members] of sets) {
    if (members.length < 2 || new Set(members.map((k) => list[k].doc)).size < 2) continue;
    const occurrences = members
      .map((k) => list[k])
      .sort((a, b) => b.words - a.words)
      .map(({ relpath, title, heading, text, words: n }) => ({ relpath, title, heading, text, words: n }));
    const total = occurrences.reduce((n, o) => n + o.words, 0);
    groups.push({
      similarity: counts[root] > 0 ? totals[root] / counts[root] : 1,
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
  const { size } = cache.reader;
  // At a threshold of 0 or below every pair qualifies, shared shingles or not; only the full comparison finds them.
  const pairs = opts.threshold > 0 ? indexedPairs(list, size, opts.threshold, progress) : allPairsOfNumbers(list, size, opts.threshold);
  return report(list, pairs, docs.length);
}
