// The numbers the index scores with, as flat arrays: per term the documents
// holding it (ascending, as `addAll` numbers them) with the count in each, per
// document the length part of BM25's denominator, and the order in which a fresh
// build first meets each term (the term tree's insertion order).
//
// An autosave changes a few texts of an otherwise equal list. Rebuilding then
// copies the postings of every term those texts do not hold and merges the rest,
// which ends in exactly the arrays a full build gives.
import type { TextTerms } from "./vocabulary";

// BM25+ parameters k and b at the library's defaults.
export const K = 1.2;
export const B = 0.7;

export interface Postings {
  ids: readonly string[];
  texts: readonly TextTerms[];
  /** Per document: k · (1 − b + b · length / average length). */
  lengthNorm: Float64Array;
  /** Postings of term t run from `offsets[t]` to `offsets[t + 1]` in `docs` and `counts`. */
  offsets: Int32Array;
  docs: Int32Array;
  counts: Int32Array;
  /** Per term: the first document holding it and its place among that text's terms; -1 when no text holds it. */
  firstDoc: Int32Array;
  firstRank: Int32Array;
  /** Term ids held by some text, by first document and then place in it. */
  order: Int32Array;
}

function lengthNorms(texts: readonly TextTerms[]): Float64Array {
  const n = texts.length;
  let average = 0;
  // The running mean of `add`, in the same floating-point steps.
  for (let doc = 0; doc < n; doc++) average = ((average || 0) * doc + texts[doc].fieldLength) / (doc + 1);
  const norms = new Float64Array(n);
  for (let doc = 0; doc < n; doc++) norms[doc] = K * (1 - B + (B * texts[doc].fieldLength) / average);
  return norms;
}

/** Postings of `texts` (document i has id `ids[i]`), terms numbered below `vocabularySize`. */
export function buildPostings(ids: readonly string[], texts: readonly TextTerms[], vocabularySize: number): Postings {
  const n = texts.length;
  const sizes = new Int32Array(vocabularySize);
  const firstDoc = new Int32Array(vocabularySize).fill(-1);
  const firstRank = new Int32Array(vocabularySize).fill(-1);
  const order: number[] = [];
  for (let doc = 0; doc < n; doc++) {
    const terms = texts[doc].terms;
    for (let i = 0; i < terms.length; i++) {
      const term = terms[i];
      if (sizes[term]++ === 0) {
        firstDoc[term] = doc;
        firstRank[term] = i;
        order.push(term);
      }
    }
  }
  const offsets = new Int32Array(vocabularySize + 1);
  let total = 0;
  for (let t = 0; t < vocabularySize; t++) {
    offsets[t] = total;
    total += sizes[t];
  }
  offsets[vocabularySize] = total;
  const docs = new Int32Array(total);
  const counts = new Int32Array(total);
  const cursor = offsets.slice(0, vocabularySize);
  for (let doc = 0; doc < n; doc++) {
    const { terms, counts: termCounts } = texts[doc];
    for (let i = 0; i < terms.length; i++) {
      const at = cursor[terms[i]]++;
      docs[at] = doc;
      counts[at] = termCounts[i];
    }
  }
  return { ids, texts, lengthNorm: lengthNorms(texts), offsets, docs, counts, firstDoc, firstRank, order: Int32Array.from(order) };
}

/** Beyond this share of changed texts a full build is no slower than patching. */
const PATCH_LIMIT = 1 / 8;

