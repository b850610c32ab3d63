// What one text gives the index, read once per entry: the number of distinct
// tokens (the field length BM25 normalises by) and the count of every term, in
// the order MiniSearch's `add` first meets them. Terms are numbered by a
// vocabulary that outlives single builds, so an unchanged text is reused as two
// small arrays and the build never hashes its words again.
import MiniSearch from "minisearch";
import { scanTokens } from "./tokens";

type ProcessTerm = (term: string, fieldName?: string) => string | string[] | null | undefined | false;
const processTerm: ProcessTerm = MiniSearch.getDefault("processTerm");

export interface TextTerms {
  /** Distinct tokens before processing, the empty token included (as `add` counts them). */
  fieldLength: number;
  /** Term ids in first-seen order. */
  terms: Int32Array;
  /** Occurrences of each term of `terms`. */
  counts: Int32Array;
}

const NO_TERM: readonly string[] = [];

function grown(array: Int32Array<ArrayBuffer>, size: number): Int32Array<ArrayBuffer> {
  if (size <= array.length) return array;
  const next = new Int32Array(Math.max(size, array.length * 2));
  next.set(array);
  return next;
}

export class Vocabulary {
  /** Term id to term. */
  readonly words: string[] = [];
  private readonly termIds = new Map<string, number>();
  // Raw tokens (as they stand in the text) with the term ids their processing
  // gives: most tokens repeat, and a known one is found by its hash and a
  // comparison in place, without cutting it out or lower-casing it again.
  private readonly raws: string[] = [];
  private rawHashes = new Int32Array(1024);
  private readonly rawTerms: (readonly number[])[] = [];
  /** Open addressing: raw id + 1, or 0 for a free slot. */
  private slots = new Int32Array(2048);
  private rawSeen = new Int32Array(1024);
  private termSeen = new Int32Array(1024);
  private termSlot = new Int32Array(1024);
  private pass = 0;

  get size(): number {
    return this.words.length;
  }

  private termId(term: string): number {
    let id = this.termIds.get(term);
    if (id === undefined) {
      id = this.words.length;
      this.words.push(term);
      this.termIds.set(term, id);
      this.termSeen = grown(this.termSeen, id + 1);
      this.termSlot = grown(this.termSlot, id + 1);
    }
    return id;
  }

  private place(id: number): void {
    const mask = this.slots.length - 1;
    let slot = this.rawHashes[id] & mask;
    while (this.slots[slot] !== 0) slot = (slot + 1) & mask;
    this.slots[slot] = id + 1;
  }

  private addRaw(raw: string, hash: number): number {
    const id = this.raws.length;
    this.raws.push(raw);
    this.rawHashes = grown(this.rawHashes, id + 1);
    this.rawHashes[id] = hash;
    this.rawSeen = grown(this.rawSeen, id + 1);
    const processed = processTerm(raw, "text");
    // As `add`: every term of a list counts, a single term only when it is not empty.
    const list = Array.isArray(processed) ? processed : processed ? [processed] : NO_TERM;
    this.rawTerms.push(list.map((t) => this.termId(t)));
    if (2 * (id + 1) > this.slots.length) {
      this.slots = new Int32Array(this.slots.length * 2);
      for (let known = 0; known <= id; known++) this.place(known);
    } else {
      this.place(id);
    }
    return id;
  }

  /** The raw id of `text` from `start` to `end`, whose units hash to `hash`. */
  private rawId(text: string, start: number, end: number, hash: number): number {
    const { slots, raws, rawHashes } = this;
    const mask = slots.length - 1;
    const length = end - start;
    for (let slot = hash & mask; slots[slot] !== 0; slot = (slot + 1) & mask) {
      const id = slots[slot] - 1;
      if (rawHashes[id] !== hash) continue;
      const raw = raws[id];
      if (raw.length !== length) continue;
      let i = 0;
      while (i < length && raw.charCodeAt(i) === text.charCodeAt(start + i)) i++;
      if (i === length) return id;
    }
    return this.addRaw(text.slice(start, end), hash);
  }

  analyse(text: string): TextTerms {
    const pass = ++this.pass;
    let fieldLength = 0;
    const terms: number[] = [];
    const counts: number[] = [];
    scanTokens(text, (start, end, hash) => {
      const raw = this.rawId(text, start, end, hash);
      if (this.rawSeen[raw] !== pass) {
        this.rawSeen[raw] = pass;
        fieldLength += 1;
      }
      for (const term of this.rawTerms[raw]) {
        if (this.termSeen[term] === pass) {
          counts[this.termSlot[term]] += 1;
        } else {
          this.termSeen[term] = pass;
          this.termSlot[term] = terms.length;
          terms.push(term);
          counts.push(1);
        }
      }
    });
    return { fieldLength, terms: Int32Array.from(terms), counts: Int32Array.from(counts) };
  }
}
