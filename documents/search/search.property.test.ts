// The fast index must answer exactly like a fresh MiniSearch build: the same hits,
// the same scores to the last bit, and the same order of equal scores.
import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { editWorkspace, genWorkspace, pick, seededRng, type Rng } from "../testing/genWorkspace";
import { createPlainSearchIndex, createSearchIndex } from "./searchIndex";
import { createSearchService, searchEntries } from "./searchService";

function queries(texts: readonly string[], rng: Rng): string[] {
  const words = texts.flatMap((t) => t.split(/[^a-z]+/).filter((w) => w.length > 1));
  return Array.from({ length: 30 }, () => {
    const word = pick(rng, words);
    switch (Math.floor(rng() * 7)) {
      case 0:
        return word.slice(0, 1 + Math.floor(rng() * 3));
      case 1:
        return word.slice(0, -1) + "q";
      case 2:
        return `${word} ${pick(rng, words)}`;
      case 3:
        // A repeated term, and one repeated in another case, count once for the quality factor.
        return `${word} ${pick(rng, words).slice(0, 3)} ${word.toUpperCase()}`;
      case 4:
        return `  ${word}, (${pick(rng, words)})!`;
      case 5:
        return pick(rng, ["...", "—", "zzzzzz", "x", "ka lo mi ren"]);
      default:
        return word.toUpperCase();
    }
  });
}

/** An edit that keeps every document in place, so the index patches rather than rebuilds. */
function editInPlace(docs: readonly Doc[], rng: Rng, step: number): Doc[] {
  const next = [...docs];
  const i = Math.floor(rng() * next.length);
  const raw = next[i].raw + (rng() < 0.5 ? ` brand${step}new` : ` ${pick(rng, docs).name}`);
  next[i] = buildDoc({ path: next[i].path, relpath: next[i].relpath, raw });
  return next;
}

describe("fast search index equals a fresh build", () => {
  it.each([
    [1, 60],
    [2, 60],
    [3, 60],
    [4, 400],
    [5, 400],
    [6, 2000],
  ])("seed %i, vocabulary %i, through a run of edits", (seed, vocabulary) => {
    // A small vocabulary gives many equal scores, where the order of ties shows.
    let docs = genWorkspace({ seed, docs: 30, docChars: 500, vocabulary });
    const fast = createSearchIndex();
    const plain = createPlainSearchIndex();
    const rng = seededRng(seed * 31);
    for (let step = 0; step < 8; step++) {
      const entries = searchEntries(docs);
      fast.index(entries);
      plain.index(entries);
      for (const q of queries(entries.map((e) => e.text), rng)) expect(fast.query(q), q).toEqual(plain.query(q));
      if (step === 3) docs = [...docs].reverse();
      else docs = step % 2 === 0 ? editInPlace(docs, rng, step) : editWorkspace(docs, rng, 2);
    }
  });

  it("handles an empty list and a list emptied again", () => {
    const fast = createSearchIndex();
    fast.index([]);
    expect(fast.query("x")).toEqual([]);
    fast.index([{ id: "a", text: "x" }]);
    expect(fast.query("x").map((h) => h.id)).toEqual(["a"]);
    fast.index([]);
    expect(fast.query("x")).toEqual([]);
  });

  it("answers alike after so many words came and went that the vocabulary starts afresh", () => {
    const fast = createSearchIndex();
    const plain = createPlainSearchIndex();
    const words = (from: number, count: number) => Array.from({ length: count }, (_, i) => `w${from + i}`).join(" ");
    for (let round = 0; round < 4; round++) {
      const entries = [
        { id: "a", text: words(round * 20_000, 20_000) },
        { id: "b", text: "w1 w2 w20001 small" },
      ];
      for (const list of [entries, entries.slice(1)]) {
        fast.index(list);
        plain.index(list);
        for (const q of ["w1", "w2000", "smal", "w4000 w2"]) expect(fast.query(q), q).toEqual(plain.query(q));
      }
    }
  });

  it("refuses a repeated id and keeps the index it had", () => {
    const fast = createSearchIndex();
    fast.index([{ id: "a", text: "alpha" }]);
    expect(() => fast.index([{ id: "b", text: "x" }, { id: "b", text: "y" }])).toThrow("duplicate ID b");
    expect(fast.query("alpha").map((h) => h.id)).toEqual(["a"]);
  });
});

it("the search service gives the same hits and snippets over either index", () => {
  const docs = genWorkspace({ seed: 9, docs: 40, docChars: 600, vocabulary: 80 });
  const fast = createSearchService(createSearchIndex());
  const plain = createSearchService(createPlainSearchIndex());
  fast.reindex(docs);
  plain.reindex(docs);
  const subset = docs.filter((_, i) => i % 3 !== 0);
  for (const q of queries(searchEntries(docs).map((e) => e.text), seededRng(3))) {
    const a = fast.query(q, subset);
    const b = plain.query(q, subset);
    expect(a, q).toEqual(b);
    expect(JSON.stringify(a)).toBe(JSON.stringify(b));
  }
});
