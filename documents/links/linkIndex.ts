// Link resolution through maps built once per document list. Each map keeps the
// FIRST list position of every key, so the smallest position over the four tests
// is exactly the document the plain first-in-list scan would return.
import { CompactMap } from "../model/compactMap";
import { ownText, type Doc } from "../model/doc";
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

/** The three keys a document is found by: its path, its file name and its title. */
type KeyKind = 0 | 1 | 2;

function keyOf(doc: Doc, kind: KeyKind): string {
  return kind === 0 ? normalizeLinkTarget(doc.relpath) : kind === 1 ? normalizeLinkTarget(doc.name) : doc.title.toLowerCase();
}

/** A `LinkIndex` and the first list position of each key of each kind, which derived indexes read. */
interface Index extends LinkIndex {
  first(kind: KeyKind, key: string): number | undefined;
  /** How many moves stand between this index and one built from its whole list. */
  depth: number;
  /** Lets go of the targets worked out so far (asked again, they are worked out again). */
  forget(): void;
}

function firstPositions(docs: readonly Doc[], kind: KeyKind): CompactMap<number> {
  const first = new CompactMap<number>(docs.length);
  docs.forEach((doc, i) => {
    const key = keyOf(doc, kind);
    if (!first.has(key)) first.set(key, i);
  });
  return first;
}

function smallest(a: number | undefined, b: number | undefined): number | undefined {
  if (a === undefined) return b;
  return b === undefined || a < b ? a : b;
}

/** `first` answered per target: the smallest position over the four tests, worked out once per target. */
function indexOver(signature: () => string, depth: number, first: Index["first"]): Index {
  // Documents link to the same few targets over and over; each is worked out once.
  let known = new Map<string, number>();
  let kept: string | null = null;
  return {
    get signature() {
      return (kept ??= signature());
    },
    depth,
    first,
    forget() {
      known = new Map();
    },
    position(target) {
      let at = known.get(target);
      if (at === undefined) {
        const keys = targetKeys(target);
        let best = smallest(first(0, keys.whole), first(1, keys.whole));
        best = smallest(best, first(2, keys.title));
        best = smallest(best, first(1, keys.base));
        at = best ?? -1;
        known.set(target, at);
      }
      return at;
    },
  };
}

function buildIndex(docs: readonly Doc[], signature: string): Index {
  const maps = [firstPositions(docs, 0), firstPositions(docs, 1), firstPositions(docs, 2)];
  return indexOver(() => signature, 0, (kind, key) => maps[kind].get(key));
}

// Past this many moves in a row an index is built afresh, so a lookup never walks a long chain.
const MOVED_DEPTH_LIMIT = 16;

/** Where `docs` came from by a move: the list before, the positions that left it, and how many it kept. */
interface Moved {
  base: readonly Doc[];
  index: Index;
  removed: number[];
  kept: number;
}

/** A position of a list in the list left when the (ascending) positions `removed` are taken out. */
function shifter(removed: readonly number[]): (at: number) => number {
  return (at) => {
    let lo = 0;
    let hi = removed.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (removed[mid] < at) lo = mid + 1;
      else hi = mid;
    }
    return at - lo;
  };
}

/**
 * The index of `docs`, a list that is `base` with the documents at `removed` taken out and others
 * added at its end, as a rename or a move leaves it, read through `base`'s index: the documents
 * kept stand in the same order, so the first of them with a key is the first in `base` unless
 * that one left; the list is then searched from its place on. Costs a few steps per target
 * asked, rather than the keys of every document of the workspace.
 */
