// Shingles as integers, read straight from the characters of a text: no word and no shingle
// ever becomes a string. Words are looked up by their characters in a small table, runs of
// words by their word numbers in a large one; both are open-addressing tables over typed
// arrays, compared exactly, so two shingles get one number exactly when their texts are equal.

// Far more shingles than a workspace that fits in memory holds; the tables double below it.
const SHINGLE_LIMIT = 2 ** 26;
const NO_IDS = new Int32Array(0);

/** True for the characters a word is made of: ASCII letters (already lower-cased) and digits. */
function isWordChar(c: number): boolean {
  return (c >= 97 && c <= 122) || (c >= 48 && c <= 57);
}

function mix(hash: number): number {
  hash = Math.imul(hash ^ (hash >>> 16), 0x85ebca6b);
  return hash ^ (hash >>> 13);
}

function grown(array: Int32Array, length: number): Int32Array {
  if (array.length >= length) return array;
  const next = new Int32Array(Math.max(length, array.length * 2));
  next.set(array);
  return next;
}

/** Words numbered from 1 by their characters. */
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

function hashRun(words: Int32Array, from: number, size: number): number {
  let hash = 0x811c9dc5;
  for (let i = from; i < from + size; i++) hash = Math.imul(hash ^ words[i], 0x01000193) ^ (hash >>> 15);
  return mix(hash);
}

/**
 * The shingles of texts as numbers 0, 1, 2, ... in the order first met, so tables indexed by
 * them stay as small as the distinct shingles. A run of fewer words than a shingle (a short
 * text's one shingle) is its word numbers padded with 0, which no word has.
 */
export class ShingleIds {
  readonly #words = new WordIds();
  readonly #size: number;
  /** Shingles of no words: every text with a word has that one shingle. */
  readonly #wordless: boolean;
  /** `#size` word numbers per shingle number. */
  #runs: Int32Array;
  /** Shingle number + 1 in each slot; 0 for a free slot. */
  #slots = new Int32Array(1 << 16);
  /** The call that last gave each shingle, so a text's repeated shingles are given once. */
  #given: Int32Array = new Int32Array(1 << 15);
  #call = 0;
  #count = 0;
  #text: Int32Array = new Int32Array(1 << 12);
  #out: Int32Array = new Int32Array(1 << 12);

  constructor(size: number) {
    this.#wordless = !(size >= 1);
    this.#size = this.#wordless ? 1 : size;
    this.#runs = new Int32Array(this.#size << 15);
  }

  /** How many distinct shingles have been numbered. */
  get count(): number {
    return this.#count;
  }

  /** True while far from the limit; past half of it the finder starts afresh. */
  get roomy(): boolean {
    return this.#count < SHINGLE_LIMIT / 2;
  }

  /** The distinct numbers of `wordShingles(text, size)`, in no set order. */
  of(text: string): Int32Array {
    const lower = text.toLowerCase();
    const size = this.#size;
    // A word takes a character and a separator, but the last needs no separator.
    this.#text = grown(this.#text, (lower.length >> 1) + 1 + size);
    const words = this.#text;
    let n = this.#words.read(lower, words);
    if (n === 0) return NO_IDS;
    if (this.#wordless) n = 0;
    for (let i = n; i < size; i++) words[i] = 0;
    const runs = Math.max(1, n - size + 1);
    this.#out = grown(this.#out, runs);
    const out = this.#out;
    const call = ++this.#call;
    let k = 0;
    for (let from = 0; from < runs; from++) {
      const id = this.#run(words, from);
      if (this.#given[id] !== call) {
        this.#given[id] = call;
        out[k++] = id;
      }
    }
    return out.slice(0, k);
  }

  /** The number of the run of `#size` words at `from`, given one if it is new. */
  #run(words: Int32Array, from: number): number {
    const size = this.#size;
    const hash = hashRun(words, from, size);
    const slots = this.#slots;
    const mask = slots.length - 1;
    for (let slot = hash & mask; ; slot = (slot + 1) & mask) {
      const held = slots[slot] - 1;
      if (held < 0) {
        const id = this.#add(words, from);
        slots[slot] = id + 1;
        if (this.#count * 2 > slots.length) this.#rehash();
        return id;
      }
      const runs = this.#runs;
      let i = 0;
      for (let at = held * size; i < size && runs[at + i] === words[from + i]; i++);
      if (i === size) return held;
    }
  }

  #add(words: Int32Array, from: number): number {
    const id = this.#count;
    if (id >= SHINGLE_LIMIT) throw new Error("Too much text to compare for duplicates.");
    const size = this.#size;
    this.#runs = grown(this.#runs, (id + 1) * size);
    this.#given = grown(this.#given, id + 1);
    const runs = this.#runs;
    for (let i = 0; i < size; i++) runs[id * size + i] = words[from + i];
    this.#count = id + 1;
    return id;
  }

  #rehash(): void {
    const slots = new Int32Array(this.#slots.length * 2);
    const mask = slots.length - 1;
    const size = this.#size;
    for (let id = 0; id < this.#count; id++) {
      let slot = hashRun(this.#runs, id * size, size) & mask;
      while (slots[slot] !== 0) slot = (slot + 1) & mask;
      slots[slot] = id + 1;
    }
    this.#slots = slots;
  }
}
