// Near-duplicate detection between context documents by word shingles.
//
// A shingle is a window of five consecutive runs of ASCII letters and digits in the
// lower-cased text (a text of one to four runs has one shingle: all of them; other
// scripts separate runs and are dropped, so two texts wholly in another script share
// nothing). Shingles are never written out as strings: a window is known by where its
// runs stand in its text and by a hash of them, and two windows are the same shingle
// only when their runs' characters are. Equal hashes only propose a match.

export const SHINGLE_SIZE = 5;
export const OVERLAP_THRESHOLD = 0.15;

const isRunChar = (c: number) => (c >= 97 && c <= 122) || (c >= 48 && c <= 57);

/** Shingles of a text of `runs` runs, before duplicates are dropped. */
const windowCount = (runs: number) => (runs >= SHINGLE_SIZE ? runs - SHINGLE_SIZE + 1 : Math.min(runs, 1));

function mix(h: number): number {
  h = Math.imul(h ^ (h >>> 16), 0x85ebca6b);
  h = Math.imul(h ^ (h >>> 13), 0xc2b2ae35);
  return h ^ (h >>> 16);
}

function grow(a: Int32Array, size: number): Int32Array {
  if (a.length >= size) return a;
  const grown = new Int32Array(Math.max(size, a.length * 2));
  grown.set(a);
  return grown;
}

/** The runs of every text, end to end: where each starts and ends in its text, and its hash. */
class Runs {
  starts: Int32Array = new Int32Array(1024);
  ends: Int32Array = new Int32Array(1024);
  hashes: Int32Array = new Int32Array(1024);
  size = 0;

  scan(text: string) {
    // A text of n characters holds at most (n + 1) / 2 runs.
    const room = this.size + ((text.length + 1) >> 1);
    this.starts = grow(this.starts, room);
    this.ends = grow(this.ends, room);
    this.hashes = grow(this.hashes, room);
    const { starts, ends, hashes } = this;
    const n = text.length;
    let size = this.size;
    let i = 0;
    while (i < n) {
      let c = text.charCodeAt(i);
      if (!isRunChar(c)) {
        i++;
        continue;
      }
      const start = i;
      let hash = 0x811c9dc5 | 0;
      do {
        hash = Math.imul(hash ^ c, 0x01000193);
        c = ++i < n ? text.charCodeAt(i) : 0;
      } while (isRunChar(c));
      starts[size] = start;
      ends[size] = i;
      hashes[size] = mix(hash);
      size++;
    }
    this.size = size;
  }
}

/**
 * Every text's distinct shingles, one entry each: the text, its first run, how many
 * runs it spans (five, or fewer for a short text) and its hash.
 */
class Shingles {
  readonly texts: readonly string[];
  readonly runs: Runs;
  readonly owner: Int32Array;
  readonly firstRun: Int32Array;
  readonly span: Int32Array;
  readonly hashes: Int32Array;
  size = 0;

  constructor(texts: readonly string[], runs: Runs, capacity: number) {
    this.texts = texts;
    this.runs = runs;
    this.owner = new Int32Array(capacity);
    this.firstRun = new Int32Array(capacity);
    this.span = new Int32Array(capacity);
    this.hashes = new Int32Array(capacity);
  }

  /** Stages a window as the next entry; `keep` makes it one. */
  stage(text: number, firstRun: number, span: number): number {
    const e = this.size;
    let h = span;
    for (let k = 0; k < span; k++) h = Math.imul(h ^ this.runs.hashes[firstRun + k], 0x01000193);
    this.owner[e] = text;
    this.firstRun[e] = firstRun;
    this.span[e] = span;
    this.hashes[e] = mix(h);
    return e;
  }

  keep() {
    this.size++;
  }

  same(a: number, b: number): boolean {
    if (this.hashes[a] !== this.hashes[b] || this.span[a] !== this.span[b]) return false;
    const { starts, ends, hashes } = this.runs;
    const textA = this.texts[this.owner[a]];
    const textB = this.texts[this.owner[b]];
    for (let k = 0; k < this.span[a]; k++) {
      const ra = this.firstRun[a] + k;
      const rb = this.firstRun[b] + k;
      if (hashes[ra] !== hashes[rb]) return false;
      const length = ends[ra] - starts[ra];
      if (ends[rb] - starts[rb] !== length) return false;
      for (let i = 0; i < length; i++) if (textA.charCodeAt(starts[ra] + i) !== textB.charCodeAt(starts[rb] + i)) return false;
    }
    return true;
  }
}

/** Entry numbers ordered by hash (as unsigned), equal hashes in entry order. */
function byHash(hashes: Int32Array, size: number): Int32Array {
  let order = new Int32Array(size);
  let spare = new Int32Array(size);
  for (let e = 0; e < size; e++) order[e] = e;
  const counts = new Int32Array(0x10001);
  for (const shift of [0, 16]) {
    counts.fill(0);
    for (let k = 0; k < size; k++) counts[((hashes[order[k]] >>> shift) & 0xffff) + 1]++;
    for (let b = 0; b < 0x10000; b++) counts[b + 1] += counts[b];
    for (let k = 0; k < size; k++) spare[counts[(hashes[order[k]] >>> shift) & 0xffff]++] = order[k];
    [order, spare] = [spare, order];
  }
  return order;
}

export interface OverlapPair {
  /** Indices into the list of texts, `i` < `j`. */
  i: number;
  j: number;
  jaccard: number;
}