/** The first position in `array` from `from` to `to` (ascending there) holding `value` or more. */
function lowerBound(array: Int32Array, from: number, to: number, value: number): number {
  let lo = from;
  let hi = to;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (array[mid] < value) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

function grownCopy(array: Int32Array, size: number, fill: number): Int32Array {
  const next = new Int32Array(size).fill(fill);
  next.set(array.subarray(0, Math.min(array.length, size)));
  return next;
}

/**
 * The postings of `texts` for the same documents (same ids, same order) as
 * `previous`, which they equal text for text except at a few positions; null
 * when so many changed that `buildPostings` is the better way.
 */
export function patchPostings(previous: Postings, texts: readonly TextTerms[], vocabularySize: number): Postings | null {
  const n = texts.length;
  const changed: number[] = [];
  for (let doc = 0; doc < n; doc++) if (texts[doc] !== previous.texts[doc]) changed.push(doc);
  if (changed.length === 0) return { ...previous, texts };
  if (changed.length > n * PATCH_LIMIT) return null;

  const oldSize = previous.offsets.length - 1;
  const touched = new Uint8Array(vocabularySize);
  const touchedList: number[] = [];
  const delta = new Int32Array(vocabularySize);
  // Per touched term, ascending by document: the changed documents whose old text
  // held it, and those whose new text holds it (as document, count pairs).
  const leaving = new Map<number, number[]>();
  const arriving = new Map<number, number[]>();
  const note = (lists: Map<number, number[]>, term: number, ...values: number[]) => {
    if (!touched[term]) {
      touched[term] = 1;
      touchedList.push(term);
    }
    let list = lists.get(term);
    if (!list) lists.set(term, (list = []));
    list.push(...values);
  };
  for (const doc of changed) {
    for (const term of previous.texts[doc].terms) {
      delta[term] -= 1;
      note(leaving, term, doc);
    }
    const { terms, counts } = texts[doc];
    for (let i = 0; i < terms.length; i++) {
      delta[terms[i]] += 1;
      note(arriving, terms[i], doc, counts[i]);
    }
  }

  const oldOffset = (t: number) => previous.offsets[Math.min(t, oldSize)];
  const offsets = new Int32Array(vocabularySize + 1);
  let total = 0;
  for (let t = 0; t < vocabularySize; t++) {
    offsets[t] = total;
    total += oldOffset(t + 1) - oldOffset(t) + delta[t];
  }
  offsets[vocabularySize] = total;
  const docs = new Int32Array(total);
  const counts = new Int32Array(total);
  const copy = (from: number, to: number, at: number) => {
    docs.set(previous.docs.subarray(from, to), at);
    counts.set(previous.counts.subarray(from, to), at);
  };
  for (let t = 0; t < vocabularySize; ) {
    if (!touched[t]) {
      // A run of terms no changed text holds: one block, moved by a constant.
      const start = t;
      while (t < vocabularySize && !touched[t]) t++;
      copy(oldOffset(start), oldOffset(t), offsets[start]);
      continue;
    }
    // The old postings in blocks between the changed documents, which leave or
    // come in at their place by document.
    const gone = leaving.get(t) ?? [];
    const come = arriving.get(t) ?? [];
    let out = offsets[t];
    let cursor = oldOffset(t);
    const end = oldOffset(t + 1);
    let g = 0;
    let c = 0;
    while (g < gone.length || c < come.length) {
      const doc = Math.min(g < gone.length ? gone[g] : Infinity, c < come.length ? come[c] : Infinity);
      const at = lowerBound(previous.docs, cursor, end, doc);
      copy(cursor, at, out);
      out += at - cursor;
      cursor = at;
      if (gone[g] === doc) {
        cursor += 1;
        g += 1;
      }
      if (come[c] === doc) {
        docs[out] = doc;
        counts[out++] = come[c + 1];
        c += 2;
      }
    }
    copy(cursor, end, out);
    t++;
  }

  // A term no changed text holds keeps its first document and place; the others are looked up.
  const firstDoc = grownCopy(previous.firstDoc, vocabularySize, -1);
  const firstRank = grownCopy(previous.firstRank, vocabularySize, -1);
  for (const term of touchedList) {
    if (offsets[term] === offsets[term + 1]) {
      firstDoc[term] = firstRank[term] = -1;
    } else {
      const doc = docs[offsets[term]];
      firstDoc[term] = doc;
      firstRank[term] = texts[doc].terms.indexOf(term);
    }
  }
  const before = (a: number, b: number) => firstDoc[a] - firstDoc[b] || firstRank[a] - firstRank[b];
  const moved = touchedList.filter((t) => firstDoc[t] >= 0).sort(before);
  const order = new Int32Array(previous.order.length + moved.length);
  let out = 0;
  let m = 0;
  for (const term of previous.order) {
    if (touched[term]) continue;
    while (m < moved.length && before(moved[m], term) < 0) order[out++] = moved[m++];
    order[out++] = term;
  }
  while (m < moved.length) order[out++] = moved[m++];

  return { ids: previous.ids, texts, lengthNorm: lengthNorms(texts), offsets, docs, counts, firstDoc, firstRank, order: order.subarray(0, out) };
}
