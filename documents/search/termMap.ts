// The term stores of the search index, in place of the library's radix tree of Maps.
//
// A large workspace has a few hundred thousand terms, most of them in one document. A tree
// node, its Map and a string per term cost hundreds of bytes each; here the characters of
// every term lie in one array of UTF-16 units with an offset per term:
// - `SortedTerms`: the terms in code unit order (the order of `<` on strings). A prefix is a
//   range found by binary search; the fuzzy look-up walks that order as the library walks
//   its tree, finding each node's children by binary search over the next character.
// - `TermDictionary`: terms in the order they were met, found by hashing, for the terms of
//   recent changes until they are merged into a sorted store.
// Both answer the library's prefix and fuzzy look-ups with the same terms and distances.

const EMPTY_CHARS = new Uint16Array(0);
const ONE_OFFSET = new Uint32Array(1);

/** Code units of `text` from `from`, compared with `chars[at..at+length)`: negative when the stored run sorts first. */
function compareRun(chars: Uint16Array, at: number, length: number, text: string, from: number, textLength: number): number {
  const n = Math.min(length, textLength);
  for (let i = 0; i < n; i++) {
    const d = chars[at + i] - text.charCodeAt(from + i);
    if (d !== 0) return d;
  }
  return length - textLength;
}

/**
 * The library's banded edit-distance table for one query: row `i` holds the distances of
 * the query's prefixes to a term's first `i` characters, only within `maxDistance` of the
 * diagonal; cells outside the band keep `maxDistance + 1`.
 */
class EditRows {
  readonly n: number;
  readonly maxDistance: number;
  readonly codes: Uint16Array;
  readonly matrix: Uint8Array;

  constructor(query: string, maxDistance: number) {
    const n = query.length + 1;
    this.n = n;
    this.maxDistance = maxDistance;
    this.codes = new Uint16Array(query.length);
    for (let j = 0; j < query.length; j++) this.codes[j] = query.charCodeAt(j);
    this.matrix = new Uint8Array((n + maxDistance) * n).fill(maxDistance + 1);
    for (let j = 0; j < n; ++j) this.matrix[j] = j;
    for (let i = 1; i < n + maxDistance; ++i) this.matrix[i * n] = i;
  }

  /** The distance of the whole query to a term of `i` characters whose rows are filled. */
  distance(i: number): number {
    return this.matrix[i * this.n + this.n - 1];
  }

  /**
   * Fills row `i` for a term of `length` characters whose `i`th character is `char`:
   * `DEAD` when no cell is within reach (nor for any term that starts with these `i`
   * characters), `FAR` when this term cannot end within reach (each cell's distance plus
   * the difference between what is left of the term and of the query is too much), `NEAR`
   * otherwise. The cells are the library's, filled as its walk fills them.
   */
  fillToward(i: number, char: number, length: number): number {
    const { n, maxDistance, codes, matrix } = this;
    const thisRow = n * i;
    const prevRow = thisRow - n;
    let minDistance = matrix[thisRow];
    const left = length - i - (n - 1);
    const jmin = Math.max(0, i - maxDistance - 1);
    const jmax = Math.min(n - 1, i + maxDistance);
    let least = jmin === 0 ? minDistance + Math.abs(left) : maxDistance + 1;
    for (let j = jmin; j < jmax; ++j) {
      const rpl = matrix[prevRow + j] + (char !== codes[j] ? 1 : 0);
      const del = matrix[prevRow + j + 1] + 1;
      const ins = matrix[thisRow + j] + 1;
      const dist = (matrix[thisRow + j + 1] = Math.min(rpl, del, ins));
      if (dist < minDistance) minDistance = dist;
      const bound = dist + Math.abs(left + j + 1);
      if (bound < least) least = bound;
    }
    return minDistance > maxDistance ? DEAD : least > maxDistance ? FAR : NEAR;
  }
}

const DEAD = 0;
const FAR = 1;
const NEAR = 2;

