// The fast index re-reads only texts it has not seen; it must answer exactly like
// a fresh MiniSearch build, scores and the order of ties included.
import { describe, expect, it } from "vitest";
import { editWorkspace, genWorkspace, pick, seededRng, type Rng } from "../testing/genWorkspace";
import { createPlainSearchIndex, createSearchIndex } from "./searchIndex";
import { searchEntries } from "./searchService";

function queries(texts: readonly string[], rng: Rng): string[] {
  const words = texts.flatMap((t) => t.split(/[^a-z]+/).filter((w) => w.length > 1));
  return Array.from({ length: 25 }, () => {
    const word = pick(rng, words);
    switch (Math.floor(rng() * 4)) {
      case 0:
        return word.slice(0, 2 + Math.floor(rng() * 3));
      case 1:
        return word.slice(0, -1) + "q";
      case 2:
        return `${word} ${pick(rng, words)}`;
      default:
        return word.toUpperCase();
    }
  });
}

describe("fast search index equals a fresh build", () => {
  it.each([1, 2, 3, 4, 5, 6])("seed %i, through a run of edits", (seed) => {
    // A small vocabulary gives many equal scores, where the order of ties shows.
    let docs = genWorkspace({ seed, docs: 30, docChars: 500, vocabulary: 60 });
    const fast = createSearchIndex();
    const plain = createPlainSearchIndex();
    const rng = seededRng(seed * 31);
    for (let step = 0; step < 6; step++) {
      const entries = searchEntries(docs);
      fast.index(entries);
      plain.index(entries);
      for (const q of queries(entries.map((e) => e.text), rng)) expect(fast.query(q)).toEqual(plain.query(q));
      docs = step === 3 ? [...docs].reverse() : editWorkspace(docs, rng, 2);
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
});