/**
 * The pairs of texts whose shingle sets have a Jaccard similarity (shared over
 * either; 0 for two empty sets) of at least `OVERLAP_THRESHOLD`, in pair order: by
 * `i`, then by `j`. Since the threshold is above 0, only pairs that share a shingle
 * can qualify. Each text's shingles are made distinct within it; sorting all of them
 * by hash then brings the copies of a shingle together, and only the shingles held
 * by two texts or more are followed to the pairs that share them.
 */
export function overlappingPairs(raws: readonly string[]): OverlapPair[] {
  const n = raws.length;
  const texts = raws.map((raw) => raw.toLowerCase());
  const runs = new Runs();
  const runStart = new Int32Array(n + 1);
  let capacity = 0;
  for (let d = 0; d < n; d++) {
    runs.scan(texts[d]);
    runStart[d + 1] = runs.size;
    capacity += windowCount(runs.size - runStart[d]);
  }

  // Each text's distinct shingles, through a table of its own that is cleared by
  // moving on to the next text's mark.
  const shingles = new Shingles(texts, runs, capacity);
  const setSize = new Int32Array(n);
  let slots = new Int32Array(0);
  let marks = new Int32Array(0);
  for (let d = 0; d < n; d++) {
    const count = runStart[d + 1] - runStart[d];
    const windows = windowCount(count);
    let size = 16;
    while (size < 2 * windows) size *= 2;
    if (slots.length < size) {
      slots = new Int32Array(size);
      marks = new Int32Array(size);
    }
    const mask = size - 1;
    const before = shingles.size;
    for (let w = 0; w < windows; w++) {
      const e = shingles.stage(d, runStart[d] + w, Math.min(count, SHINGLE_SIZE));
      let slot = shingles.hashes[e] & mask;
      let seen = false;
      for (; marks[slot] === d + 1; slot = (slot + 1) & mask) {
        if (shingles.same(slots[slot], e)) {
          seen = true;
          break;
        }
      }
      if (seen) continue;
      marks[slot] = d + 1;
      slots[slot] = e;
      shingles.keep();
    }
    setSize[d] = shingles.size - before;
  }

  // Shingles held by two texts or more, each with its holders in text order (the
  // sort keeps entry order among equal hashes). Copies of one shingle share a hash;
  // a hash shared by different shingles is told apart here.
  const order = byHash(shingles.hashes, shingles.size);
  const holders: number[] = [];
  const holdersStart: number[] = [0];
  const taken = new Uint8Array(shingles.size);
  for (let p = 0; p < order.length; ) {
    let q = p + 1;
    while (q < order.length && shingles.hashes[order[q]] === shingles.hashes[order[p]]) q++;
    for (let r = p; q - p > 1 && r < q; r++) {
      if (taken[r]) continue;
      const first = holders.length;
      holders.push(shingles.owner[order[r]]);
      for (let s = r + 1; s < q; s++) {
        if (taken[s] || !shingles.same(order[r], order[s])) continue;
        taken[s] = 1;
        holders.push(shingles.owner[order[s]]);
      }
      if (holders.length - first > 1) holdersStart.push(holders.length);
      else holders.length = first;
    }
    p = q;
  }
  const sharedCount = holdersStart.length - 1;

  // The shared shingles of each text, laid end to end by text.
  const memberStart = new Int32Array(n + 1);
  for (const d of holders) memberStart[d + 1]++;
  for (let d = 0; d < n; d++) memberStart[d + 1] += memberStart[d];
  const members = new Int32Array(holders.length);
  const fill = memberStart.slice(0, n);
  for (let id = 0; id < sharedCount; id++) {
    for (let h = holdersStart[id]; h < holdersStart[id + 1]; h++) members[fill[holders[h]]++] = id;
  }

  // While text i is compared, `current[id]` is where i stands among the shingle's
  // holders, so the later holders are exactly the texts after i.
  const current = Int32Array.from(holdersStart);
  const shared = new Int32Array(n);
  const partners: number[] = [];
  const pairs: OverlapPair[] = [];
  for (let i = 0; i < n; i++) {
    for (let k = memberStart[i]; k < memberStart[i + 1]; k++) {
      const id = members[k];
      const end = holdersStart[id + 1];
      for (let h = current[id] + 1; h < end; h++) {
        const j = holders[h];
        if (shared[j]++ === 0) partners.push(j);
      }
      current[id]++;
    }
    partners.sort((x, y) => x - y);
    for (const j of partners) {
      const both = shared[j];
      shared[j] = 0;
      const similarity = both / (setSize[i] + setSize[j] - both);
      if (similarity >= OVERLAP_THRESHOLD) pairs.push({ i, j, jaccard: similarity });
    }
    partners.length = 0;
  }
  return pairs;
}

/**
 * The distinct shingles of one text, each written as its runs joined by single spaces (runs hold
 * only letters and digits, so the join is unambiguous), in order of first appearance. The same
 * sets as `overlappingPairs` compares, for callers that keep them between calls.
 */
export function shingleSet(raw: string): string[] {
  const text = raw.toLowerCase();
  const runs: string[] = [];
  const n = text.length;
  for (let i = 0; i < n; ) {
    if (!isRunChar(text.charCodeAt(i))) {
      i++;
      continue;
    }
    const start = i;
    while (i < n && isRunChar(text.charCodeAt(i))) i++;
    runs.push(text.slice(start, i));
  }
  const windows = windowCount(runs.length);
  const span = Math.min(runs.length, SHINGLE_SIZE);
  const seen = new Set<string>();
  for (let w = 0; w < windows; w++) seen.add(runs.slice(w, w + span).join(" "));
  return [...seen];
}
