// Query scoring for the search index, over the flat postings of `postings.ts`.
//
// MiniSearch keeps a Map of Maps per term and, per query, allocates a result
// object with term lists for every document a term reaches; with a few thousand
// documents nearly every query reaches all of them, and that bookkeeping is the
// whole cost. This index holds the same numbers (term frequencies, field lengths,
// the running average) and walks the same expansion of each query term, taken
// from MiniSearch's own term tree built with the terms in the order `addAll`
// inserts them (`termTree.ts`). Every score is summed in the library's order
// with the library's arithmetic, so scores and the order of equal scores match a
// MiniSearch search with `prefix` true and `fuzzy` 0.2, bit for bit.
import MiniSearch from "minisearch";
import type SearchableMap from "minisearch/SearchableMap";
import { rankDescending } from "./rank";
import { K, type Postings } from "./postings";

export interface IndexHit {
  id: string;
  score: number;
}

// The library's defaults: BM25+'s d, match weights and the fuzzy bound (k and b with the postings).
const D = 0.5;
const PREFIX_WEIGHT = 0.375;
const FUZZY_WEIGHT = 0.45;
const FUZZY = 0.2;
const MAX_FUZZY = 6;

const tokenize: (text: string) => string[] = MiniSearch.getDefault("tokenize");
const processTerm: (term: string) => string | string[] | null | undefined | false = MiniSearch.getDefault("processTerm");

/** Hits as parallel arrays, best first: `ids[docs[i]]` scored `scores[i]`. */
export interface RankedHits {
  ids: readonly string[];
  docs: Int32Array;
  scores: Float64Array;
}

interface Scratch {
  seen: Int32Array;
  score: Float64Array;
  docs: Int32Array;
  quality: Int32Array;
  finals: Float64Array;
  pass: number;
}

/**
 * Adds one matched term's BM25+ score, times `weight`, to every document holding
 * it; documents seen for the first time in this pass are appended to
 * `scratch.docs` after the `reached` already there. Returns the new count.
 */
function accumulate(postings: Postings, termId: number, weight: number, scratch: Scratch, pass: number, reached: number): number {
  const { offsets, docs: postDocs, counts, lengthNorm } = postings;
  const { seen, score, docs } = scratch;
  const n = lengthNorm.length;
  const from = offsets[termId];
  const to = offsets[termId + 1];
  const matching = to - from;
  const inverse = Math.log(1 + (n - matching + 0.5) / (matching + 0.5));
  for (let p = from; p < to; p++) {
    const doc = postDocs[p];
    const tf = counts[p];
    // The library's expression, operation for operation: weight · (idf · (d + tf·(k+1) / (tf + k·(1 − b + b·len/avg)))).
    const weighted = weight * (inverse * (D + (tf * (K + 1)) / (tf + lengthNorm[doc])));
    if (seen[doc] === pass) {
      score[doc] = score[doc] + weighted;
    } else {
      seen[doc] = pass;
      score[doc] = weighted;
      docs[reached++] = doc;
    }
  }
  return reached;
}

/** One query term's scores: the documents it reaches, in the order it first reaches them. */
interface TermScores {
  docs: Int32Array;
  scores: Float64Array;
}

/** Query terms typed one after another repeat (the first word while the second is typed). */
const TERM_CACHE_LIMIT = 32;

export class TermIndex {
  readonly postings: Postings;
  readonly tree: SearchableMap<number>;
  private readonly termCache = new Map<string, TermScores>();
  private scratch: Scratch | null = null;

  /** `tree` maps each term of `postings.order` to its id, inserted in that order. */
  constructor(postings: Postings, tree: SearchableMap<number>) {
    this.postings = postings;
    this.tree = tree;
  }

  get ids(): readonly string[] {
    return this.postings.ids;
  }

  private buffers(): Scratch {
    const n = this.ids.length;
    this.scratch ??= {
      seen: new Int32Array(n),
      score: new Float64Array(n),
      docs: new Int32Array(n),
      quality: new Int32Array(n),
      finals: new Float64Array(n),
      pass: 0,
    };
    return this.scratch;
  }