function movedIndex(docs: readonly Doc[], moved: Moved): Index {
  const { index, removed, kept } = moved;
  const gone = new Set(removed);
  const shifted = shifter(removed);
  const added = ([0, 1, 2] as const).map((kind) => firstPositions(docs.slice(kept), kind));
  const searched = new Map<string, number | undefined>();
  const first = (kind: KeyKind, key: string): number | undefined => {
    const at = index.first(kind, key);
    if (at === undefined) {
      const extra = added[kind].get(key);
      return extra === undefined ? undefined : kept + extra;
    }
    if (!gone.has(at)) return shifted(at);
    // The first holder left: none kept before it holds the key, so the list is searched from there.
    const memo = `${kind}\u0000${key}`;
    if (searched.has(memo)) return searched.get(memo);
    let found: number | undefined;
    for (let i = shifted(at); i < docs.length && found === undefined; i++) if (keyOf(docs[i], kind) === key) found = i;
    searched.set(memo, found);
    return found;
  };
  return indexOver(() => signatureOf(docs), index.depth + 1, first);
}

// NUL cannot stand in a path or a one-line title, so the joined key is unambiguous.
function signatureOf(docs: readonly Doc[]): string {
  let key = "";
  for (const doc of docs) key += doc.relpath + "\u0000" + doc.name + "\u0000" + doc.title + "\u0001";
  return key;
}

/** Per document of a list, its wikilinks (`TargetList`) and the list position each resolves to (-1 for none). */
export interface ResolvedLinks {
  targets: TargetList[];
  positions: number[][];
}

/**
 * A document's wikilink targets in text order, each followed by "]", which no target holds: one
 * string a document rather than a string a target and an array, which at 6,000 documents and a
 * hundred thousand links held several times the characters themselves.
 */
export type TargetList = string;

function targetListOf(targets: readonly string[]): TargetList {
  let joined = "";
  for (const target of targets) joined += target + "]";
  // A copy of its own: the targets are slices of the text, which a parked document lets go of.
  return ownText(joined);
}

/** The targets of a `TargetList`, as an array. */
export function targetsOf(list: TargetList): string[] {
  return list === "" ? [] : list.slice(0, -1).split("]");
}

/** The list position each target of `list` resolves to. */
export function positionsOf(list: TargetList, index: LinkIndex): number[] {
  const positions: number[] = [];
  for (let start = 0; start < list.length; ) {
    const end = list.indexOf("]", start);
    positions.push(index.position(list.slice(start, end)));
    start = end + 1;
  }
  return positions;
}

/** A document of the list that links to some relpath, and the first of its wikilinks that does. */
export interface BacklinkSource {
  from: number;
  target: string;
}

/** What is worked out for one list: its index, and its resolved links and backlink sources once asked. */
interface ListLinks {
  length: number;
  index: Index;
  resolved?: ResolvedLinks;
  sources?: Map<string, BacklinkSource[]>;
  /** The list this one was derived from, and the positions where the two hold different documents. */
  from?: { base: WeakRef<readonly Doc[]>; changed: number[] };
  /** The list this one is after a move: the positions that left it, and how many of its documents stayed. */
  moved?: { base: WeakRef<readonly Doc[]>; removed: number[]; kept: number };
}

const byList = new WeakMap<readonly Doc[], ListLinks>();
// The preview, the graph and the panels pass a few lists in turn (all documents,
// a product's documents); the last few indexes stay around for their signatures.
const recent: Index[] = [];
const RECENT_LIMIT = 4;
// The last few lists worked out, held weakly. An autosave replaces one document of a
// list; the next list is then worked out from the one before in proportion to what changed.
const recentLists: WeakRef<readonly Doc[]>[] = [];
// Past this share of changed documents an update costs about what a rebuild does.
const DERIVE_SHARE = 0.25;

interface Derivation {
  base: readonly Doc[];
  links: ListLinks;
  changed: number[];
}

const sameLinkFields = (a: Doc, b: Doc) => a.relpath === b.relpath && a.name === b.name && a.title === b.title;

/**
 * A recent list of the same length whose documents differ from `docs` at a few positions, each
 * with the same path, name and title there: `docs` then resolves every target as that list does.
 */
