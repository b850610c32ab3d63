// The full-text index over the documents: the answers of MiniSearch with one field, our
// tokeniser (words.ts: the library's split, also at markdown marks and at the words of
// scripts written without spaces), the library's lower-casing, prefix and fuzzy matching,
// from an index of our own.
//
// A large workspace has a few hundred thousand terms, most of them in a single document,
// and the library's index (a tree of Maps, a Map of postings per term) costs hundreds of
// bytes a term. `SearchEngine` keeps the same data in typed arrays:
// - the merged part: every term sorted in one array of characters (termMap.ts), and each
//   term's postings (short ids ascending, counts) in one pool with an offset per term;
// - the recent part: the terms and postings of documents added since the last merge, in a
//   hashed dictionary and lists per term, merged into a new sorted part once they grow.
// A removed document's postings stay in the merged part, passed over, until a merge.
// Terms are kept whole, as the library keeps them: with runs of the scripts written without
// spaces split into words, a term longer than a few tens of characters is rare (a hash, a
// piece of an encoded blob), and cutting them would rank a long query's exact term no
// higher than every other term sharing its start.
import MiniSearch, { type Options } from "minisearch";
import { grown, SortedTerms, TermDictionary } from "./termMap";
import { TermReader } from "./termReader";
import { indexTokens, queryTokens } from "./words";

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

const FIELD = "text";
const lowerCase: (term: string, fieldName?: string) => string = MiniSearch.getDefault("processTerm");

/** The library's lower-casing of a token. */
export function processTerm(term: string): string {
  return lowerCase(term);
}

const INDEX_OPTIONS: Options<SearchEntry> = { fields: [FIELD], processTerm, tokenize: indexTokens };
const QUERY_OPTIONS = { prefix: true, fuzzy: 0.2, tokenize: queryTokens } as const;
// The library's defaults that its scoring of these options reads.
const MAX_FUZZY = 6;
const PREFIX_WEIGHT = 0.375;
const FUZZY_WEIGHT = 0.45;
const BM25 = { k: 1.2, b: 0.7, d: 0.5 };

function runQuery(search: MiniSearch<SearchEntry>, text: string): IndexHit[] {
  if (text.trim() === "") return [];
  return search.search(text, QUERY_OPTIONS).map((hit) => ({ id: String(hit.id), score: hit.score }));
}

/** The reference form: a new MiniSearch, with the library's own term tree and our tokeniser, filled with `addAll` on every call. */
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

/**
 * What the library's `add` reads of a text: its terms with their counts, and its field
 * length, the number of distinct tokens before lower-casing (an empty token included).
 * Adding reads the same from the characters (`TermReader`); removing, rarer, reads it so.
 */
export function readTerms(text: string): { length: number; terms: Map<string, number> } {
  const tokens = new Map<string, number>();
  for (const token of indexTokens(text)) tokens.set(token, (tokens.get(token) ?? 0) + 1);
  const terms = new Map<string, number>();
  for (const [token, n] of tokens) {
    const term = processTerm(token);
    if (term) terms.set(term, (terms.get(term) ?? 0) + n);
  }
  return { length: tokens.size, terms };
}

// Its tables are built on the first text read, not where the page merely loads this module.
let reader: TermReader | null = null;

function queryTerms(text: string): string[] {
  return queryTokens(text)
    .map((t) => processTerm(t))
    .filter((t) => !!t);
}

/** A posting's count is one byte; a count of this or more is kept aside, by posting. */
const BIG_COUNT = 255;
/** Recent postings merged at once while changes arrive, at the least. */
const MERGE_POSTINGS = 1 << 16;
/** Recent postings merged once the changes have all been taken in: some tens of autosaves, as a merge rewrites the whole index. */
const IDLE_MERGE_POSTINGS = 1 << 15;

/**
 * A merged index as plain data: what a structured clone carries to another thread, its
 * arrays moved with it (`imageBuffers`) rather than copied.
 */
export interface EngineImage {
  /** Document ids by short id. */
  ids: string[];
  /** Field length by short id. */
  lengths: Uint32Array;
  chars: Uint16Array;
  start: Uint32Array;
  postStart: Uint32Array;
  postDocs: Uint16Array | Uint32Array;
  postCounts: Uint8Array;
  bigCounts: Map<number, number>;
}

/** The buffers of an image, once each, for a transfer list. */
export function imageBuffers(image: EngineImage): ArrayBuffer[] {
  const arrays = [image.lengths, image.chars, image.start, image.postStart, image.postDocs, image.postCounts];
  // Typed arrays made here, never over a shared buffer.
  return [...new Set(arrays.map((a) => a.buffer as ArrayBuffer))];
}

