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

function body(doc: Doc): string {
  return parseFrontmatter(doc.raw).body;
}

/** One entry per relpath: the title, a line feed, and the body without frontmatter. */
export function searchEntries(docs: readonly Doc[]): SearchEntry[] {
  const seen = new Set<string>();
  const entries: SearchEntry[] = [];
  for (const doc of docs) {
    // The index refuses a repeated id; the first document with a relpath is the one shown.
    if (seen.has(doc.relpath)) continue;
    seen.add(doc.relpath);
    entries.push({ id: doc.relpath, text: doc.title + "\n" + body(doc) });
  }
  return entries;
}

const ELLIPSIS = "…";

/**
 * A window of the collapsed text around the first occurrence of the query's
 * first word, opening 40 characters before it; the start when the word is absent.
 */
export function searchSnippet(text: string, query: string, length = 140): string {
  const flat = text.replace(/\s+/g, " ").trim();
  const word = query.trim().split(/\s+/)[0]?.toLowerCase() ?? "";
  if (word === "") return flat.slice(0, length);
  const at = flat.toLowerCase().indexOf(word);
  if (at < 0) return flat.slice(0, length) + (flat.length > length ? ELLIPSIS : "");
  const start = Math.max(0, at - 40);
  const piece = flat.slice(start, start + length).trim();
  return (start > 0 ? ELLIPSIS : "") + piece + (start + length < flat.length ? ELLIPSIS : "");
}

// A hit's snippet is made the first time it is read: most hits are never shown.
class LazyHit implements SearchHit {
  #made: string | undefined;
  readonly #query: string;
  constructor(
    readonly doc: Doc,
    readonly score: number,
    query: string,
  ) {
    this.#query = query;
  }
  get snippet(): string {
    return (this.#made ??= searchSnippet(body(this.doc), this.#query));
  }
  toJSON() {
    return { doc: this.doc, score: this.score, snippet: this.snippet };
  }
}

export function createSearchService(index: SearchIndex = createSearchIndex()): SearchService {
  // The palette asks many queries over one list: its relpath map is made once per list.
  const maps = new WeakMap<readonly Doc[], Map<string, Doc>>();
  const byRelpathOf = (docs: readonly Doc[]) => {
    let map = maps.get(docs);
    if (!map) {
      map = new Map();
      for (const doc of docs) if (!map.has(doc.relpath)) map.set(doc.relpath, doc);
      maps.set(docs, map);
    }
    return map;
  };
  return {
    reindex(docs) {
      index.index(searchEntries(docs));
    },
    query(query, docs) {
      if (query.trim() === "") return [];
      const byRelpath = byRelpathOf(docs);
      const hits: SearchHit[] = [];
      for (const hit of index.query(query)) {
        const doc = byRelpath.get(hit.id);
        if (doc) hits.push(new LazyHit(doc, hit.score, query));
      }
      return hits;
    },
  };
}
