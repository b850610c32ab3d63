// The index that follows changes must answer like a fresh MiniSearch build over the
// same entries: the same hits with the same scores, best first. Hits of equal score may
// come in another order, and a sum of several matched terms may differ in its last bits.
import { describe, expect, it } from "vitest";
import { editWorkspace, genWorkspace, pick, seededRng, type Rng } from "../testing/genWorkspace";
import { createPlainSearchIndex, createSearchIndex, MAX_TERM_LENGTH, Postings, type IndexHit } from "./searchIndex";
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

const close = (a: number, b: number) => Math.abs(a - b) <= 1e-9 * Math.max(Math.abs(a), Math.abs(b));

/** Equal scores in order, and the same ids within every run of equal scores. */
function expectSameAnswers(got: IndexHit[], want: IndexHit[], query: string) {
  expect(got.length, query).toBe(want.length);
  for (let start = 0; start < want.length; ) {
    let end = start + 1;
    while (end < want.length && close(want[end].score, want[start].score)) end++;
    for (let k = start; k < end; k++) expect(close(got[k].score, want[k].score), `${query}: score ${k}`).toBe(true);
    const ids = (hits: IndexHit[]) => hits.slice(start, end).map((h) => h.id).sort();
    expect(ids(got), `${query}: hits ${start}..${end}`).toEqual(ids(want));
    start = end;
  }
}

/** The evaluator of the best hits gives the library's own hits over the same index, bit for bit, cut. */
function expectSameTop(index: ReturnType<typeof createSearchIndex>, query: string) {
  const all = index.query(query);
  expect(index.top(query, Infinity), query).toEqual({ hits: all, total: all.length });
  expect(index.top(query, 3), query).toEqual({ hits: all.slice(0, 3), total: all.length });
}

describe("search index that follows changes equals a fresh build", () => {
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
      for (const q of queries(entries.map((e) => e.text), rng)) {
        expectSameAnswers(fast.query(q), plain.query(q), q);
        expectSameTop(fast, q);
      }
      docs = step === 3 ? [...docs].reverse() : editWorkspace(docs, rng, 2);
    }
  });

  it("answers alike on text in other scripts, CJK runs without spaces included", () => {
    const texts = [
      "東京都の天気予報、明日は晴れのち曇りです。大阪府も同じ",
      "Настройки синхронизации, руководство пользователя",
      "การตั้งค่าการซิงค์ข้อมูล คู่มือผู้ใช้",
      "إعدادات المزامنة، دليل المستخدم",
      "समन्वयन सेटिंग्स। उपयोगकर्ता गाइड",
      "ΟΔΟΣ'Α and a Straße with a very-long-identifier_withunderscores_" + "x".repeat(50),
      "東京都の天気予報、明後日は雨",
    ];
    const entries = texts.map((text, k) => ({ id: `d${k}`, text }));
    const fast = createSearchIndex();
    const plain = createPlainSearchIndex();
    fast.index(entries);
    plain.index(entries);
    for (const q of ["東京", "東京都の天気予報", "明日", "настр", "Руководство", "การตั้ง", "إعدادات", "सेटिंग्स", "οδος", "straße", "x".repeat(40), "withunderscores"]) {
      expectSameAnswers(fast.query(q), plain.query(q), q);
      expectSameTop(fast, q);
    }
    // A term longer than the cut is found by its start and by the whole of itself.
    expect(fast.query("x".repeat(MAX_TERM_LENGTH + 20)).map((h) => h.id)).toEqual(["d5"]);
  });

  it("handles an empty list and a list emptied again", () => {
    const fast = createSearchIndex();
    fast.index([]);
    expect(fast.query("x")).toEqual([]);
    fast.index([{ id: "a", text: "x" }]);
    expect(fast.query("x").map((h) => h.id)).toEqual(["a"]);
    fast.index([]);
    expect(fast.query("x")).toEqual([]);
    expect(fast.top("x", 5)).toEqual({ hits: [], total: 0 });
  });
});

describe("postings", () => {
  it.each([1, 2, 3])("seed %i: answer as a map through sets and deletes, in id order", (seed) => {
    const rng = seededRng(seed);
    const ours = new Postings();
    const map = new Map<number, number>();
    for (let step = 0; step < 400; step++) {
      const id = Math.floor(rng() * 40);
      if (rng() < 0.3) expect(ours.delete(id)).toBe(map.delete(id));
      else {
        const count = 1 + Math.floor(rng() * 5);
        ours.set(id, count);
        map.set(id, count);
      }
      expect(ours.get(id)).toBe(map.get(id));
      expect(ours.has(id + 1)).toBe(map.has(id + 1));
    }
    const sorted = [...map].sort(([a], [b]) => a - b);
    expect([...ours]).toEqual(sorted);
    expect([...ours.keys()]).toEqual(sorted.map(([id]) => id));
    expect(ours.size).toBe(map.size);
  });
});
