// The index that follows changes must answer like a fresh MiniSearch build over the
// same entries with the same tokeniser: the same hits with the same scores, best first. Hits
// of equal score may come in another order, and a sum of several matched terms may differ in
// its last bits. On text of spaced scripts without markdown marks it must answer like the
// library with its own tokeniser, as the palette did before words were split further.
import MiniSearch from "minisearch";
import { describe, expect, it } from "vitest";
import { editWorkspace, genWorkspace, pick, seededRng, type Rng } from "../testing/genWorkspace";
import { createPlainSearchIndex, createSearchIndex, firstByScore, imageBuffers, SearchEngine, type IndexHit, type SearchEntry, type TopHits } from "./searchIndex";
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

/** The first `limit` hits: the same scores, each id one of the ids with that score, and the same total. */
function expectSameFirst(got: TopHits, want: IndexHit[], limit: number, query: string) {
  expect(got.total, query).toBe(want.length);
  expect(got.hits.length, query).toBe(Math.min(limit, want.length));
  got.hits.forEach((hit, k) => {
    expect(close(hit.score, want[k].score), `${query}: score ${k}`).toBe(true);
    const tied = want.filter((w) => close(w.score, want[k].score)).map((w) => w.id);
    expect(tied, `${query}: hit ${k}`).toContain(hit.id);
  });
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
        const want = plain.query(q);
        expectSameAnswers(fast.query(q), want, q);
        expectSameFirst(fast.top(q, 3), want, 3, q);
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
    // Long terms are kept whole: queries of every length up to past the longest term.
    const longQueries = Array.from({ length: 60 }, (_, k) => "x".repeat(k + 1));
    for (const q of ["東京", "東京都の天気予報", "明日", "настр", "Руководство", "การตั้ง", "إعدادات", "सेटिंग्स", "οδος", "straße", "withunderscores", ...longQueries]) {
      const want = plain.query(q);
      expectSameAnswers(fast.query(q), want, q);
      expectSameFirst(fast.top(q, 3), want, 3, q);
    }
    expect(fast.query("x".repeat(52)).map((h) => h.id)).toEqual(["d5"]);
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

// Words of several scripts, with capitals, a final sigma, a dotted capital I, marks, a
// surrogate pair and long runs without spaces, so terms share prefixes across documents.
const WORDS = [
  "東京都の天気予報", "東京", "天気", "大阪府も同じ", "明日は晴れ", "Настройки", "настройка", "синхронизации", "Руководство",
  "การตั้งค่า", "การซิงค์ข้อมูล", "คู่มือผู้ใช้", "إعدادات", "المزامنة", "دليل", "सेटिंग्स", "उपयोगकर्ता", "ΟΔΟΣ", "Σοφία", "İstanbul",
  "Straße", "café", "cafe", "caffè", "sync", "syncing", "synced", "Sync", "settings", "setting", "set", "😀smile", "a", "ab", "abc",
  "x".repeat(37), "x".repeat(31), "ការកំណត់", "អ្នកអាចបើក", "환경설정을", "설정", "검색결과", "コマンドパレット", "使用命令面板打开设置",
];
const GLUE = [" ", " ", "、", "。", ", ", "'", "\n", "", "`", "|", "<b>", "]]"];

function text(rng: Rng): string {
  let out = "";
  for (let n = 2 + Math.floor(rng() * 12); n > 0; n--) out += pick(rng, WORDS) + pick(rng, GLUE);
  return out;
}

function wordQueries(rng: Rng): string[] {
  return Array.from({ length: 12 }, () => {
    const word = pick(rng, WORDS).toLowerCase();
    const cut = [...word].slice(0, 1 + Math.floor(rng() * 5)).join("");
    switch (Math.floor(rng() * 4)) {
      case 0:
        return cut;
      case 1:
        return word.slice(0, -1) + "ы";
      case 2:
        return `${cut} ${pick(rng, WORDS)} ${cut}`;
      default:
        return word;
    }
  });
}

describe("the engine through adds, removals, merges and moves to a new engine equals a fresh build", () => {
  it.each([1, 2, 3, 4, 5, 6, 7, 8])("seed %i", (seed) => {
    const rng = seededRng(seed * 101);
    let engine = new SearchEngine();
    const current = new Map<string, string>();
    // Half the removals are of entries whose text is no longer at hand.
    const remove = (id: string) => (rng() < 0.5 ? engine.remove({ id, text: current.get(id)! }) : engine.removeById(id));
    let next = 0;
    for (let step = 0; step < 40; step++) {
      // Now and then the index moves to a new engine, as it does to a fresh worker, its arrays transferred.
      if (rng() < 0.15) {
        const image = engine.image();
        engine = SearchEngine.fromImage(structuredClone(image, { transfer: imageBuffers(image) }));
      }
      const roll = rng();
      const ids = [...current.keys()];
      if (roll < 0.5 || ids.length < 3) {
        const entry: SearchEntry = { id: `d${next++}`, text: text(rng) };
        engine.add(entry);
        current.set(entry.id, entry.text);
      } else if (roll < 0.8) {
        // An edit: the old text out, the new one in under the same id.
        const id = pick(rng, ids);
        remove(id);
        const changed = rng() < 0.5 ? current.get(id)! + " " + text(rng) : text(rng);
        engine.add({ id, text: changed });
        current.set(id, changed);
      } else {
        const id = pick(rng, ids);
        remove(id);
        current.delete(id);
      }
      if (rng() < 0.2) engine.merge();
      if (step % 5 !== 4) continue;
      engine.settle();
      const plain = createPlainSearchIndex();
      plain.index([...current].map(([id, text]) => ({ id, text })));
      expect(engine.size).toBe(current.size);
      for (const q of wordQueries(rng)) {
        const want = plain.query(q);
        expectSameAnswers(engine.query(q), want, q);
        expectSameFirst(engine.top(q, 2), want, 2, q);
      }
    }
  });

  it("keeps counts of 255 and more through a merge", () => {
    const engine = new SearchEngine();
    const many = (word: string, n: number) => Array.from({ length: n }, () => word).join(" ");
    const entries = [
      { id: "a", text: many("sync", 300) + " " + many("set", 254) },
      { id: "b", text: many("sync", 255) + " " + many("set", 70000) },
      { id: "c", text: "sync set" },
    ];
    const plain = createPlainSearchIndex();
    plain.index(entries);
    for (const e of entries) engine.add(e);
    for (const merge of [false, true]) {
      if (merge) engine.merge();
      engine.settle();
      for (const q of ["sync", "set", "se"]) expectSameAnswers(engine.query(q), plain.query(q), q);
    }
  });

  it("refuses a repeated id and the removal of an id it does not hold", () => {
    const engine = new SearchEngine();
    engine.add({ id: "a", text: "x" });
    expect(() => engine.add({ id: "a", text: "y" })).toThrow(/duplicate ID a/);
    expect(() => engine.remove({ id: "b", text: "x" })).toThrow(/not in the index/);
    expect(() => engine.removeById("b")).toThrow(/not in the index/);
  });
});

// Words of spaced scripts only, with separators but no markdown marks: what the library's own
// split makes of them must stay as it was.
const SPACED = [
  "Настройки", "настройка", "синхронизации", "إعدادات", "المزامنة", "सेटिंग्स", "उपयोगकर्ता", "ΟΔΟΣ", "Σοφία", "İstanbul", "Straße", "café", "caffè",
  "sync", "syncing", "Sync", "settings", "set", "😀smile", "a", "ab", "x".repeat(45), "e-mail", "v1.2", "don't", "#tag", "[[link]]", "x+y=z",
];

describe("spaced scripts answer as the library with its own tokeniser", () => {
  it.each([1, 2, 3, 4])("seed %i, through adds, edits and merges", (seed) => {
    const rng = seededRng(seed * 53);
    const texts = (n: number) => Array.from({ length: n }, () => {
      let out = "";
      for (let k = 2 + Math.floor(rng() * 14); k > 0; k--) out += pick(rng, SPACED) + pick(rng, [" ", " ", ", ", ". ", "\n", "(", ")"]);
      return out;
    });
    const engine = new SearchEngine();
    const current = new Map<string, string>();
    texts(30).forEach((text, k) => {
      engine.add({ id: `d${k}`, text });
      current.set(`d${k}`, text);
      if (k === 20) engine.merge();
    });
    for (const [k, text] of texts(8).entries()) {
      const id = `d${k * 3}`;
      engine.remove({ id, text: current.get(id)! });
      engine.add({ id, text });
      current.set(id, text);
    }
    engine.settle();
    const library = new MiniSearch<SearchEntry>({ fields: ["text"] });
    library.addAll([...current].map(([id, text]) => ({ id, text })));
    const queries = Array.from({ length: 30 }, () => {
      const word = pick(rng, SPACED).toLowerCase();
      return rng() < 0.5 ? [...word].slice(0, 1 + Math.floor(rng() * 4)).join("") : `${word} ${pick(rng, SPACED)}`;
    });
    for (const q of queries) {
      const want = library.search(q, { prefix: true, fuzzy: 0.2 }).map((h) => ({ id: String(h.id), score: h.score }));
      expectSameAnswers(engine.query(q), want, q);
    }
  });
});

describe("the first hits by score", () => {
  it.each([0, 1, 3, 18, 50, 400])("limit %i: as a stable sort of every score, cut", (limit) => {
    const rng = seededRng(limit + 7);
    for (const n of [0, 1, 5, 200, 1000]) {
      // Few distinct values make many ties, whose order is the order met.
      const scores = Float64Array.from({ length: n }, () => Math.floor(rng() * 6) / 2);
      const sorted = Array.from({ length: n }, (_, j) => j).sort((x, y) => scores[y] - scores[x]);
      expect(firstByScore(scores, limit), `${n} scores`).toEqual(sorted.slice(0, limit));
    }
  });
});
