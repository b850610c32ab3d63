// The full-text index over the documents: MiniSearch with one field, the library's
// tokeniser and lower-casing, prefix and fuzzy matching.
//
// Two things keep it fast on a large workspace with the same answers:
// - The term store is our `TermMap` rather than the library's radix tree, whose nodes are
//   scanned child by child: a CJK workspace puts thousands of children under its root and
//   every token added pays for scanning them.
// - The index follows the change: a changed document is removed with the text it was
//   added with and added again, instead of the whole index being built anew.
// A term is cut to `MAX_TERM_LENGTH` characters (on both sides, so a longer query word
// still finds it): words in spaced scripts are far shorter, while CJK and Thai text
// without spaces would otherwise put whole clauses into the index as single terms.
import MiniSearch, { type Options } from "minisearch";
import { TermMap } from "./termMap";

export interface SearchEntry {
  id: string;
  text: string;
}

export interface IndexHit {
  id: string;
  score: number;
}

export interface SearchIndex {
  /** Replaces the whole index with these entries (ids must be distinct). */
  index(entries: readonly SearchEntry[]): void;
  /** Hits best first, in the library's order; [] for a blank text. */
  query(text: string): IndexHit[];
}

/** The best hits of a query, and how many there are in all. */
export interface TopHits {
  hits: IndexHit[];
  total: number;
}

export const MAX_TERM_LENGTH = 32;

const FIELD = "text";
const lowerCase: (term: string, fieldName?: string) => string = MiniSearch.getDefault("processTerm");

/** The library's lower-casing, cut to `MAX_TERM_LENGTH` UTF-16 units without splitting a surrogate pair. */
export function processTerm(term: string): string {
  const lower = lowerCase(term);
  if (lower.length <= MAX_TERM_LENGTH) return lower;
  const cut = lower.charCodeAt(MAX_TERM_LENGTH - 1) >= 0xd800 && lower.charCodeAt(MAX_TERM_LENGTH - 1) <= 0xdbff ? MAX_TERM_LENGTH - 1 : MAX_TERM_LENGTH;
  return lower.slice(0, cut);
}

const INDEX_OPTIONS: Options<SearchEntry> = { fields: [FIELD], processTerm };
const QUERY_OPTIONS = { prefix: true, fuzzy: 0.2 } as const;
// The library's defaults that its scoring of these options reads.
const MAX_FUZZY = 6;
const PREFIX_WEIGHT = 0.375;
const FUZZY_WEIGHT = 0.45;
const BM25 = { k: 1.2, b: 0.7, d: 0.5 };

function runQuery(search: MiniSearch<SearchEntry>, text: string): IndexHit[] {
  if (text.trim() === "") return [];
  return search.search(text, QUERY_OPTIONS).map((hit) => ({ id: String(hit.id), score: hit.score }));
}

/** The reference form: a new MiniSearch, with the library's own term tree, filled with `addAll` on every call. */
export function createPlainSearchIndex(): SearchIndex {
  let search = new MiniSearch<SearchEntry>(INDEX_OPTIONS);
  return {
    index(entries) {
      search = new MiniSearch<SearchEntry>(INDEX_OPTIONS);
      search.addAll(entries);
    },
    query: (text) => runQuery(search, text),
  };
}

// The parts of MiniSearch's state this file reaches: its term store and the per-field mean
// length (version 7's field names).
interface MiniSearchState {
  _index: TermMap<TermFields>;
  _nextId: number;
  _documentIds: Map<number, string>;
  _fieldLength: Map<number, number[]>;
  _avgFieldLength: number[];
  _documentCount: number;
  addDocumentId(id: string): number;
  addFieldLength(shortId: number, fieldId: number, count: number, length: number): void;
}

const tokenize: (text: string, fieldName?: string) => string[] = MiniSearch.getDefault("tokenize");
const FIELD_ID = 0;

/**
 * One term's postings: short ids ascending, each followed by the term's count in that
 * document, in one array. Short ids only grow, so adding a document appends, and the order
 * is the order of the library's own map. Most terms of a large workspace are in one or two
 * documents, and a map per term costs several times the pairs it holds.
 */
export class Postings {
  readonly pairs: number[] = [];

  get size(): number {
    return this.pairs.length >> 1;
  }

  /** The index of `id` among the ids, or the bitwise complement of where it would go. */
  #find(id: number): number {
    const pairs = this.pairs;
    let low = 0;
    let high = (pairs.length >> 1) - 1;
    if (high >= 0 && pairs[2 * high] < id) return ~(high + 1);
    while (low <= high) {
      const mid = (low + high) >> 1;
      const at = pairs[2 * mid];
      if (at === id) return mid;
      if (at < id) low = mid + 1;
      else high = mid - 1;
    }
    return ~low;
  }

  has(id: number): boolean {
    return this.#find(id) >= 0;
  }

  get(id: number): number | undefined {
    const k = this.#find(id);
    return k >= 0 ? this.pairs[2 * k + 1] : undefined;
  }

  set(id: number, count: number): this {
    const k = this.#find(id);
    if (k >= 0) this.pairs[2 * k + 1] = count;
    else if (~k === this.size) this.pairs.push(id, count);
    else this.pairs.splice(2 * ~k, 0, id, count);
    return this;
  }

  delete(id: number): boolean {
    const k = this.#find(id);
    if (k < 0) return false;
    this.pairs.splice(2 * k, 2);
    return true;
  }

  *keys(): IterableIterator<number> {
    for (let k = 0; k < this.pairs.length; k += 2) yield this.pairs[k];
  }

  *[Symbol.iterator](): IterableIterator<[number, number]> {
    for (let k = 0; k < this.pairs.length; k += 2) yield [this.pairs[k], this.pairs[k + 1]];
  }
}

