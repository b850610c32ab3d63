// The statistics of a selection that changes one document at a time, kept up to date in
// proportion to what changed: each document is counted, read and cut into shingles once when it
// joins, and only its own pairs are worked out. The answers are those of `computeStats` and
// `assembleContext` over the same documents in the same order.
import { sameText } from "../../documents";
import type { ContextDoc } from "../ports";
import { contextFraction, sectionText, type CountFn } from "./assemble";
import { OVERLAP_THRESHOLD, shingleSet } from "./overlap";
import { readabilityOf, type DocReadability } from "./readability";
import { compositionOf, type ComposerStats, type DocOverlap } from "./stats";

interface Entry {
  id: number;
  doc: ContextDoc;
  /** The section's own count. */
  tokens: number;
  /** The count of the section and the blank line that follows it when another comes after. */
  joinedTokens: number;
  readability: DocReadability;
  shingles: string[];
  /** Partners whose overlap with this one reaches the threshold, with their Jaccard value. */
  overlaps: Map<number, number>;
}

const WORD_LIKE = /[\p{L}\p{N}\p{M}]/u;

/**
 * The count of `section` followed by a blank line, from the section's own count: the encoder's
 * split never runs a piece from a letter, digit or mark on into what follows it (a piece that
 * holds one ends with one), so only the tail after the last of them is counted again, alone and
 * with the blank line. Exact for every count that adds up across the split's pieces.
 */
function joinedCount(section: string, tokens: number, count: CountFn): number {
  let end = section.length;
  while (end > 0) {
    let start = end - 1;
    const low = section.charCodeAt(start);
    if (low >= 0xdc00 && low <= 0xdfff && start > 0) {
      const high = section.charCodeAt(start - 1);
      if (high >= 0xd800 && high <= 0xdbff) start--;
    }
    if (WORD_LIKE.test(section.slice(start, end))) break;
    end = start;
  }
  if (end === 0) return count(`${section}\n\n`);
  const tail = section.slice(end);
  return tokens - count(tail) + count(`${tail}\n\n`);
}

/** A pair in the redundancy list, with the entries it joins, so a later tick can keep it. */
interface HeldPair {
  first: Entry;
  second: Entry;
  overlap: DocOverlap;
}

/** The tally's answer for one selection. */
export interface TalliedSelection {
  totalTokens: number;
  stats: ComposerStats;
}

/**
 * Keeps one entry per picked document, keyed by relpath and dropped when its text changes.
 *
 * The total is taken piece by piece, and is still the count of the joined text: every section
 * starts with "##" after a line break, where the encoder's split always cuts (no piece runs from
 * a line break into a "#"), so the joined text's pieces are those of its sections, each with the
 * blank line that follows it. Hence each section is counted twice: alone and with that blank line.
 */
export class SelectionTally {
  private readonly entries = new Map<string, Entry>();
  private readonly byId = new Map<number, Entry>();
  /** Every shingle of a document held, with the documents that hold it. */
  private readonly holders = new Map<string, number[]>();
  private nextId = 0;
  /** Shingles shared with each held document while one is added, by id; all zero in between. */
  private shared = new Int32Array(64);
  /** The entries of the last answer in selection order, and its pairs in the order shown. */
  private shown: { picked: readonly Entry[]; pairs: HeldPair[] } = { picked: [], pairs: [] };

  /**
   * `count` measures sections and joined pieces; `countRaw` a document's whole raw text (for
   * readability), which may come from a cache of its own.
   */
  constructor(
    private readonly count: CountFn,
    private readonly countRaw: CountFn = count,
  ) {}

  /** The statistics of `docs` (distinct relpaths), in this order; documents no longer in it are let go. */
  update(docs: readonly ContextDoc[]): TalliedSelection {
    const byPath = new Map<string, ContextDoc>();
    for (const doc of docs) byPath.set(doc.relpath, doc);
    for (const [relpath, entry] of this.entries) {
      const next = byPath.get(relpath);
      // A saved edit is a new document: its figures and pairs are worked out afresh.
      if (!next || !(next === entry.doc || (next.type === entry.doc.type && sameText(next, entry.doc)))) this.drop(entry);
    }
    const firstNew = this.nextId;
    return this.answer(docs.map((doc) => this.entries.get(doc.relpath) ?? this.add(doc)), firstNew);
  }