/**
 * The index kept up to date entry by entry. `remove` must be given the text the entry
 * was added with. Hits and scores equal those of a fresh MiniSearch build over the same
 * entries; hits of equal score may come in another order, and sums of several matched
 * terms may differ in their last bits, as they are added in another order.
 */
export class SearchEngine {
  // Documents by short id, given in the order of adding; a merge numbers the documents
  // left 0, 1, 2, ... in the same order.
  #ids: (string | undefined)[] = [];
  #shortIds = new Map<string, number>();
  /** Field length by short id. */
  #lengths: Uint32Array = new Uint32Array(16);
  #alive = new Uint8Array(16);
  #count = 0;
  /** The mean field length as of the last `settle`. */
  #average = 0;

  // The merged part. Its postings' ids are below `#mergedDocs`.
  #terms = SortedTerms.empty;
  #postStart: Uint32Array = new Uint32Array(1);
  #postDocs: Uint16Array | Uint32Array = new Uint16Array(0);
  #postCounts: Uint8Array = new Uint8Array(0);
  #bigCounts = new Map<number, number>();
  #mergedDocs = 0;
  /** By merged term: how many of its postings belong to removed documents. */
  #removed: Int32Array | null = null;
  #removedPostings = 0;

  // The recent part: a list of postings per term, linked in the order of adding.
  #recent = new TermDictionary();
  /** By recent term: the same term's index in the merged part, or -1. */
  #recentMerged = new Int32Array(16);
  /** Merged term -> the same term's number in the recent part. */
  #recentOf = new Map<number, number>();
  #head = new Int32Array(16);
  #tail = new Int32Array(16);
  /** By recent term: its postings of documents not removed. */
  #recentLive = new Int32Array(16);
  #postingDoc = new Uint32Array(256);
  #postingCount = new Uint32Array(256);
  #postingNext = new Int32Array(256);
  #recentPostings = 0;
  /** By recent term: its count in the text being added; the terms with one, in `#touched`. */
  #docCount = new Int32Array(16);
  #touched: number[] = [];

  // Scratch of the evaluator, by short id: kept between queries, cleared where touched.
  #score = new Float64Array(0);
  #termScore = new Float64Array(0);
  /** How many distinct query terms a document matched; 0 for a document not hit. */
  #matched = new Int32Array(0);
  /** The turn (one query term) in which a document was last met. */
  #stamp = new Uint32Array(0);
  #turn = 0;

  get size(): number {
    return this.#count;
  }

  has(id: string): boolean {
    return this.#shortIds.has(id);
  }