function derivation(docs: readonly Doc[]): Derivation | null {
  let best: Derivation | null = null;
  const limit = Math.max(8, docs.length * DERIVE_SHARE);
  for (const ref of recentLists) {
    const base = ref.deref();
    const links = base && byList.get(base);
    if (!base || !links || base === docs || base.length !== docs.length || links.length !== base.length) continue;
    const changed: number[] = [];
    let fits = true;
    for (let i = 0; i < docs.length && fits; i++) {
      if (docs[i] === base[i]) continue;
      changed.push(i);
      fits = changed.length <= limit && sameLinkFields(docs[i], base[i]);
    }
    if (fits && (!best || changed.length < best.changed.length)) best = { base, links, changed };
  }
  return best;
}

/**
 * A recent list that `docs` is, after some of its documents left it and others were added at its
 * end (at most a quarter of the list each way), with every document kept in its order: a list
 * made only by adding documents at its end is one too.
 */
function movedFrom(docs: readonly Doc[]): Moved | null {
  for (const ref of recentLists) {
    const base = ref.deref();
    const links = base && byList.get(base);
    if (!base || !links || base === docs || links.length !== base.length || links.index.depth >= MOVED_DEPTH_LIMIT) continue;
    const limit = Math.max(8, base.length * DERIVE_SHARE);
    const removed: number[] = [];
    let j = 0;
    for (let i = 0; i < base.length && removed.length <= limit; i++) {
      if (j < docs.length && docs[j] === base[i]) j++;
      else removed.push(i);
    }
    // The same documents in the same order are an in-place derivation's to answer.
    if (removed.length > limit || docs.length - j > limit || (removed.length === 0 && j === docs.length)) continue;
    return { base, index: links.index, removed, kept: j };
  }
  return null;
}

function remember(docs: readonly Doc[], links: ListLinks): ListLinks {
  byList.set(docs, links);
  for (let i = recentLists.length - 1; i >= 0; i--) {
    const list = recentLists[i].deref();
    if (!list || list === docs) recentLists.splice(i, 1);
  }
  recentLists.unshift(new WeakRef(docs));
  if (recentLists.length > RECENT_LIMIT) recentLists.pop();
  return links;
}

function listLinks(docs: readonly Doc[]): ListLinks {
  const cached = byList.get(docs);
  if (cached && cached.length === docs.length) return cached;
  const derived = derivation(docs);
  if (derived) {
    return remember(docs, { length: docs.length, index: derived.links.index, from: { base: new WeakRef(derived.base), changed: derived.changed } });
  }
  const moved = movedFrom(docs);
  if (moved) {
    const { base, removed, kept } = moved;
    return remember(docs, { length: docs.length, index: movedIndex(docs, moved), moved: { base: new WeakRef(base), removed, kept } });
  }
  const signature = signatureOf(docs);
  let index = recent.find((r) => r.signature === signature);
  if (!index) {
    index = buildIndex(docs, signature);
    recent.unshift(index);
    if (recent.length > RECENT_LIMIT) recent.pop();
  }
  return remember(docs, { length: docs.length, index });
}

/** The list `links` was derived from, while it is still around. */
function baseOf(links: ListLinks): Derivation | null {
  if (!links.from) return null;
  const base = links.from.base.deref();
  const baseLinks = base && byList.get(base);
  return base && baseLinks && baseLinks.length === base.length ? { base, links: baseLinks, changed: links.from.changed } : null;
}

/** The list `links` is after a move, while it is still around with its own links. */
interface MovedBase {
  base: readonly Doc[];
  links: ListLinks;
  removed: number[];
  kept: number;
}

function movedBaseOf(links: ListLinks): MovedBase | null {
  if (!links.moved) return null;
  const base = links.moved.base.deref();
  const baseLinks = base && byList.get(base);
  return base && baseLinks && baseLinks.length === base.length ? { base, links: baseLinks, removed: links.moved.removed, kept: links.moved.kept } : null;
}

