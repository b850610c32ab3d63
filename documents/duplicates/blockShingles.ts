// The shingles of a block as hashes of runs of word numbers, read straight from the characters:
// no word and no shingle ever becomes a string, and nothing is looked up per shingle in a table
// as large as the workspace, so reading a block touches little memory beyond its own. A hash
// only says where to look: runs of equal hashes are compared word by word before they count as
// one shingle.

const NO_WORDS = new Int32Array(0);

/** True for the characters a word is made of: ASCII letters (already lower-cased) and digits. */
function isWordChar(c: number): boolean {
  return (c >= 97 && c <= 122) || (c >= 48 && c <= 57);
}

function mix(hash: number): number {
  hash = Math.imul(hash ^ (hash >>> 16), 0x85ebca6b);
  hash = Math.imul(hash ^ (hash >>> 13), 0xc2b2ae35);
  return hash ^ (hash >>> 16);
}

function grown(array: Int32Array, length: number): Int32Array {
  if (array.length >= length) return array;
  const next = new Int32Array(Math.max(length, array.length * 2));
  next.set(array);
  return next;
}

// Past this many distinct words the reader is replaced, so edits cannot grow it without end.
const WORD_LIMIT = 1 << 22;

/** Words numbered from 1 by their characters, in a table the size of the vocabulary. */
class WordIds {
  #chars = new Uint16Array(1 << 16);
  #used = 0;
  /** Per word number: where its characters start in `#chars`, how many, and their hash. */
  #starts: Int32Array = new Int32Array(1 << 12);
  #lengths: Int32Array = new Int32Array(1 << 12);
  #hashes: Int32Array = new Int32Array(1 << 12);
  /** Word number in each slot; 0 for a free slot. */
  #slots = new Int32Array(1 << 13);
  #count = 0;

  get count(): number {
    return this.#count;
  }

  /** Writes the numbers of the words of `lower`, a lower-cased text, into `out`; returns how many. */
  read(lower: string, out: Int32Array): number {
    let n = 0;
    const end = lower.length;
    for (let i = 0; i < end; ) {
      let c = lower.charCodeAt(i);
      if (!isWordChar(c)) {
        i += 1;
        continue;
      }
      const start = i;
      let hash = 0x811c9dc5;
      do {
        hash = Math.imul(hash ^ c, 0x01000193);
        c = ++i < end ? lower.charCodeAt(i) : 0;
      } while (isWordChar(c));
      out[n++] = this.#id(lower, start, i, mix(hash));
    }
    return n;
  }

  #id(text: string, start: number, end: number, hash: number): number {
    const length = end - start;
    const slots = this.#slots;
    const mask = slots.length - 1;
    for (let slot = hash & mask; ; slot = (slot + 1) & mask) {
      const id = slots[slot];
      if (id === 0) {
        slots[slot] = this.#add(text, start, end, hash);
        if (this.#count * 2 > slots.length) this.#rehash();
        return this.#count;
      }
      if (this.#hashes[id] !== hash || this.#lengths[id] !== length) continue;
      const chars = this.#chars;
      let k = 0;
      for (let at = this.#starts[id]; k < length && chars[at + k] === text.charCodeAt(start + k); k++);
      if (k === length) return id;
    }
  }

  #add(text: string, start: number, end: number, hash: number): number {
    const id = ++this.#count;
    if (this.#used + (end - start) > this.#chars.length) {
      const chars = new Uint16Array(Math.max(this.#chars.length * 2, this.#used + (end - start)));
      chars.set(this.#chars);
      this.#chars = chars;
    }
    this.#starts = grown(this.#starts, id + 1);
    this.#lengths = grown(this.#lengths, id + 1);
    this.#hashes = grown(this.#hashes, id + 1);
    this.#starts[id] = this.#used;
    this.#lengths[id] = end - start;
    this.#hashes[id] = hash;
    for (let i = start; i < end; i++) this.#chars[this.#used++] = text.charCodeAt(i);
    return id;
  }

  #rehash(): void {
    const slots = new Int32Array(this.#slots.length * 2);
    const mask = slots.length - 1;
    for (let id = 1; id <= this.#count; id++) {
      let slot = this.#hashes[id] & mask;
      while (slots[slot] !== 0) slot = (slot + 1) & mask;
      slots[slot] = id;
    }
    this.#slots = slots;
  }
}

/** The shingles of one block, one per run of words, repeats included. */
export interface BlockShingles {
  /** The block's word numbers, padded with 0 (no word's number) to at least one shingle. */
  words: Int32Array;
  /** The hash of the run of words starting at each word that starts a shingle. */
  hashes: Int32Array;
}

const NO_SHINGLES: BlockShingles = { words: NO_WORDS, hashes: NO_WORDS };

export function hashRun(words: Int32Array, from: number, size: number): number {
  let hash = 0x811c9dc5;
  for (let i = from; i < from + size; i++) hash = Math.imul(hash ^ words[i], 0x01000193) ^ (hash >>> 15);
  return mix(hash);
}

/** True when the runs of `size` words at `a` in `x` and at `b` in `y` hold the same words. */
export function sameRun(x: Int32Array, a: number, y: Int32Array, b: number, size: number): boolean {
  for (let i = 0; i < size; i++) if (x[a + i] !== y[b + i]) return false;
  return true;
}

/** Reads blocks into their shingles of `size` words (one of no words when `size` is below 1). */
export class ShingleReader {
  readonly #words = new WordIds();
  readonly size: number;
  readonly #wordless: boolean;
  #text: Int32Array = new Int32Array(1 << 12);

  constructor(size: number) {
    this.#wordless = !(size >= 1);
    this.size = this.#wordless ? 1 : size;
  }

  /** True while the vocabulary is far from the limit. */
  get roomy(): boolean {
    return this.#words.count < WORD_LIMIT;
  }

  /** The runs behind `wordShingles(text, size)`: none for a text without words. */
  read(text: string): BlockShingles {
    const lower = text.toLowerCase();
    const size = this.size;
    // A word takes a character and a separator, but the last needs no separator.
    this.#text = grown(this.#text, (lower.length >> 1) + 1 + size);
    let n = this.#words.read(lower, this.#text);
    if (n === 0) return NO_SHINGLES;
    if (this.#wordless) n = 0;
    const words = this.#text.slice(0, Math.max(n, size));
    words.fill(0, n);
    const hashes = new Int32Array(Math.max(1, n - size + 1));
    for (let from = 0; from < hashes.length; from++) hashes[from] = hashRun(words, from, size);
    return { words, hashes };
  }
}