/** A term's postings in the shape the library reads: a map of fields, here the one field. */
class TermFields {
  postings: Postings | undefined = undefined;

  get size(): number {
    return this.postings ? 1 : 0;
  }

  get(fieldId: number): Postings | undefined {
    return fieldId === FIELD_ID ? this.postings : undefined;
  }

  set(fieldId: number, postings: Postings): this {
    if (fieldId !== FIELD_ID) throw new Error(`The search index has one field, not ${fieldId}`);
    this.postings = postings;
    return this;
  }

  delete(fieldId: number): boolean {
    if (fieldId !== FIELD_ID || !this.postings) return false;
    this.postings = undefined;
    return true;
  }
}

const newFields = () => new TermFields();

/**
 * One MiniSearch kept up to date entry by entry. `remove` must be given the text the
 * entry was added with. Hits and scores equal those of a fresh build over the same
 * entries; hits of equal score may come in another order, and sums of three or more
 * matched terms may differ in their last bits, as they are added in another order.
 */
export class SearchEngine {
  readonly #search = new MiniSearch<SearchEntry>(INDEX_OPTIONS);
  /** Field length by short id, as of the last `settle`. */
  #lengths = new Float64Array(0);
  // Scratch of the evaluator, by short id: kept between queries, cleared where touched.
  #score = new Float64Array(0);
  #termScore = new Float64Array(0);
  /** The query terms each document matched, as bits; 0 for a document not hit. */
  #matched = new Int32Array(0);
  /** The turn (one query term) in which a document was last met. */
  #stamp = new Uint32Array(0);
  #turn = 0;