// How many leading characters of a target `addedLeads` compares.
const LEAD = 3;

const loweredCodes = new Map<number, number>();

/**
 * A character lower-cased as in a lower-cased text, or -1 where its place there is not that of
 * its own lower case: a surrogate half, one lower-cased to two characters (İ), Σ (whose lower
 * case depends on what follows it) and white space (which the keys' trimming takes off).
 */
function loweredCode(c: number): number {
  if (c < 0x80) return c >= 65 && c <= 90 ? c + 32 : c;
  if ((c >= 0xd800 && c <= 0xdfff) || c === 0x3a3) return -1;
  let low = loweredCodes.get(c);
  if (low === undefined) {
    const one = String.fromCharCode(c);
    const lower = one.toLowerCase();
    low = lower.length === 1 && !/\s/.test(one) ? lower.charCodeAt(0) : -1;
    loweredCodes.set(c, low);
  }
  return low;
}

/**
 * The first LEAD characters of a key, as a number, where the text holding it starts (past ASCII
 * white space) with that many characters whose lower case is their own place in the lower-cased
 * text; null otherwise, which tells nothing.
 */
function textLead(text: string, from: number): number | null {
  let i = from;
  for (let c = text.charCodeAt(i); c === 32 || (c >= 9 && c <= 13); c = text.charCodeAt(++i));
  if (i + LEAD > text.length) return null;
  let lead = 0;
  for (let j = 0; j < LEAD; j++) {
    const c = loweredCode(text.charCodeAt(i + j));
    if (c < 0) return null;
    lead = lead * 0x10000 + c;
  }
  return lead;
}

/**
 * A quick test of whether a target may name one of `added`, false only where it names none: a
 * key a target matches starts as the target's lower-cased text does past its white space (its
 * last segment's, for a file name), which the first characters tell wherever lower-casing keeps
 * each in its place. Saves working out the keys of the many targets that reach nothing on every
 * rename.
 */
function addedLeads(added: readonly Doc[]): (target: string) => boolean {
  const leads = new Set<number>();
  const nameLeads = new Set<number>();
  for (const doc of added) {
    for (let kind = 0 as KeyKind; kind <= 2; kind++) {
      const lead = textLead(keyOf(doc, kind), 0);
      if (lead === null) return () => true;
      leads.add(lead);
      if (kind === 1) nameLeads.add(lead);
    }
  }
  return (target) => {
    const lead = textLead(target, 0);
    if (lead === null || leads.has(lead)) return true;
    const slash = target.lastIndexOf("/");
    if (slash < 0) return false;
    const base = textLead(target, slash + 1);
    return base === null || nameLeads.has(base);
  };
}

/**
 * The resolved links of a list a move left, from those of the list before: a kept document's
 * target that reached a kept document reaches it still (the documents added stand after every
 * kept one, so none comes first), at its shifted position; only a target that reached a document
 * that left, or none, is looked up again, and the added documents' targets.
 */
