// `services.search`: full-text search over the documents, for the command palette.
import type { Doc } from "../model/doc";
import { parseFrontmatter } from "../model/frontmatter";
import { createSearchIndex, type SearchEntry, type SearchIndex } from "./searchIndex";

export interface SearchHit {
  doc: Doc;
  score: number;
  snippet: string;
}

export interface SearchService {
  /** Replaces the whole index with one entry per document. */
  reindex(docs: readonly Doc[]): void;
  /** Hits among `docs`, best first; a blank query gives []. */
  query(query: string, docs: readonly Doc[]): SearchHit[];
}

/** What search reads of one document, worked out once per document value (documents are never changed in place). */
interface DocText {
  body: string;
  entry: SearchEntry;
}

const docTexts = new WeakMap<Doc, DocText>();

function docText(doc: Doc): DocText {
  let known = docTexts.get(doc);
  if (!known) {
    const body = parseFrontmatter(doc.raw).body;
    known = { body, entry: { id: doc.relpath, text: doc.title + "\n" + body } };
    docTexts.set(doc, known);
  }
  return known;
}

/** One entry per relpath: the title, a line feed, and the body without frontmatter. */
export function searchEntries(docs: readonly Doc[]): SearchEntry[] {
  const seen = new Set<string>();
  const entries: SearchEntry[] = [];
  for (const doc of docs) {
    // The index refuses a repeated id; the first document with a relpath is the one shown.
    if (seen.has(doc.relpath)) continue;
    seen.add(doc.relpath);
    // The same entry for an unchanged document lets the index know it without reading it.
    entries.push(docText(doc).entry);
  }
  return entries;
}

const ELLIPSIS = "…";

const collapse = (text: string) => text.replace(/\s+/g, " ").trim();

/** The query's first white-space-separated word, lower-cased; "" when there is none. */
const snippetWord = (query: string) => query.trim().split(/\s+/)[0]?.toLowerCase() ?? "";

function windowAround(flat: string, lower: () => string, word: string, length: number): string {
  if (word === "") return flat.slice(0, length);
  const at = lower().indexOf(word);
  if (at < 0) return flat.slice(0, length) + (flat.length > length ? ELLIPSIS : "");
  const start = Math.max(0, at - 40);
  const piece = flat.slice(start, start + length).trim();
  return (start > 0 ? ELLIPSIS : "") + piece + (start + length < flat.length ? ELLIPSIS : "");
}

/**
 * A window of the collapsed text around the first occurrence of the query's
 * first word, opening 40 characters before it; the start when the word is absent.
 */
export function searchSnippet(text: string, query: string, length = 140): string {
  const flat = collapse(text);
  return windowAround(flat, () => flat.toLowerCase(), snippetWord(query), length);
}

// The collapsed bodies of the documents whose snippets were read last: typing in
// the palette asks the same few documents again with each key.
const flatBodies = new Map<Doc, string>();
const FLAT_BODY_LIMIT = 64;

/** `searchSnippet` of the document's body. */
function bodySnippet(doc: Doc, word: string): string {
  let flat = flatBodies.get(doc);
  if (flat === undefined) {
    flat = collapse(docText(doc).body);
    if (flatBodies.size >= FLAT_BODY_LIMIT) flatBodies.delete(flatBodies.keys().next().value as Doc);
  } else {
    flatBodies.delete(doc);
  }
  flatBodies.set(doc, flat);
  const text = flat;
  return windowAround(text, () => text.toLowerCase(), word, 140);
}

/**
 * A hit whose snippet is made when first read: a query can reach every document,
 * and the palette shows six of them. The snippet is still an own, enumerable
 * property, so the hit reads, copies and compares like plain data.
 */
class Hit implements SearchHit {
  readonly doc: Doc;
  readonly score: number;
  declare snippet: string;
  #word: string;
  #snippet: string | undefined;

  // One descriptor for every hit: a getter made per hit would cost a closure each.
  static readonly #snippetProperty: PropertyDescriptor = {
    get(this: Hit) {
      return (this.#snippet ??= bodySnippet(this.doc, this.#word));
    },
    set(this: Hit, value: string) {
      this.#snippet = value;
    },
    enumerable: true,
    configurable: true,
  };

  constructor(doc: Doc, score: number, word: string) {
    this.doc = doc;
    this.score = score;
    this.#word = word;
    Object.defineProperty(this, "snippet", Hit.#snippetProperty);
  }
}

const byRelpathOf = new WeakMap<readonly Doc[], { length: number; map: Map<string, Doc> }>();

/** The first document of each relpath in the list, kept per list (lists are replaced, not changed). */
function byRelpath(docs: readonly Doc[]): Map<string, Doc> {
  const cached = byRelpathOf.get(docs);
  if (cached && cached.length === docs.length) return cached.map;
  const map = new Map<string, Doc>();
  for (const doc of docs) if (!map.has(doc.relpath)) map.set(doc.relpath, doc);
  byRelpathOf.set(docs, { length: docs.length, map });
  return map;
}

const docsOfIds = new WeakMap<readonly Doc[], { length: number; ids: readonly string[]; docs: (Doc | undefined)[] }>();

/** Per position of the index's id table, the list's document with that relpath; kept while both stay. */
function docsByPosition(ids: readonly string[], docs: readonly Doc[]): (Doc | undefined)[] {
  const cached = docsOfIds.get(docs);
  if (cached && cached.ids === ids && cached.length === docs.length) return cached.docs;
  const known = byRelpath(docs);
  const byPosition = ids.map((id) => known.get(id));
  docsOfIds.set(docs, { length: docs.length, ids, docs: byPosition });
  return byPosition;
}

export function createSearchService(index: SearchIndex = createSearchIndex()): SearchService {
  return {
    reindex(docs) {
      index.index(searchEntries(docs));
    },
    query(query, docs) {
      if (query.trim() === "") return [];
      const word = snippetWord(query);
      const hits: SearchHit[] = [];
      if (index.rank) {
        // Straight from the ranked arrays: no intermediate hit objects, no lookup by relpath.
        const ranked = index.rank(query);
        const byPosition = docsByPosition(ranked.ids, docs);
        for (let i = 0; i < ranked.docs.length; i++) {
          const doc = byPosition[ranked.docs[i]];
          if (doc) hits.push(new Hit(doc, ranked.scores[i], word));
        }
      } else {
        const known = byRelpath(docs);
        for (const hit of index.query(query)) {
          const doc = known.get(hit.id);
          if (doc) hits.push(new Hit(doc, hit.score, word));
        }
      }
      return hits;
    },
  };
}