/** Terms in code unit order, in one array of characters with an offset per term; built once, never changed. */
export class SortedTerms {
  static readonly empty = new SortedTerms(EMPTY_CHARS, ONE_OFFSET);

  /** `start[k]` is where term `k` begins in `chars`; `start[size]` is the end of the last. */
  constructor(
    readonly chars: Uint16Array,
    readonly start: Uint32Array,
  ) {
    // Worked out with the store, so that the first query after a merge does not wait for it.
    this.#lengths = this.#byLength();
  }

  /** The distinct terms of `terms`, sorted. */
  static from(terms: Iterable<string>): SortedTerms {
    const sorted = [...new Set(terms)].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    const start = new Uint32Array(sorted.length + 1);
    let used = 0;
    sorted.forEach((term, k) => {
      start[k] = used;
      used += term.length;
    });
    start[sorted.length] = used;
    const chars = new Uint16Array(used);
    sorted.forEach((term, k) => {
      for (let i = 0; i < term.length; i++) chars[start[k] + i] = term.charCodeAt(i);
    });
    return new SortedTerms(chars, start);
  }

  get size(): number {
    return this.start.length - 1;
  }

  length(k: number): number {
    return this.start[k + 1] - this.start[k];
  }

  term(k: number): string {
    return String.fromCharCode(...this.chars.subarray(this.start[k], this.start[k + 1]));
  }

  /** The index of `term`, or -1. */
  find(term: string): number {
    const k = this.#lowerBound(term, term.length, 0);
    return k < this.size && this.#compare(k, term, term.length, 0) === 0 ? k : -1;
  }

  /** The terms that start with `prefix`, `prefix` itself included: indexes `lo` to `hi - 1`. */
  prefixRange(prefix: string): { lo: number; hi: number } {
    const lo = this.#lowerBound(prefix, prefix.length, 0);
    const hi = this.#lowerBound(prefix, prefix.length, 1);
    return { lo, hi };
  }

  /**
   * Calls `found` with each term within `maxDistance` edits of `query` and its distance,
   * the library's table filled as its walk of the tree fills it. Only the terms whose
   * length is within `maxDistance` of the query's can match; they are walked length by
   * length, in order, each reusing the rows of the characters it shares with the term
   * before it, and passing over every term that starts with a prefix from which no term
   * of that length can end within reach.
   */
  fuzzy(query: string, maxDistance: number, found: (k: number, distance: number) => void): void {
    const { chars, start } = this;
    const { order, lengthStart, lcp } = this.#lengths;
    const shortest = Math.max(1, query.length - maxDistance);
    const longest = Math.min(lengthStart.length - 2, query.length + maxDistance);
    // The table grows with the square of the query's length: a pasted run of thousands of
    // characters near no term must not cost it.
    if (shortest > longest || lengthStart[shortest] === lengthStart[longest + 1]) return;
    const rows = new EditRows(query, maxDistance);
    for (let length = shortest; length <= longest; length++) {
      const end = lengthStart[length + 1];
      /** Rows 1 to `valid` are filled for the first `valid` characters of the term at hand. */
      let valid = 0;
      for (let at = lengthStart[length]; at < end; at++) {
        const shared = lcp[at];
        if (shared < valid) valid = shared;
        const from = start[order[at]];
        let reach = NEAR;
        while (valid < length && reach === NEAR) {
          reach = rows.fillToward(valid + 1, chars[from + valid], length);
          valid += 1;
        }
        if (reach === NEAR) {
          const distance = rows.distance(length);
          if (distance <= maxDistance) found(order[at], distance);
          continue;
        }
        // Every term of this length after it that shares the prefix ends out of reach too.
        while (at + 1 < end && lcp[at + 1] >= valid) at++;
      }
    }
  }

  readonly #lengths: { order: Uint32Array; lengthStart: Uint32Array; lcp: Uint8Array };