function movedResolved(docs: readonly Doc[], index: Index, moved: MovedBase, before: ResolvedLinks): ResolvedLinks {
  const { base, removed, kept } = moved;
  const gone = new Set(removed);
  const shifted = shifter(removed);
  const first = removed.length > 0 ? removed[0] : base.length;
  // A target that reached no document reaches none of the kept ones still: only an added one can
  // be its first, so it is looked up among those alone, through an index of their own (which asks
  // each missing target once a pass).
  const added = docs.slice(kept);
  const maps = ([0, 1, 2] as const).map((kind) => firstPositions(added, kind));
  const addedIndex = indexOver(() => "", 0, (kind, key) => maps[kind].get(key));
  const mayName = addedLeads(added);
  const amongAdded = (target: string): number => {
    if (added.length === 0 || !mayName(target)) return -1;
    const at = addedIndex.position(target);
    return at < 0 ? -1 : kept + at;
  };
  const targets: TargetList[] = new Array(docs.length);
  const positions: number[][] = new Array(docs.length);
  let i = 0;
  for (let b = 0; b < base.length; b++) {
    if (gone.has(b)) continue;
    const was = before.positions[b];
    const list = before.targets[b];
    targets[i] = list;
    // Positions before the first that left stand as they were, and the list is shared.
    if (was.every((at) => at >= 0 && at < first)) positions[i] = was;
    else {
      // Only the targets looked up again are taken out of the list.
      const now: number[] = new Array(was.length);
      let start = 0;
      for (let k = 0; k < was.length; k++) {
        const end = list.indexOf("]", start);
        const at = was[k];
        now[k] = at < 0 ? amongAdded(list.slice(start, end)) : gone.has(at) ? index.position(list.slice(start, end)) : shifted(at);
        start = end + 1;
      }
      positions[i] = now;
    }
    i++;
  }
  for (; i < docs.length; i++) {
    targets[i] = wikilinkList(docs[i]);
    positions[i] = positionsOf(targets[i], index);
  }
  return { targets, positions };
}

/**
 * The backlink sources of a list a move left, from those of the list before: every source moves
 * to its shifted position and the ones that left go; then the documents whose links reach
 * elsewhere (a target that reached a document that left, or reached none and now does) and the
 * added ones give their sources again.
 */
function movedSources(docs: readonly Doc[], moved: MovedBase, before: ResolvedLinks, after: ResolvedLinks, baseSources: Map<string, BacklinkSource[]>): Map<string, BacklinkSource[]> {
  const { base, removed, kept } = moved;
  const gone = new Set(removed);
  const shifted = shifter(removed);
  const first = removed.length > 0 ? removed[0] : base.length;
  const sources = new Map<string, BacklinkSource[]>();
  for (const [relpath, list] of baseSources) {
    const next: BacklinkSource[] = [];
    for (const source of list) {
      if (gone.has(source.from)) continue;
      next.push(source.from < first ? source : { from: shifted(source.from), target: source.target });
    }
    if (next.length > 0) sources.set(relpath, next);
  }
  const entry = (relpath: string) => {
    let list = sources.get(relpath);
    if (!list) sources.set(relpath, (list = []));
    return list;
  };
  const reach = (i: number) => {
    for (const [relpath, target] of reachedFrom(docs, after.targets[i], after.positions[i])) {
      const list = entry(relpath);
      list.splice(placeOf(list, i), 0, { from: i, target });
    }
  };
  let i = 0;
  for (let b = 0; b < base.length; b++) {
    if (gone.has(b)) continue;
    const was = before.positions[b];
    const now = after.positions[i];
    if (was.some((at, k) => (at >= 0 && gone.has(at)) || (at < 0 && now[k] >= 0))) {
      for (const relpath of reachedFrom(base, before.targets[b], was).keys()) {
        const list = sources.get(relpath);
        const at = list ? placeOf(list, i) : -1;
        if (list && list[at]?.from === i) list.splice(at, 1);
      }
      reach(i);
    }
    i++;
  }
  for (i = kept; i < docs.length; i++) reach(i);
  for (const [relpath, list] of sources) if (list.length === 0) sources.delete(relpath);
  return sources;
}

/**
 * The index of a list, built once per list. Lists are values (the stores replace
 * them rather than change them); a list that grew or shrank in place is re-read.
 */
export function linkIndexFor(docs: readonly Doc[]): LinkIndex {
  return listLinks(docs).index;
}

