// Link resolution through maps built once per document list. Each map keeps the
// FIRST list position of every key, so the smallest position over the four tests
// is exactly the document the plain first-in-list scan would return.
import type { Doc } from "../model/doc";
import { docLinkPath, extractWikilinks, normalizeLinkTarget, targetKeys } from "./wikilinks";

/**
 * The resolution maps of one list, holding positions rather than documents: a
 * list with the same relpaths, names and titles in the same order (the usual
 * autosave) shares the index, and positions are read against the caller's list.
 */
export interface LinkIndex {
  /** Equal for lists whose link-relevant fields are equal; a content key for memoising. */
  readonly signature: string;
  /** List position of the document a wikilink target resolves to, or -1. */
  position(target: string): number;
}

function firstPositions(docs: readonly Doc[], key: (doc: Doc) => string): Map<string, number> {
  const map = new Map<string, number>();
  docs.forEach((doc, i) => {
    const k = key(doc);
    if (!map.has(k)) map.set(k, i);
  });
  return map;
}

function smallest(a: number | undefined, b: number | undefined): number | undefined {
  if (a === undefined) return b;
  return b === undefined || a < b ? a : b;
}

function buildIndex(docs: readonly Doc[], signature: string): LinkIndex {
  const byPath = firstPositions(docs, (d) => normalizeLinkTarget(d.relpath));
  const byName = firstPositions(docs, (d) => normalizeLinkTarget(d.name));
  const byTitle = firstPositions(docs, (d) => d.title.toLowerCase());
  // Documents link to the same few targets over and over; each is worked out once.
  const known = new Map<string, number>();
  return {
    signature,
    position(target) {
      let at = known.get(target);
      if (at === undefined) {
        const keys = targetKeys(target);
        let best = smallest(byPath.get(keys.whole), byName.get(keys.whole));
        best = smallest(best, byTitle.get(keys.title));
        best = smallest(best, byName.get(keys.base));
        at = best ?? -1;
        known.set(target, at);
      }
      return at;
    },
  };
}

// NUL cannot stand in a path or a one-line title, so the joined key is unambiguous.
function signatureOf(docs: readonly Doc[]): string {
  let key = "";
  for (const doc of docs) key += doc.relpath + "\u0000" + doc.name + "\u0000" + doc.title + "\u0001";
  return key;
}

const byList = new WeakMap<readonly Doc[], { length: number; index: LinkIndex }>();
// The preview, the graph and the panels pass a few lists in turn (all documents,
// a product's documents); the last few indexes stay around for their signatures.
const recent: LinkIndex[] = [];
const RECENT_LIMIT = 4;

/**
 * The index of a list, built once per list. Lists are values (the stores replace
 * them rather than change them); a list that grew or shrank in place is re-read.
 */
export function linkIndexFor(docs: readonly Doc[]): LinkIndex {
  const cached = byList.get(docs);
  if (cached && cached.length === docs.length) return cached.index;
  const signature = signatureOf(docs);
  let index = recent.find((r) => r.signature === signature);
  if (!index) {
    index = buildIndex(docs, signature);
    recent.unshift(index);
    if (recent.length > RECENT_LIMIT) recent.pop();
  }
  byList.set(docs, { length: docs.length, index });
  return index;
}

/** Forgets every index kept for its signature, so the next list builds its maps (for benchmarks). */
export function resetLinkIndexCache(): void {
  recent.length = 0;
}

/** Same answer as `resolveWikilinkPlain`: the first document in list order that the target names. */
export function resolveWikilink(target: string, docs: readonly Doc[]): Doc | null {
  const at = linkIndexFor(docs).position(target);
  return at < 0 ? null : docs[at];
}

/** Same answer as `resolveDocLinkPlain`. */
export function resolveDocLink(href: string, fromRelpath: string, docs: readonly Doc[]): Doc | null {
  const path = docLinkPath(href, fromRelpath);
  return path === null ? null : resolveWikilink(path, docs);
}

const targetsByDoc = new WeakMap<Doc, string[]>();

/** `extractWikilinks` of a document's text, kept per document value. */
export function docWikilinks(doc: Doc): string[] {
  let targets = targetsByDoc.get(doc);
  if (!targets) {
    targets = extractWikilinks(doc.raw);
    targetsByDoc.set(doc, targets);
  }
  return targets;
}

/** Per document of a list, the list position each of its wikilinks resolves to (-1 for none). */
export interface ResolvedLinks {
  targets: string[][];
  positions: number[][];
}

const resolvedByList = new WeakMap<readonly Doc[], { length: number; links: ResolvedLinks }>();

export function resolvedLinksFor(docs: readonly Doc[]): ResolvedLinks {
  const cached = resolvedByList.get(docs);
  if (cached && cached.length === docs.length) return cached.links;
  const index = linkIndexFor(docs);
  const targets = docs.map(docWikilinks);
  const links: ResolvedLinks = { targets, positions: targets.map((list) => list.map((t) => index.position(t))) };
  resolvedByList.set(docs, { length: docs.length, links });
  return links;
}

/** A document of the list that links to some relpath, and the first of its wikilinks that does. */
export interface BacklinkSource {
  from: number;
  target: string;
}

const sourcesByList = new WeakMap<readonly Doc[], { length: number; sources: Map<string, BacklinkSource[]> }>();

/**
 * Per relpath, the list positions of the documents whose wikilinks reach a
 * document with that relpath, in list order, each with its first such target
 * in text order. One pass over the resolved links answers the backlinks of
 * every document, where asking each document in turn scans all links each time.
 */
export function backlinkSourcesFor(docs: readonly Doc[]): Map<string, BacklinkSource[]> {
  const cached = sourcesByList.get(docs);
  if (cached && cached.length === docs.length) return cached.sources;
  const { targets, positions } = resolvedLinksFor(docs);
  const sources = new Map<string, BacklinkSource[]>();
  docs.forEach((_, from) => {
    const reached = new Set<string>();
    positions[from].forEach((at, k) => {
      if (at < 0) return;
      const relpath = docs[at].relpath;
      if (reached.has(relpath)) return;
      reached.add(relpath);
      let list = sources.get(relpath);
      if (!list) sources.set(relpath, (list = []));
      list.push({ from, target: targets[from][k] });
    });
  });
  sourcesByList.set(docs, { length: docs.length, sources });
  return sources;
}