  /** The exact term, then its longer prefix matches, then its fuzzy matches, as MiniSearch scores one query term. */
  private termScores(term: string): TermScores {
    const cached = this.termCache.get(term);
    if (cached) {
      this.termCache.delete(term);
      this.termCache.set(term, cached);
      return cached;
    }
    const buffers = this.buffers();
    const { seen, score, docs } = buffers;
    const pass = ++buffers.pass;
    let reached = 0;
    const add = (termId: number, weight: number) => {
      reached = accumulate(this.postings, termId, weight, buffers, pass, reached);
    };

    const exact = this.tree.get(term);
    if (exact !== undefined) add(exact, 1);
    const maxDistance = Math.min(MAX_FUZZY, Math.round(term.length * FUZZY));
    const fuzzy = maxDistance ? this.tree.fuzzyGet(term, maxDistance) : undefined;
    for (const [match, termId] of this.tree.atPrefix(term)) {
      const distance = match.length - term.length;
      if (!distance) continue;
      // A term that is both a prefix and a fuzzy match counts once, as a prefix match.
      fuzzy?.delete(match);
      add(termId, (PREFIX_WEIGHT * match.length) / (match.length + 0.3 * distance));
    }
    if (fuzzy) {
      for (const [match, [termId, distance]] of fuzzy) {
        if (!distance) continue;
        add(termId, (FUZZY_WEIGHT * match.length) / (match.length + distance));
      }
    }

    const result: TermScores = { docs: docs.slice(0, reached), scores: new Float64Array(reached) };
    for (let i = 0; i < reached; i++) result.scores[i] = score[result.docs[i]];
    this.termCache.set(term, result);
    if (this.termCache.size > TERM_CACHE_LIMIT) this.termCache.delete(this.termCache.keys().next().value as string);
    return result;
  }

  /**
   * Every document the query reaches with its score, best first; equal scores
   * keep the order in which the query terms first reached them.
   */
  rank(text: string): RankedHits {
    const terms = tokenize(text)
      .flatMap((t) => processTerm(t))
      .filter((t): t is string => !!t);
    if (terms.length === 0 || this.ids.length === 0) return { ids: this.ids, docs: new Int32Array(0), scores: new Float64Array(0) };
    const perTerm = terms.map((t) => this.termScores(t));
    const buffers = this.buffers();
    const { seen, score, docs, quality } = buffers;
    const pass = ++buffers.pass;
    let reached = 0;
    // Terms combine with OR: per document, the sum of each term's score in query
    // order, times the number of distinct terms that reached it. A repeated term
    // reaches the same documents as its first occurrence, so only the first counts.
    for (let k = 0; k < perTerm.length; k++) {
      const term = perTerm[k];
      const first = terms.indexOf(terms[k]) === k;
      for (let i = 0; i < term.docs.length; i++) {
        const doc = term.docs[i];
        if (seen[doc] === pass) {
          score[doc] = score[doc] + term.scores[i];
          if (first) quality[doc] += 1;
        } else {
          seen[doc] = pass;
          score[doc] = term.scores[i];
          quality[doc] = 1;
          docs[reached++] = doc;
        }
      }
    }
    const finals = buffers.finals.subarray(0, reached);
    for (let i = 0; i < reached; i++) finals[i] = score[docs[i]] * quality[docs[i]];
    const ranking = rankDescending(finals);
    const ranked: RankedHits = { ids: this.ids, docs: new Int32Array(reached), scores: new Float64Array(reached) };
    for (let i = 0; i < reached; i++) {
      ranked.docs[i] = docs[ranking[i]];
      ranked.scores[i] = finals[ranking[i]];
    }
    return ranked;
  }

  query(text: string): IndexHit[] {
    const { ids, docs, scores } = this.rank(text);
    const hits = new Array<IndexHit>(docs.length);
    for (let i = 0; i < docs.length; i++) hits[i] = { id: ids[docs[i]], score: scores[i] };
    return hits;
  }
}