  /**
   * The terms by length, and in order within a length: `order[lengthStart[n]]` to
   * `order[lengthStart[n + 1] - 1]` are the terms of `n` characters; `lcp[at]` is how many
   * characters `order[at]` shares with the term before it of the same length.
   */
  #byLength(): { order: Uint32Array; lengthStart: Uint32Array; lcp: Uint8Array } {
    const { chars, start } = this;
    const size = this.size;
    let longest = 0;
    for (let k = 0; k < size; k++) longest = Math.max(longest, start[k + 1] - start[k]);
    const lengthStart = new Uint32Array(longest + 2);
    for (let k = 0; k < size; k++) lengthStart[start[k + 1] - start[k] + 1] += 1;
    for (let n = 1; n < lengthStart.length; n++) lengthStart[n] += lengthStart[n - 1];
    const order = new Uint32Array(size);
    const next = lengthStart.slice();
    for (let k = 0; k < size; k++) order[next[start[k + 1] - start[k]]++] = k;
    const lcp = new Uint8Array(size);
    for (let n = 1; n <= longest; n++) {
      for (let at = lengthStart[n] + 1; at < lengthStart[n + 1]; at++) {
        const a = start[order[at - 1]];
        const b = start[order[at]];
        const most = Math.min(n, 255);
        let i = 0;
        while (i < most && chars[a + i] === chars[b + i]) i++;
        lcp[at] = i;
      }
    }
    return { order, lengthStart, lcp };
  }

  /** Term `k` against `text[from..from+length)`. */
  #compare(k: number, text: string, length: number, from: number): number {
    return compareRun(this.chars, this.start[k], this.start[k + 1] - this.start[k], text, from, length);
  }

  /** The first term not below `text` (`past` 0), or the first that sorts after every term starting with it (`past` 1). */
  #lowerBound(text: string, length: number, past: 0 | 1): number {
    const { chars, start } = this;
    let lo = 0;
    let hi = this.size;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      const termLength = start[mid + 1] - start[mid];
      let d = compareRun(chars, start[mid], past ? Math.min(termLength, length) : termLength, text, 0, length);
      if (past && d === 0) d = -1;
      if (d < 0) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }
}

function hashText(text: string): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
  return h >>> 0;
}

/** Terms numbered in the order they were added, found by their hash; for the few terms of recent changes. */
export class TermDictionary {
  #chars = new Uint16Array(256);
  #start = new Uint32Array(33);
  #hashes = new Uint32Array(32);
  /** Open addressing: a term's number plus one, 0 for an empty slot. */
  #slots = new Int32Array(64);
  #size = 0;
  #scratch = new Uint16Array(64);

  get size(): number {
    return this.#size;
  }

  length(id: number): number {
    return this.#start[id + 1] - this.#start[id];
  }

