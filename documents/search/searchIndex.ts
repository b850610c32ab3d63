// The full-text index over the documents: MiniSearch with one field, the
// library's tokeniser and lower-casing, prefix and fuzzy matching.
//
// The plain form is MiniSearch itself, rebuilt on every call. The form the
// search service uses answers exactly like it (same hits, same scores, same
// order of ties) from flat postings (`termIndex.ts`), and reads only the texts
// it has not seen before: after an autosave, one document.
import MiniSearch, { type Options } from "minisearch";
import { buildPostings, patchPostings } from "./postings";
import { TermIndex, type IndexHit, type RankedHits } from "./termIndex";
import { TermTrees } from "./termTree";
import { Vocabulary, type TextTerms } from "./vocabulary";

export type { IndexHit, RankedHits } from "./termIndex";

export interface SearchEntry {
  readonly id: string;
  readonly text: string;
}

export interface SearchIndex {
  /** Replaces the whole index with these entries (ids must be distinct). */
  index(entries: readonly SearchEntry[]): void;
  /** Hits best first, in the library's order; [] for a blank text. */
  query(text: string): IndexHit[];
  /** The hits of `query` as parallel arrays, for callers that wrap every hit in their own object. */
  rank?(text: string): RankedHits;
}

const INDEX_OPTIONS: Options<SearchEntry> = { fields: ["text"] };
const QUERY_OPTIONS = { prefix: true, fuzzy: 0.2 } as const;

/** The reference form: a new MiniSearch filled with `addAll` on every call. */
export function createPlainSearchIndex(): SearchIndex {
  let search = new MiniSearch<SearchEntry>(INDEX_OPTIONS);
  return {
    index(entries) {
      search = new MiniSearch<SearchEntry>(INDEX_OPTIONS);
      search.addAll(entries);
    },
    query(text) {
      if (text.trim() === "") return [];
      return search.search(text, QUERY_OPTIONS).map((hit) => ({ id: String(hit.id), score: hit.score }));
    },
  };
}

function checkDistinct(entries: readonly SearchEntry[]): void {
  const seen = new Set<string>();
  for (const { id } of entries) {
    if (seen.has(id)) throw new Error(`MiniSearch: duplicate ID ${id}`);
    seen.add(id);
  }
}

/**
 * Texts that left the index leave their words in the vocabulary; once it holds
 * far more terms than the index uses, the next build starts a fresh one.
 */
const stale = (vocabulary: Vocabulary, index: TermIndex | null) => index !== null && vocabulary.size > 4 * index.postings.order.length + 50_000;

const sameIds = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((id, i) => id === b[i]);

function sameTerms(a: Int32Array, b: Int32Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** The index the search service uses: answers exactly as the plain one, re-reading only new texts. */
export function createSearchIndex(): SearchIndex {
  let vocabulary = new Vocabulary();
  let trees = new TermTrees();
  // By entry object: the search service hands the same entry for an unchanged
  // document, and hashing 25 MB of texts to find them by content costs more than
  // the rest of a rebuild. The text is kept to notice an entry written over.
  let read = new WeakMap<SearchEntry, { text: string; terms: TextTerms }>();
  let built: TermIndex | null = null;
  let current: readonly SearchEntry[] = [];

  const unchanged = (entries: readonly SearchEntry[]) =>
    entries.length === current.length && entries.every((e, i) => e.id === current[i].id && e.text === current[i].text);

  return {
    index(entries) {
      if (unchanged(entries)) return;
      const ids = entries.map((e) => e.id);
      const sameDocuments = built !== null && sameIds(built.ids, ids);
      if (!sameDocuments) checkDistinct(entries);
      if (stale(vocabulary, built)) {
        vocabulary = new Vocabulary();
        trees = new TermTrees();
        read = new WeakMap();
        built = null;
      }
      const analysed = entries.map((entry) => {
        const known = read.get(entry);
        if (known && known.text === entry.text) return known.terms;
        const terms = vocabulary.analyse(entry.text);
        read.set(entry, { text: entry.text, terms });
        return terms;
      });
      if (entries.length === 0) {
        built = null;
      } else {
        // The usual autosave: the same documents in the same order, a few texts changed.
        const postings =
          (built && sameDocuments ? patchPostings(built.postings, analysed, vocabulary.size) : null) ??
          buildPostings(ids, analysed, vocabulary.size);
        const tree = built && sameTerms(built.postings.order, postings.order) ? built.tree : trees.build(postings.order, vocabulary.words);
        built = new TermIndex(postings, tree);
      }
      current = entries.map((e) => ({ id: e.id, text: e.text }));
    },
    query(text) {
      if (text.trim() === "" || built === null) return [];
      return built.query(text);
    },
    rank(text) {
      if (text.trim() === "" || built === null) return { ids: [], docs: new Int32Array(0), scores: new Float64Array(0) };
      return built.rank(text);
    },
  };
}