  constructor() {
    (this.#search as unknown as MiniSearchState)._index = new TermMap();
  }

  get size(): number {
    return this.#search.documentCount;
  }

  has(id: string): boolean {
    return this.#search.has(id);
  }

  /**
   * What the library's `add` does for one field, with each distinct token lower-cased
   * and each distinct term's posting written once instead of once per occurrence.
   */
  add(entry: SearchEntry): void {
    if (this.#search.has(entry.id)) throw new Error(`MiniSearch: duplicate ID ${entry.id}`);
    const state = this.#search as unknown as MiniSearchState;
    const tokens = new Map<string, number>();
    for (const token of tokenize(entry.text, FIELD)) tokens.set(token, (tokens.get(token) ?? 0) + 1);
    const terms = new Map<string, number>();
    for (const [token, n] of tokens) {
      const term = processTerm(token);
      if (term) terms.set(term, (terms.get(term) ?? 0) + n);
    }
    const shortId = state.addDocumentId(entry.id);
    state.addFieldLength(shortId, FIELD_ID, state._documentCount - 1, tokens.size);
    for (const [term, n] of terms) {
      const fields = state._index.fetch(term, newFields);
      (fields.postings ??= new Postings()).set(shortId, n);
    }
  }

  remove(entry: SearchEntry): void {
    this.#search.remove(entry);
  }

  /**
   * Recomputes the mean field length as a build over the current entries does (a
   * running mean in order). Removing and adding move it in other float steps, which
   * would drift over thousands of autosaves.
   */
  settle(): void {
    const state = this.#search as unknown as MiniSearchState;
    if (state._avgFieldLength.length === 0) return;
    let average = 0;
    let k = 0;
    for (const lengths of state._fieldLength.values()) {
      average = ((average || 0) * k + lengths[0]) / (k + 1);
      k += 1;
    }
    state._avgFieldLength[0] = k > 0 ? average : 0;
    if (this.#lengths.length < state._nextId) this.#lengths = new Float64Array(Math.max(state._nextId, this.#lengths.length * 2));
    for (const [shortId, lengths] of state._fieldLength) this.#lengths[shortId] = lengths[0];
  }

  query(text: string): IndexHit[] {
    return runQuery(this.#search, text);
  }

  /**
   * The first `limit` hits of `query(text)` and the number of all of them. The scores are
   * worked out as the library does (the same terms, weights and sums, in the same order)
   * into arrays by document, without the per-hit records and term lists it builds: on a
   * short prefix that matches most of the workspace those cost far more than the scoring.
   * Call `settle` after changes first.
   */
  top(text: string, limit: number): TopHits {
    const state = this.#search as unknown as MiniSearchState;
    const terms = tokenize(text, FIELD)
      .map((t) => processTerm(t))
      .filter((t) => !!t);
    const bits = new Map<string, number>();
    for (const term of terms) if (!bits.has(term)) bits.set(term, 1 << bits.size);
    // Each document keeps its matched query terms as the bits of one 32-bit word.
    if (bits.size > 32) return cut(runQuery(this.#search, text), limit);
    if (this.#score.length < state._nextId) {
      const size = Math.max(state._nextId, this.#score.length * 2);
      this.#score = new Float64Array(size);
      this.#termScore = new Float64Array(size);
      this.#matched = new Int32Array(size);
      this.#stamp = new Uint32Array(size);
    }
    const score = this.#score;
    const termScore = this.#termScore;
    const matched = this.#matched;
    const stamp = this.#stamp;
    const lengths = this.#lengths;
    const count = state._documentCount;
    const average = state._avgFieldLength[FIELD_ID];
    const index = state._index;
    /** Documents hit, in the order the library's result map first meets them. */
    const hit: number[] = [];
    let termHit: number[] = [];
    let turn = 0;

    // One derived term's postings added into the scores of the query term being matched.
    const add = (fields: TermFields | undefined, weight: number) => {
      const freqs = fields?.postings;
      if (!freqs) return;
      const matching = freqs.size;
      const invDocFreq = Math.log(1 + (count - matching + 0.5) / (matching + 0.5));
      const pairs = freqs.pairs;
      for (let k = 0; k < pairs.length; k += 2) {
        const shortId = pairs[k];
        const termFreq = pairs[k + 1];
        const raw = invDocFreq * (BM25.d + (termFreq * (BM25.k + 1)) / (termFreq + BM25.k * (1 - BM25.b + (BM25.b * lengths[shortId]) / average)));
        if (stamp[shortId] !== turn) {
          stamp[shortId] = turn;
          termScore[shortId] = weight * raw;
          termHit.push(shortId);
        } else termScore[shortId] += weight * raw;
      }
    };

    for (const term of terms) {
      turn = this.#nextTurn();
      termHit = [];
      add(index.get(term), 1);
      const fuzzy = Math.min(MAX_FUZZY, Math.round(term.length * QUERY_OPTIONS.fuzzy));
      const near = fuzzy ? index.fuzzyGet(term, fuzzy) : undefined;
      for (const [derived, postings] of index.atPrefix(term)) {
        const distance = derived.length - term.length;
        if (!distance) continue;
        near?.delete(derived);
        add(postings, (PREFIX_WEIGHT * derived.length) / (derived.length + 0.3 * distance));
      }
      if (near) {
        for (const [derived, [postings, distance]] of near) {
          if (!distance) continue;
          add(postings, (FUZZY_WEIGHT * derived.length) / (derived.length + distance));
        }
      }
      // The library's OR: a document met before adds this term's sum, a new one joins last.
      const bit = bits.get(term)!;
      for (const shortId of termHit) {
        if (matched[shortId] === 0) {
          score[shortId] = termScore[shortId];
          hit.push(shortId);
        } else score[shortId] += termScore[shortId];
        matched[shortId] |= bit;
      }
    }

    const final = new Float64Array(hit.length);
    for (let k = 0; k < hit.length; k++) {
      const shortId = hit[k];
      final[k] = score[shortId] * popCount(matched[shortId]);
      matched[shortId] = 0;
    }
    // The library sorts every hit by score, keeping ties in the order met; only the first
    // `limit` are wanted.
    const order = Array.from({ length: hit.length }, (_, k) => k);
    order.sort((x, y) => final[y] - final[x]);
    const hits = order.slice(0, Math.max(0, limit)).map((k) => ({ id: String(state._documentIds.get(hit[k])), score: final[k] }));
    return { hits, total: hit.length };
  }

  #nextTurn(): number {
    this.#turn = (this.#turn + 1) >>> 0;
    if (this.#turn === 0) {
      this.#stamp.fill(0);
      this.#turn = 1;
    }
    return this.#turn;
  }
}

function popCount(bits: number): number {
  let n = 0;
  for (let b = bits >>> 0; b; b &= b - 1) n++;
  return n;
}

function cut(hits: IndexHit[], limit: number): TopHits {
  return { hits: hits.slice(0, limit), total: hits.length };
}

/** The index the benchmarks and tests call directly: the engine, fed the difference to the last list. */
export function createSearchIndex(): SearchIndex & { top(text: string, limit: number): TopHits } {
  let engine = new SearchEngine();
  let current = new Map<string, string>();
  return {
    index(entries) {
      const next = new Map<string, string>();
      for (const e of entries) {
        if (next.has(e.id)) throw new Error(`MiniSearch: duplicate ID ${e.id}`);
        next.set(e.id, e.text);
      }
      // Without a single entry in common a new engine is cheaper than removing every text.
      if (![...next.keys()].some((id) => current.get(id) === next.get(id))) engine = new SearchEngine();
      for (const [id, text] of current) if (engine.has(id) && next.get(id) !== text) engine.remove({ id, text });
      for (const e of entries) if (!engine.has(e.id)) engine.add(e);
      engine.settle();
      current = next;
    },
    query: (text) => engine.query(text),
    top: (text, limit) => engine.top(text, limit),
  };
}