  add(entry: SearchEntry): void {
    if (this.#shortIds.has(entry.id)) throw new Error(`MiniSearch: duplicate ID ${entry.id}`);
    const touched = this.#touched;
    touched.length = 0;
    const length = (reader ??= new TermReader(processTerm)).read(entry.text, (units, n, count) => {
      const r = this.#recentTerm(units, n);
      if (this.#docCount[r] === 0) touched.push(r);
      this.#docCount[r] += count;
    });
    const shortId = this.#ids.length;
    this.#ids.push(entry.id);
    this.#shortIds.set(entry.id, shortId);
    if (shortId >= this.#lengths.length) {
      this.#lengths = grown(this.#lengths, shortId + 1);
      this.#alive = grown(this.#alive, shortId + 1);
    }
    this.#lengths[shortId] = length;
    this.#alive[shortId] = 1;
    this.#count += 1;
    for (const r of touched) {
      this.#addPosting(r, shortId, this.#docCount[r]);
      this.#docCount[r] = 0;
    }
  }

  remove(entry: SearchEntry): void {
    const shortId = this.#shortIds.get(entry.id);
    if (shortId === undefined) throw new Error(`MiniSearch: cannot remove document with ID ${entry.id}: it is not in the index`);
    const { terms } = readTerms(entry.text);
    if (shortId < this.#mergedDocs) {
      const removed = (this.#removed ??= new Int32Array(this.#terms.size));
      for (const term of terms.keys()) {
        const k = this.#terms.find(term);
        if (k < 0) continue;
        removed[k] += 1;
        this.#removedPostings += 1;
      }
    } else {
      for (const term of terms.keys()) {
        const r = this.#recent.idOf(term);
        if (r >= 0) this.#recentLive[r] -= 1;
      }
    }
    this.#ids[shortId] = undefined;
    this.#shortIds.delete(entry.id);
    this.#alive[shortId] = 0;
    this.#count -= 1;
  }

  /**
   * `remove` of an entry whose text is no longer at hand: its terms are found among the
   * postings instead (every one of them is passed once), with the same outcome.
   */
  removeById(id: string): void {
    const shortId = this.#shortIds.get(id);
    if (shortId === undefined) throw new Error(`MiniSearch: cannot remove document with ID ${id}: it is not in the index`);
    if (shortId < this.#mergedDocs) {
      const removed = (this.#removed ??= new Int32Array(this.#terms.size));
      const postStart = this.#postStart;
      const postDocs = this.#postDocs;
      for (let k = 0; k < this.#terms.size; k++) {
        for (let q = postStart[k]; q < postStart[k + 1]; q++) {
          if (postDocs[q] !== shortId) continue;
          removed[k] += 1;
          this.#removedPostings += 1;
          break;
        }
      }
    } else {
      for (let r = 0; r < this.#recent.size; r++) {
        for (let p = this.#head[r]; p >= 0; p = this.#postingNext[p]) {
          if (this.#postingDoc[p] !== shortId) continue;
          this.#recentLive[r] -= 1;
          break;
        }
      }
    }
    this.#ids[shortId] = undefined;
    this.#shortIds.delete(id);
    this.#alive[shortId] = 0;
    this.#count -= 1;
  }

  /**
   * Recomputes the mean field length as a build over the current entries does (a
   * running mean in order). Removing and adding move it in other float steps, which
   * would drift over thousands of autosaves.
   */
  settle(): void {
    let average = 0;
    let k = 0;
    for (let shortId = 0; shortId < this.#ids.length; shortId++) {
      if (!this.#alive[shortId]) continue;
      average = (average * k + this.#lengths[shortId]) / (k + 1);
      k += 1;
    }
    this.#average = average;
  }

  /**
   * Whether the recent part (or the removed documents' postings) has grown enough to be
   * merged: while changes arrive, once it holds as many postings as the merged part,
   * so that each posting is merged a few times at most; when `idle`, once it is no longer
   * small, so that queries walk the sorted terms alone.
   */
  wantsMerge(idle: boolean): boolean {
    const merged = this.#postDocs.length;
    const recent = this.#recentPostings;
    const removed = this.#removedPostings;
    if (recent >= Math.max(MERGE_POSTINGS, merged) || removed >= Math.max(MERGE_POSTINGS, merged >> 2)) return true;
    return idle && (recent >= IDLE_MERGE_POSTINGS || removed >= IDLE_MERGE_POSTINGS);
  }

  /** Merges the recent part into a new sorted part, leaving out removed documents and terms left with no postings. */
  merge(): void {
    const alive = this.#alive;
    const oldIds = this.#ids;
    const renumber = new Int32Array(oldIds.length);
    let live = 0;
    for (let shortId = 0; shortId < oldIds.length; shortId++) renumber[shortId] = alive[shortId] ? live++ : -1;

    const recent = this.#recent;
    const fresh: number[] = [];
    for (let r = 0; r < recent.size; r++) if (this.#recentMerged[r] < 0 && this.#recentLive[r] > 0) fresh.push(r);
    const freshSorted = Int32Array.from(fresh).sort((a, b) => recent.compare(a, b));

    // The new order: merged term k as k, fresh recent term r as ~r; then each one's live postings.
    const terms = this.#terms;
    const order = new Int32Array(terms.size + freshSorted.length);
    const liveCount = new Int32Array(order.length);
    let kept = 0;
    let chars = 0;
    let postings = 0;
    for (let k = 0, f = 0; k < terms.size || f < freshSorted.length; ) {
      const takeFresh = k >= terms.size || (f < freshSorted.length && recent.compareWith(freshSorted[f], terms, k) < 0);
      const ref = takeFresh ? ~freshSorted[f++] : k++;
      const n = this.#livePostings(ref);
      if (n === 0) continue;
      order[kept] = ref;
      liveCount[kept] = n;
      kept += 1;
      chars += ref >= 0 ? terms.length(ref) : recent.length(~ref);
      postings += n;
    }

    const newChars = new Uint16Array(chars);
    const newStart = new Uint32Array(kept + 1);
    const newPostStart = new Uint32Array(kept + 1);
    const newDocs = live <= 0x10000 ? new Uint16Array(postings) : new Uint32Array(postings);
    const newCounts = new Uint8Array(postings);
    const newBig = new Map<number, number>();
    let c = 0;
    let p = 0;
    const put = (shortId: number, count: number) => {
      newDocs[p] = renumber[shortId];
      newCounts[p] = Math.min(count, BIG_COUNT);
      if (count >= BIG_COUNT) newBig.set(p, count);
      p += 1;
    };
    for (let t = 0; t < kept; t++) {
      const ref = order[t];
      newStart[t] = c;
      newPostStart[t] = p;
      let r = -1;
      if (ref >= 0) {
        newChars.set(terms.chars.subarray(terms.start[ref], terms.start[ref + 1]), c);
        c += terms.length(ref);
        for (let q = this.#postStart[ref]; q < this.#postStart[ref + 1]; q++) {
          const shortId = this.#postDocs[q];
          if (alive[shortId]) put(shortId, this.#mergedCount(q));
        }
        r = this.#recentOf.get(ref) ?? -1;
      } else {
        r = ~ref;
        recent.copyTo(r, newChars, c);
        c += recent.length(r);
      }
      for (let q = r >= 0 ? this.#head[r] : -1; q >= 0; q = this.#postingNext[q]) {
        const shortId = this.#postingDoc[q];
        if (alive[shortId]) put(shortId, this.#postingCount[q]);
      }
    }
    newStart[kept] = c;
    newPostStart[kept] = p;

    this.#terms = new SortedTerms(newChars, newStart);
    this.#postStart = newPostStart;
    this.#postDocs = newDocs;
    this.#postCounts = newCounts;
    this.#bigCounts = newBig;
    this.#removed = null;
    this.#removedPostings = 0;

    const ids: string[] = [];
    const lengths = new Uint32Array(Math.max(16, live));
    for (let shortId = 0; shortId < oldIds.length; shortId++) {
      if (renumber[shortId] < 0) continue;
      lengths[renumber[shortId]] = this.#lengths[shortId];
      ids.push(oldIds[shortId]!);
    }
    this.#ids = ids;
    this.#shortIds = new Map(ids.map((id, shortId) => [id, shortId]));
    this.#lengths = lengths;
    this.#alive = new Uint8Array(lengths.length).fill(1, 0, live);
    this.#mergedDocs = live;

    this.#recent = new TermDictionary();
    this.#recentMerged = new Int32Array(16);
    this.#recentOf = new Map();
    this.#head = new Int32Array(16);
    this.#tail = new Int32Array(16);
    this.#recentLive = new Int32Array(16);
    this.#docCount = new Int32Array(16);
    this.#postingDoc = new Uint32Array(256);
    this.#postingCount = new Uint32Array(256);
    this.#postingNext = new Int32Array(256);
    this.#recentPostings = 0;
  }

  /**
   * The index merged, as an image another engine starts from (`fromImage`). Its arrays are
   * the engine's own: once they are transferred, this engine is not to be used again.
   */
  image(): EngineImage {
    this.merge();
    const terms = this.#terms;
    return {
      ids: this.#ids as string[],
      lengths: this.#lengths,
      chars: terms.chars,
      start: terms.start,
      postStart: this.#postStart,
      postDocs: this.#postDocs,
      postCounts: this.#postCounts,
      bigCounts: this.#bigCounts,
    };
  }

  /** An engine holding what the image holds, answering as the engine it was taken from. */
  static fromImage(image: EngineImage): SearchEngine {
    const engine = new SearchEngine();
    const live = image.ids.length;
    engine.#ids = image.ids;
    engine.#shortIds = new Map(image.ids.map((id, shortId) => [id, shortId]));
    engine.#lengths = image.lengths;
    engine.#alive = new Uint8Array(image.lengths.length).fill(1, 0, live);
    engine.#count = live;
    engine.#terms = new SortedTerms(image.chars, image.start);
    engine.#postStart = image.postStart;
    engine.#postDocs = image.postDocs;
    engine.#postCounts = image.postCounts;
    engine.#bigCounts = image.bigCounts;
    engine.#mergedDocs = live;
    engine.settle();
    return engine;
  }

  query(text: string): IndexHit[] {
    if (text.trim() === "") return [];
    return this.top(text, Infinity).hits;
  }

  /**
   * The first `limit` hits of the library's search for `text` and the number of all of
   * them, scored as the library does (the same terms, weights and sums) into arrays by
   * document, without the per-hit records and term lists it builds: on a short prefix
   * that matches most of the workspace those cost far more than the scoring. Call
   * `settle` after changes first.
   */
  top(text: string, limit: number): TopHits {
    const terms = queryTerms(text);
    const size = this.#ids.length;
    if (this.#score.length < size) {
      const room = Math.max(size, this.#score.length * 2);
      this.#score = new Float64Array(room);
      this.#termScore = new Float64Array(room);
      this.#matched = new Int32Array(room);
      this.#stamp = new Uint32Array(room);
    }
    const score = this.#score;
    const termScore = this.#termScore;
    const matched = this.#matched;
    const stamp = this.#stamp;
    const lengths = this.#lengths;
    const alive = this.#alive;
    const count = this.#count;
    const average = this.#average;
    const sorted = this.#terms;
    const postStart = this.#postStart;
    const postDocs = this.#postDocs;
    const recent = this.#recent;
    const recentMerged = this.#recentMerged;
    const recentOf = this.#recentOf;
    const removed = this.#removed;
    /** Documents hit, in the order the library's result map first meets them. */
    const hit: number[] = [];
    let termHit: number[] = [];
    let turn = 0;

    const scoreOne = (shortId: number, termFreq: number, weight: number, invDocFreq: number) => {
      const raw = invDocFreq * (BM25.d + (termFreq * (BM25.k + 1)) / (termFreq + BM25.k * (1 - BM25.b + (BM25.b * lengths[shortId]) / average)));
      if (stamp[shortId] !== turn) {
        stamp[shortId] = turn;
        termScore[shortId] = weight * raw;
        termHit.push(shortId);
      } else termScore[shortId] += weight * raw;
    };

    // One derived term's postings added into the scores of the query term being matched:
    // merged term `k` and recent term `r` (either -1) are the same term.
    const add = (k: number, r: number, weight: number) => {
      let matching = 0;
      if (k >= 0) matching += postStart[k + 1] - postStart[k] - (removed ? removed[k] : 0);
      if (r >= 0) matching += this.#recentLive[r];
      if (matching <= 0) return;
      const invDocFreq = Math.log(1 + (count - matching + 0.5) / (matching + 0.5));
      if (k >= 0) {
        const counts = this.#postCounts;
        for (let p = postStart[k], end = postStart[k + 1]; p < end; p++) {
          const shortId = postDocs[p];
          if (!alive[shortId]) continue;
          const c = counts[p];
          scoreOne(shortId, c === BIG_COUNT ? this.#bigCounts.get(p)! : c, weight, invDocFreq);
        }
      }
      for (let p = r >= 0 ? this.#head[r] : -1; p >= 0; p = this.#postingNext[p]) {
        const shortId = this.#postingDoc[p];
        if (alive[shortId]) scoreOne(shortId, this.#postingCount[p], weight, invDocFreq);
      }
    };
    const recentPartner = (k: number) => (recentOf.size === 0 ? -1 : (recentOf.get(k) ?? -1));
    const prefixWeight = (length: number, queryLength: number) => (PREFIX_WEIGHT * length) / (length + 0.3 * (length - queryLength));

    const seen = new Set<string>();
    for (const term of terms) {
      turn = this.#nextTurn();
      termHit = [];
      const k = sorted.find(term);
      if (k >= 0) add(k, recentPartner(k), 1);
      else add(-1, recent.idOf(term), 1);
      // Every longer term that starts with this one, then the near ones that do not.
      const { lo, hi } = sorted.prefixRange(term);
      for (let j = lo; j < hi; j++) {
        const length = sorted.length(j);
        if (length !== term.length) add(j, recentPartner(j), prefixWeight(length, term.length));
      }
      for (let r = 0; r < recent.size; r++) {
        if (recentMerged[r] >= 0 || recent.length(r) === term.length || !recent.startsWith(r, term)) continue;
        add(-1, r, prefixWeight(recent.length(r), term.length));
      }
      const fuzzy = Math.min(MAX_FUZZY, Math.round(term.length * QUERY_OPTIONS.fuzzy));
      if (fuzzy) {
        sorted.fuzzy(term, fuzzy, (j, distance) => {
          if (distance === 0 || (j >= lo && j < hi)) return;
          const length = sorted.length(j);
          add(j, recentPartner(j), (FUZZY_WEIGHT * length) / (length + distance));
        });
        recent.fuzzy(term, fuzzy, (r, distance) => {
          if (distance === 0 || recentMerged[r] >= 0 || recent.startsWith(r, term)) return;
          const length = recent.length(r);
          add(-1, r, (FUZZY_WEIGHT * length) / (length + distance));
        });
      }
      // The library's OR: a document met before adds this term's sum, a new one joins
      // last. A repeated query term hits the same documents and adds to their sums again;
      // the score's factor counts distinct terms.
      const first = !seen.has(term);
      seen.add(term);
      for (const shortId of termHit) {
        if (matched[shortId] === 0) {
          score[shortId] = termScore[shortId];
          hit.push(shortId);
        } else score[shortId] += termScore[shortId];
        if (first) matched[shortId] += 1;
      }
    }

    const final = new Float64Array(hit.length);
    for (let j = 0; j < hit.length; j++) {
      const shortId = hit[j];
      final[j] = score[shortId] * matched[shortId];
      matched[shortId] = 0;
    }
    const hits = firstByScore(final, limit).map((j) => ({ id: this.#ids[hit[j]]!, score: final[j] }));
    return { hits, total: hit.length };
  }

  /** The recent part's number for a term, made with its link to the merged part when new. */
  #recentTerm(units: Uint16Array, length: number): number {
    const recent = this.#recent;
    const before = recent.size;
    const r = recent.addUnits(units, length);
    if (r === before) {
      if (r >= this.#head.length) {
        this.#head = grown(this.#head, r + 1);
        this.#tail = grown(this.#tail, r + 1);
        this.#recentLive = grown(this.#recentLive, r + 1);
        this.#recentMerged = grown(this.#recentMerged, r + 1);
        this.#docCount = grown(this.#docCount, r + 1);
      }
      const k = this.#terms.size > 0 ? this.#terms.find(recent.term(r)) : -1;
      this.#recentMerged[r] = k;
      if (k >= 0) this.#recentOf.set(k, r);
      this.#head[r] = -1;
      this.#tail[r] = -1;
      this.#recentLive[r] = 0;
    }
    return r;
  }

  #addPosting(r: number, shortId: number, n: number): void {
    const p = this.#recentPostings++;
    if (p >= this.#postingDoc.length) {
      this.#postingDoc = grown(this.#postingDoc, p + 1);
      this.#postingCount = grown(this.#postingCount, p + 1);
      this.#postingNext = grown(this.#postingNext, p + 1);
    }
    this.#postingDoc[p] = shortId;
    this.#postingCount[p] = n;
    this.#postingNext[p] = -1;
    if (this.#tail[r] >= 0) this.#postingNext[this.#tail[r]] = p;
    else this.#head[r] = p;
    this.#tail[r] = p;
    this.#recentLive[r] += 1;
  }

  /** The postings of documents not removed of a term of the new order (merged `k`, or recent `~r`). */
  #livePostings(ref: number): number {
    const alive = this.#alive;
    let n = 0;
    let r = ref;
    if (ref >= 0) {
      const from = this.#postStart[ref];
      const to = this.#postStart[ref + 1];
      if (this.#removed === null) n = to - from;
      else for (let q = from; q < to; q++) n += alive[this.#postDocs[q]];
      r = ~(this.#recentOf.get(ref) ?? -1);
    }
    for (let q = r < 0 ? this.#head[~r] : -1; q >= 0; q = this.#postingNext[q]) n += alive[this.#postingDoc[q]];
    return n;
  }

  #mergedCount(p: number): number {
    const c = this.#postCounts[p];
    return c === BIG_COUNT ? this.#bigCounts.get(p)! : c;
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

/**
 * The positions of the first `limit` scores in the library's order: by score, best first,
 * ties in the order met. A short list is kept in that order while the scores are read
 * once: a later score joins only above a lower one.
 */
export function firstByScore(scores: Float64Array, limit: number): number[] {
  const n = scores.length;
  if (limit >= n / 8) {
    const order = Array.from({ length: n }, (_, j) => j);
    order.sort((x, y) => scores[y] - scores[x]);
    return order.slice(0, Math.max(0, limit));
  }
  const best: number[] = [];
  for (let j = 0; j < n && limit > 0; j++) {
    const score = scores[j];
    if (best.length === limit && !(score > scores[best[limit - 1]])) continue;
    let at = best.length;
    while (at > 0 && score > scores[best[at - 1]]) at--;
    if (best.length === limit) best.pop();
    best.splice(at, 0, j);
  }
  return best;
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
      if (engine.wantsMerge(true)) engine.merge();
      engine.settle();
      current = next;
    },
    query: (text) => engine.query(text),
    top: (text, limit) => engine.top(text, limit),
  };
}