  private add(doc: ContextDoc): Entry {
    const section = sectionText(doc);
    const tokens = this.count(section);
    const entry: Entry = {
      id: this.nextId++,
      doc,
      tokens,
      joinedTokens: joinedCount(section, tokens, this.count),
      readability: readabilityOf(doc.relpath, doc.raw, this.countRaw),
      shingles: shingleSet(doc.raw),
      overlaps: new Map(),
    };
    // Pairs with the documents already held: only those that share a shingle can qualify.
    // A common shingle is held by most of a large selection, so the shared counts are kept by id
    // in a reused array rather than in a map.
    if (this.shared.length < this.nextId) this.shared = new Int32Array(Math.max(this.nextId, this.shared.length * 2));
    const shared = this.shared;
    const partners: number[] = [];
    for (const shingle of entry.shingles) {
      const list = this.holders.get(shingle);
      if (!list) {
        this.holders.set(shingle, [entry.id]);
        continue;
      }
      for (const other of list) if (shared[other]++ === 0) partners.push(other);
      list.push(entry.id);
    }
    for (const other of partners) {
      const both = shared[other];
      shared[other] = 0;
      const partner = this.byId.get(other)!;
      const jaccard = both / (entry.shingles.length + partner.shingles.length - both);
      if (jaccard < OVERLAP_THRESHOLD) continue;
      entry.overlaps.set(other, jaccard);
      partner.overlaps.set(entry.id, jaccard);
    }
    // Two documents without a shingle each (an empty text, another script) are no pair.
    this.entries.set(doc.relpath, entry);
    this.byId.set(entry.id, entry);
    return entry;
  }

  private drop(entry: Entry) {
    for (const shingle of entry.shingles) {
      const list = this.holders.get(shingle)!;
      if (list.length === 1) this.holders.delete(shingle);
      else list.splice(list.indexOf(entry.id), 1);
    }
    for (const other of entry.overlaps.keys()) this.byId.get(other)?.overlaps.delete(entry.id);
    this.entries.delete(entry.doc.relpath);
    this.byId.delete(entry.id);
  }

  private answer(picked: readonly Entry[], firstNew: number): TalliedSelection {
    let total = 0;
    picked.forEach((e, i) => (total += i < picked.length - 1 ? e.joinedTokens : e.tokens));
    const { docs, byType } = compositionOf(
      picked.map((e) => ({ path: e.doc.relpath, type: e.doc.type, tokens: e.tokens })),
      total,
    );
    const place = new Map<number, number>();
    picked.forEach((e, i) => place.set(e.id, i));
    const pairs = this.pairsOf(picked, place, firstNew);
    this.shown = { picked, pairs };
    const overlaps = pairs.map((p) => p.overlap);

    return {
      totalTokens: total,
      stats: {
        totalTokens: total,
        contextFraction: contextFraction(total),
        docs,
        byType,
        overlaps,
        estTotalWasted: overlaps.reduce((sum, o) => sum + o.estWastedTokens, 0),
        readability: picked.map((e) => e.readability),
      },
    };
  }

  /**
   * The pairs in the order shown: by estimated waste, largest first, ties in selection order (by
   * the first document's place, then the second's). A tick that drops documents and appends new
   * ones keeps the order of the other pairs, so their list is filtered and the new pairs merged
   * in, in proportion to the pairs that changed; any other change sorts them all again.
   */
  private pairsOf(picked: readonly Entry[], place: ReadonlyMap<number, number>, firstNew: number): HeldPair[] {
    const held = (e: Entry) => this.byId.get(e.id) === e;
    const before = this.shown.picked.filter(held);
    const appended = before.length <= picked.length && before.every((e, i) => picked[i] === e) && picked.slice(before.length).every((e) => e.id >= firstNew);
    if (!appended) return this.sortedPairs(picked, place, 0);
    const kept = before.length === this.shown.picked.length ? this.shown.pairs : this.shown.pairs.filter((p) => held(p.first) && held(p.second));
    if (before.length === picked.length) return kept;
    const added = this.sortedPairs(picked, place, before.length);
    const merged: HeldPair[] = [];
    let a = 0;
    let b = 0;
    while (a < kept.length && b < added.length) merged.push(shownBefore(kept[a], added[b], place) ? kept[a++] : added[b++]);
    while (a < kept.length) merged.push(kept[a++]);
    while (b < added.length) merged.push(added[b++]);
    return merged;
  }

  /** The pairs whose second document stands at `from` or later, in the order shown. */
  private sortedPairs(picked: readonly Entry[], place: ReadonlyMap<number, number>, from: number): HeldPair[] {
    const pairs: HeldPair[] = [];
    for (let j = from; j < picked.length; j++) {
      const second = picked[j];
      for (const [other, jaccard] of second.overlaps) {
        const i = place.get(other)!;
        if (i >= j) continue;
        const first = picked[i];
        pairs.push({
          first,
          second,
          overlap: {
            a: first.doc.relpath,
            b: second.doc.relpath,
            jaccard,
            estWastedTokens: Math.round(jaccard * Math.min(first.tokens, second.tokens)),
          },
        });
      }
    }
    return pairs.sort((x, y) => (shownBefore(x, y, place) ? -1 : shownBefore(y, x, place) ? 1 : 0));
  }
}

/** Whether pair `x` comes before pair `y` in the redundancy list. */
function shownBefore(x: HeldPair, y: HeldPair, place: ReadonlyMap<number, number>): boolean {
  const waste = y.overlap.estWastedTokens - x.overlap.estWastedTokens;
  if (waste !== 0) return waste < 0;
  const first = place.get(x.first.id)! - place.get(y.first.id)!;
  if (first !== 0) return first < 0;
  return place.get(x.second.id)! < place.get(y.second.id)!;
}