  term(id: number): string {
    return String.fromCharCode(...this.#chars.subarray(this.#start[id], this.#start[id + 1]));
  }

  /** The number of `term`, or -1. */
  idOf(term: string): number {
    const mask = this.#slots.length - 1;
    for (let slot = hashText(term) & mask; ; slot = (slot + 1) & mask) {
      const id = this.#slots[slot] - 1;
      if (id < 0) return -1;
      if (this.#equals(id, term)) return id;
    }
  }

  /** The number of `term`, added last when it is new. */
  add(term: string): number {
    if (term.length > this.#scratch.length) this.#scratch = new Uint16Array(term.length);
    for (let i = 0; i < term.length; i++) this.#scratch[i] = term.charCodeAt(i);
    return this.addUnits(this.#scratch, term.length);
  }

  /** The number of the term in `units[0..length)`, added last when it is new. */
  addUnits(units: Uint16Array, length: number): number {
    let hash = 0x811c9dc5;
    for (let i = 0; i < length; i++) hash = Math.imul(hash ^ units[i], 0x01000193);
    hash >>>= 0;
    let mask = this.#slots.length - 1;
    let slot = hash & mask;
    for (; ; slot = (slot + 1) & mask) {
      const id = this.#slots[slot] - 1;
      if (id < 0) break;
      if (this.#hashes[id] === hash && this.#equalsUnits(id, units, length)) return id;
    }
    const id = this.#size++;
    if (id + 1 >= this.#start.length) this.#start = grown(this.#start, id + 2);
    if (id >= this.#hashes.length) this.#hashes = grown(this.#hashes, id + 1);
    const at = this.#start[id];
    if (at + length > this.#chars.length) this.#chars = grown(this.#chars, at + length);
    this.#chars.set(units.subarray(0, length), at);
    this.#start[id + 1] = at + length;
    this.#hashes[id] = hash;
    if (2 * this.#size > this.#slots.length) {
      this.#slots = new Int32Array(this.#slots.length * 2);
      mask = this.#slots.length - 1;
      for (let k = 0; k < this.#size; k++) {
        let s = this.#hashes[k] & mask;
        while (this.#slots[s] !== 0) s = (s + 1) & mask;
        this.#slots[s] = k + 1;
      }
    } else this.#slots[slot] = id + 1;
    return id;
  }

  startsWith(id: number, prefix: string): boolean {
    const length = this.length(id);
    return length >= prefix.length && compareRun(this.#chars, this.#start[id], prefix.length, prefix, 0, prefix.length) === 0;
  }

  /** Term `a` against term `b`, in code unit order. */
  compare(a: number, b: number): number {
    const chars = this.#chars;
    const start = this.#start;
    const la = start[a + 1] - start[a];
    const lb = start[b + 1] - start[b];
    const n = Math.min(la, lb);
    for (let i = 0; i < n; i++) {
      const d = chars[start[a] + i] - chars[start[b] + i];
      if (d !== 0) return d;
    }
    return la - lb;
  }

  /** Term `id` against term `k` of `sorted`, in code unit order. */
  compareWith(id: number, sorted: SortedTerms, k: number): number {
    const chars = this.#chars;
    const at = this.#start[id];
    const length = this.length(id);
    const other = sorted.chars;
    const otherAt = sorted.start[k];
    const otherLength = sorted.start[k + 1] - otherAt;
    const n = Math.min(length, otherLength);
    for (let i = 0; i < n; i++) {
      const d = chars[at + i] - other[otherAt + i];
      if (d !== 0) return d;
    }
    return length - otherLength;
  }

  /** Copies term `id` into `into` at `at`. */
  copyTo(id: number, into: Uint16Array, at: number): void {
    into.set(this.#chars.subarray(this.#start[id], this.#start[id + 1]), at);
  }

  /** Calls `found` with each term within `maxDistance` edits of `query` and its distance. */
  fuzzy(query: string, maxDistance: number, found: (id: number, distance: number) => void): void {
    let rows: EditRows | null = null;
    const chars = this.#chars;
    const start = this.#start;
    for (let id = 0; id < this.#size; id++) {
      const from = start[id];
      const length = start[id + 1] - from;
      if (Math.abs(length - query.length) > maxDistance) continue;
      rows ??= new EditRows(query, maxDistance);
      let reach = NEAR;
      for (let i = 0; i < length && reach === NEAR; i++) reach = rows.fillToward(i + 1, chars[from + i], length);
      const distance = rows.distance(length);
      if (reach === NEAR && distance <= maxDistance) found(id, distance);
    }
  }

  #equalsUnits(id: number, units: Uint16Array, length: number): boolean {
    if (this.length(id) !== length) return false;
    const at = this.#start[id];
    for (let i = 0; i < length; i++) if (this.#chars[at + i] !== units[i]) return false;
    return true;
  }

  #equals(id: number, term: string): boolean {
    return this.length(id) === term.length && compareRun(this.#chars, this.#start[id], term.length, term, 0, term.length) === 0;
  }
}

/** A copy of `array` with room for at least `need` items, doubling. */
export function grown<T extends Uint8Array | Uint16Array | Uint32Array | Int32Array | Float64Array>(array: T, need: number): T {
  let size = Math.max(array.length, 16);
  while (size < need) size *= 2;
  const next = new (array.constructor as new (n: number) => T)(size);
  next.set(array);
  return next;
}