/** Forgets every index and list kept, so the next list is worked out afresh (for benchmarks and tests). */
export function resetLinkIndexCache(): void {
  recent.length = 0;
  recentLists.length = 0;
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

const targetsByDoc = new WeakMap<Doc, TargetList>();

/** `extractWikilinks` of a document's text as a `TargetList`, kept per document value. */
export function wikilinkList(doc: Doc): TargetList {
  let targets = targetsByDoc.get(doc);
  if (targets === undefined) {
    targets = targetListOf(extractWikilinks(doc.raw));
    targetsByDoc.set(doc, targets);
  }
  return targets;
}

/** `extractWikilinks` of a document's text, read from what is kept per document value. */
export function docWikilinks(doc: Doc): string[] {
  return targetsOf(wikilinkList(doc));
}

/** The resolved links of a list when they are already worked out, without working them out; else null. */
export function resolvedLinksIfKnown(docs: readonly Doc[]): ResolvedLinks | null {
  const links = byList.get(docs);
  return links && links.length === docs.length && links.resolved ? links.resolved : null;
}

export function resolvedLinksFor(docs: readonly Doc[]): ResolvedLinks {
  const links = listLinks(docs);
  if (links.resolved) return links.resolved;
  const { index } = links;
  const base = baseOf(links);
  const moved = movedBaseOf(links);
  if (base?.links.resolved) {
    // Only the changed documents are read again; every other one resolves as in the base list.
    const targets = base.links.resolved.targets.slice();
    const positions = base.links.resolved.positions.slice();
    for (const i of base.changed) {
      targets[i] = wikilinkList(docs[i]);
      positions[i] = positionsOf(targets[i], index);
    }
    links.resolved = { targets, positions };
  } else if (moved?.links.resolved) {
    links.resolved = movedResolved(docs, index, moved, moved.links.resolved);
  } else {
    const targets = docs.map(wikilinkList);
    links.resolved = { targets, positions: targets.map((list) => positionsOf(list, index)) };
    // Every target of the list is answered now, and the lists derived from it ask only for their
    // changed documents' targets: the memo of tens of thousands of targets would only take room.
    index.forget();
  }
  return links.resolved;
}

/** The relpaths one document's links reach, each with the first of its targets that does, in text order. */
function reachedFrom(docs: readonly Doc[], targets: TargetList, positions: readonly number[]): Map<string, string> {
  const reached = new Map<string, string>();
  let start = 0;
  for (const at of positions) {
    const end = targets.indexOf("]", start);
    if (at >= 0) {
      const relpath = docs[at].relpath;
      if (!reached.has(relpath)) reached.set(relpath, targets.slice(start, end));
    }
    start = end + 1;
  }
  return reached;
}

/** Where `from` stands or would stand in a list of sources in list order. */
function placeOf(list: readonly BacklinkSource[], from: number): number {
  let lo = 0;
  let hi = list.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (list[mid].from < from) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/** The sources of a derived list: the base list's, with what its changed documents reach before and after. */
function derivedSources(docs: readonly Doc[], base: Derivation, before: ResolvedLinks, after: ResolvedLinks): Map<string, BacklinkSource[]> {
  const sources = new Map(base.links.sources);
  // An entry is copied before it changes: the base list keeps its own answers.
  const copied = new Set<string>();
  const entry = (relpath: string) => {
    if (copied.has(relpath)) return sources.get(relpath)!;
    const list = (sources.get(relpath) ?? []).slice();
    copied.add(relpath);
    sources.set(relpath, list);
    return list;
  };
  for (const from of base.changed) {
    // Paths are the same at every position of both lists, so either list names what was reached.
    for (const relpath of reachedFrom(docs, before.targets[from], before.positions[from]).keys()) {
      const list = entry(relpath);
      const at = placeOf(list, from);
      if (list[at]?.from === from) list.splice(at, 1);
    }
    for (const [relpath, target] of reachedFrom(docs, after.targets[from], after.positions[from])) {
      const list = entry(relpath);
      list.splice(placeOf(list, from), 0, { from, target });
    }
  }
  for (const relpath of copied) if (sources.get(relpath)!.length === 0) sources.delete(relpath);
  return sources;
}

/**
 * Per relpath, the list positions of the documents whose wikilinks reach a
 * document with that relpath, in list order, each with its first such target
 * in text order. One pass over the resolved links answers the backlinks of
 * every document, where asking each document in turn scans all links each time;
 * a list an edit derived from an earlier one changes only what the edit reaches.
 */
export function backlinkSourcesFor(docs: readonly Doc[]): Map<string, BacklinkSource[]> {
  const links = listLinks(docs);
  if (links.sources) return links.sources;
  const resolved = resolvedLinksFor(docs);
  const base = baseOf(links);
  if (base?.links.sources && base.links.resolved) {
    links.sources = derivedSources(docs, base, base.links.resolved, resolved);
    return links.sources;
  }
  const moved = movedBaseOf(links);
  if (moved?.links.sources && moved.links.resolved) {
    links.sources = movedSources(docs, moved, moved.links.resolved, resolved, moved.links.sources);
    return links.sources;
  }
  const sources = new Map<string, BacklinkSource[]>();
  addSources(sources, docs, resolved, 0, docs.length);
  links.sources = sources;
  return sources;
}

/** The sources of the documents at positions `from` up to `to`, added in list order. */
function addSources(sources: Map<string, BacklinkSource[]>, docs: readonly Doc[], resolved: ResolvedLinks, from: number, to: number): void {
  for (let i = from; i < to; i++) {
    for (const [relpath, target] of reachedFrom(docs, resolved.targets[i], resolved.positions[i])) {
      let list = sources.get(relpath);
      if (!list) sources.set(relpath, (list = []));
      list.push({ from: i, target });
    }
  }
}

// The most documents a move may take out and add for its backlinks to be worked out in one turn.
const MOVED_AT_ONCE = 16;

/**
 * Works out the backlink sources of `docs` before anyone asks, `sliceMs` of the page's thread
 * at a time with `yieldTurn` awaited before each slice, so the first look at a document's
 * backlinks in a big workspace finds them ready. A list an edit derived from a prepared one
 * costs only what changed. Resolves false when `cancelled` stopped it.
 */
export async function prepareBacklinkSources(
  docs: readonly Doc[],
  yieldTurn: () => Promise<void>,
  cancelled: () => boolean = () => false,
  sliceMs = 8,
): Promise<boolean> {
  const links = listLinks(docs);
  if (links.sources) return true;
  const base = baseOf(links);
  if (base?.links.sources && base.links.resolved) return void backlinkSourcesFor(docs), true;
  // A few documents moved (a rename, a file that came or went): worked out from the list before in
  // one turn, after a turn in which a later list may have taken this one's place. A bulk move
  // looks up the names of every document that left, so it is worked out in slices as a new list.
  const moved = movedBaseOf(links);
  if (moved?.links.sources && moved.links.resolved && moved.removed.length + docs.length - moved.kept <= MOVED_AT_ONCE) {
    await yieldTurn();
    if (cancelled()) return false;
    backlinkSourcesFor(docs);
    return true;
  }
  const n = docs.length;
  const slices = async (step: (i: number) => void, done: () => boolean) => {
    let i = 0;
    while (i < n) {
      await yieldTurn();
      if (cancelled()) return false;
      if (done()) return true;
      // At least one document a slice, however short the slice.
      const end = performance.now() + sliceMs;
      do step(i++);
      while (i < n && performance.now() < end);
    }
    return true;
  };
  const targets: TargetList[] = new Array(n);
  const positions: number[][] = new Array(n);
  const resolving = (i: number) => {
    targets[i] = wikilinkList(docs[i]);
    positions[i] = positionsOf(targets[i], links.index);
  };
  if (!(await slices(resolving, () => !!links.resolved))) return false;
  if (!links.resolved) {
    links.resolved = { targets, positions };
    links.index.forget();
  }
  const resolved = links.resolved;
  const sources = new Map<string, BacklinkSource[]>();
  if (!(await slices((i) => addSources(sources, docs, resolved, i, i + 1), () => !!links.sources))) return false;
  links.sources ??= sources;
  return true;
}
