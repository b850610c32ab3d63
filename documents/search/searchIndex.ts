// The full-text index over the documents: MiniSearch with one field, the
// library's tokeniser and lower-casing, prefix and fuzzy matching.
//
// Rebuilding the whole index on every change is what the search service must
// answer like, but tokenising every document again is most of the cost. The fast
// index keeps each text's term counts and hands MiniSearch a complete index
// state in the very shape a fresh `addAll` would have built (same short ids,
// same term insertion order, same running average), so scores and the order of
// ties are identical, while only texts it has not seen before are tokenised.
import MiniSearch, { type AsPlainObject, type Options } from "minisearch";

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

const FIELD = "text";
const INDEX_OPTIONS: Options<SearchEntry> = { fields: [FIELD] };
const QUERY_OPTIONS = { prefix: true, fuzzy: 0.2 } as const;

function runQuery(search: MiniSearch<SearchEntry>, text: string): IndexHit[] {
  if (text.trim() === "") return [];
  return search.search(text, QUERY_OPTIONS).map((hit) => ({ id: String(hit.id), score: hit.score }));
}

/** The reference form: a new MiniSearch filled with `addAll` on every call. */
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

/** What `add` derives from one text: its distinct-token count and its term counts in first-seen order. */
interface TextTerms {
  fieldLength: number;
  counts: Map<string, number>;
}

const tokenize: (text: string, fieldName?: string) => string[] = MiniSearch.getDefault("tokenize");
const processTerm: (term: string, fieldName?: string) => string | string[] | null | undefined | false =
  MiniSearch.getDefault("processTerm");

// Mirrors MiniSearch's `add` for one field, step for step.
function analyse(text: string): TextTerms {
  const tokens = tokenize(text, FIELD);
  const counts = new Map<string, number>();
  const count = (term: string) => counts.set(term, (counts.get(term) ?? 0) + 1);
  for (const token of tokens) {
    const processed = processTerm(token, FIELD);
    if (Array.isArray(processed)) processed.forEach(count);
    else if (processed) count(processed);
  }
  return { fieldLength: new Set(tokens).size, counts };
}

function indexState(entries: readonly SearchEntry[], analysed: readonly TextTerms[]): AsPlainObject {
  const documentIds: Record<string, string> = {};
  const fieldLength: Record<string, number[]> = {};
  const postings = new Map<string, Record<string, number>>();
  let average = 0;
  const seen = new Set<string>();
  entries.forEach((entry, shortId) => {
    if (seen.has(entry.id)) throw new Error(`MiniSearch: duplicate ID ${entry.id}`);
    seen.add(entry.id);
    documentIds[shortId] = entry.id;
    const { fieldLength: length, counts } = analysed[shortId];
    fieldLength[shortId] = [length];
    // The same running mean, in the same float steps, as adding one by one.
    average = ((average || 0) * shortId + length) / (shortId + 1);
    for (const [term, n] of counts) {
      let posting = postings.get(term);
      if (!posting) postings.set(term, (posting = {}));
      posting[shortId] = n;
    }
  });
  const index: AsPlainObject["index"] = [];
  for (const [term, posting] of postings) index.push([term, { "0": posting }]);
  return {
    documentCount: entries.length,
    nextId: entries.length,
    documentIds,
    fieldIds: { [FIELD]: 0 },
    fieldLength,
    averageFieldLength: entries.length > 0 ? [average] : [],
    storedFields: {},
    dirtCount: 0,
    index,
    serializationVersion: 2,
  };
}

/** The index the search service uses: answers exactly as the plain one, re-reading only new texts. */
export function createSearchIndex(): SearchIndex {
  let search = new MiniSearch<SearchEntry>(INDEX_OPTIONS);
  let terms = new Map<string, TextTerms>();
  let current: readonly SearchEntry[] = [];

  const unchanged = (entries: readonly SearchEntry[]) =>
    entries.length === current.length && entries.every((e, i) => e.id === current[i].id && e.text === current[i].text);

  return {
    index(entries) {
      if (unchanged(entries)) return;
      const next = new Map<string, TextTerms>();
      const analysed = entries.map((entry) => {
        let found = next.get(entry.text) ?? terms.get(entry.text);
        if (!found) found = analyse(entry.text);
        next.set(entry.text, found);
        return found;
      });
      search = entries.length === 0 ? new MiniSearch(INDEX_OPTIONS) : MiniSearch.loadJS(indexState(entries, analysed), INDEX_OPTIONS);
      terms = next;
      current = entries.map((e) => ({ id: e.id, text: e.text }));
    },
    query: (text) => runQuery(search, text),
  };
}
