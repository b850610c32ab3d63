import { describe, expect, it } from "vitest";
import type { ContextDoc } from "../ports";
import "../tokens/loadForTests";
import { createTokenCounter } from "../tokens/tokenCounter";
import { assembleContext } from "./assemble";
import { plainJaccard, plainShingles, plainStats } from "../testing/plainStats";
import { percentile, readabilityFlags, readabilityOf, type DocReadability } from "./readability";
import { computeStats } from "./stats";

const counter = createTokenCounter();
const count = (t: string) => counter.count(t);
const doc = (relpath: string, raw: string, type = "notes"): ContextDoc => ({ relpath, raw, type });
/** Distinct words w<from>..w<to-1>: a text of (to - from - 4) shingles. */
const words = (from: number, to: number) => Array.from({ length: to - from }, (_, i) => `w${from + i}`).join(" ");

describe("assembleContext", () => {
  it("writes heading, trimmed text and one line break per section, joined by a blank line", () => {
    const a = assembleContext([doc("a.md", "\n  Alpha  \n\n"), doc("b/c.md", " \t ")], count);
    expect(a.text).toBe("## a.md\n\nAlpha\n\n\n## b/c.md\n\n\n");
    expect(a.sections.map((s) => s.path)).toEqual(["a.md", "b/c.md"]);
    expect(a.totalTokens).toBe(count(a.text));
    expect(a.sections[0].tokens).toBeGreaterThan(count("Alpha"));
  });

  it("gives nothing for no documents", () => {
    expect(assembleContext([], count)).toEqual({ text: "", sections: [], totalTokens: 0 });
  });
});

describe("percentile", () => {
  it.each([
    [[], 0.5, 0],
    [[7], 0.9, 7],
    [[10, 30], 0.5, 20],
    [[10, 30], 0.9, 28],
    [[1, 2, 3, 4], 0.5, 2.5],
    [[1, 2, 3, 4, 5], 0.5, 3],
    [[0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100], 0.9, 90],
  ])("of %j at %f is %f", (list, p, expected) => {
    expect(percentile(list, p)).toBeCloseTo(expected, 10);
  });
});

describe("sections and readability", () => {
  it.each([
    ["text before\n# H1\nbody", [0, 1]],
    ["# H1\nbody\n## H2", [1, 2]],
    ["#NoSpace\n####### seven\n  # indented", [0]],
    ["# CR heading\r\nbody\r\n", [1]],
    ["```\n# inside a fence\n```", [0, 1]],
    ["", [0]],
  ])("splits %j into sections of depths %j", (raw, depths) => {
    const r = readabilityOf("a.md", raw, count);
    expect(r.sectionLengths).toHaveLength(depths.length);
    expect(r.headingCount).toBe(depths.filter((d) => d > 0).length);
    expect(r.maxHeadingDepth).toBe(Math.max(...depths));
  });

  it("counts words per section with the heading line included", () => {
    const r = readabilityOf("a.md", "intro words here\n## Two words\none two three four", count);
    expect(r.sectionLengths).toEqual([3, 7]);
    expect(r.headingCount).toBe(1);
    expect(r.maxHeadingDepth).toBe(2);
    expect(r.sectionLenP50).toBe(5);
  });

  it("gives an empty text one empty section and no density", () => {
    const r = readabilityOf("e.md", "", count);
    expect(r).toMatchObject({ sectionLengths: [0], tokensPerWord: 0, headingCount: 0, maxHeadingDepth: 0 });
  });

  const base: DocReadability = {
    path: "x.md",
    tokensPerWord: 1,
    headingCount: 1,
    maxHeadingDepth: 1,
    sectionLengths: [1],
    sectionLenP50: 1,
    sectionLenP90: 1,
  };
  it.each([
    [{ tokensPerWord: 2.2 }, { dense: false }],
    [{ tokensPerWord: 2.2000001 }, { dense: true }],
    [{ sectionLenP90: 200 }, { longSections: false }],
    [{ sectionLenP90: 200.5 }, { longSections: true }],
    [{ headingCount: 0 }, { flat: true }],
    [{ headingCount: 1 }, { flat: false }],
  ])("flags %j as %j", (over, flags) => {
    expect(readabilityFlags({ ...base, ...over })).toMatchObject(flags);
  });

  it("takes tokens per word from the untrimmed raw text", () => {
    const raw = Array.from({ length: 400 }, () => "w").join(" ");
    const r = readabilityOf("d.md", raw, (t) => (t === raw ? 1000 : 0));
    expect(r.tokensPerWord).toBe(2.5);
    expect(readabilityFlags(r).dense).toBe(true);
  });
});

describe("shingles and overlap", () => {
  // Each text, its shingles, and a text of the same runs (null: none to share).
  it.each([
    ["One two THREE four", ["one two three four"], "one two three four"],
    ["a b c d e f", ["a b c d e", "b c d e f"], "A;B;C;D;E;F"],
    ["café-au-lait 42", ["caf au lait 42"], "caf au lait 42"],
    ["Только кириллица здесь", [], null],
    ["--", [], null],
    ["", [], null],
    ["  ..Hello, World!  ", ["hello world"], "hello world"],
    ["\u212a\u0130x a b c d", ["ki x a b c", "x a b c d"], "KI x a b c d"],
  ])("of %j are %j", (raw, expected, sameRuns) => {
    expect([...plainShingles(raw)]).toEqual(expected);
    const overlaps = computeStats([doc("a.md", raw), doc("b.md", sameRuns ?? raw)], count).overlaps;
    expect(overlaps.map((o) => o.jaccard)).toEqual(sameRuns === null ? [] : [1]);
  });

  it("keeps a pair at exactly 0.15 and drops one at 0.1499", () => {
    // 3 shared of 20 in the union, and 1,499 shared of 10,000.
    const kept = computeStats([doc("a.md", words(0, 7)), doc("b.md", words(0, 24))], count);
    expect(kept.overlaps).toHaveLength(1);
    expect(kept.overlaps[0].jaccard).toBe(0.15);
    const dropped = computeStats([doc("a.md", words(0, 1503)), doc("b.md", words(0, 10004))], count);
    expect(plainJaccard(plainShingles(words(0, 1503)), plainShingles(words(0, 10004)))).toBeCloseTo(0.1499, 12);
    expect(dropped.overlaps).toEqual([]);
  });

  it("estimates the waste of identical short documents as the smaller section count", () => {
    const s = computeStats([doc("long/path/a.md", "alpha beta gamma delta"), doc("b.md", "alpha beta gamma delta")], count);
    const smaller = Math.min(...s.docs.map((d) => d.tokens));
    expect(s.overlaps).toEqual([{ a: "long/path/a.md", b: "b.md", jaccard: 1, estWastedTokens: smaller }]);
    expect(s.estTotalWasted).toBe(smaller);
  });

  it("finds no overlap between texts wholly in another script", () => {
    const raw = "Это один и тот же текст на русском языке";
    expect(computeStats([doc("a.md", raw), doc("b.md", raw)], count).overlaps).toEqual([]);
  });

  it("rounds half a token of waste up and sorts by waste, ties in pair order", () => {
    // Each section counts as 5 tokens; Jaccard 1/2 gives 2.5 → 3.
    const five = () => 5;
    const s = computeStats(
      [doc("a.md", "a b c d e f"), doc("b.md", "a b c d e"), doc("c.md", "b c d e f")],
      five,
    );
    expect(s.overlaps.map((o) => [o.a, o.b, o.estWastedTokens])).toEqual([
      ["a.md", "b.md", 3],
      ["a.md", "c.md", 3],
    ]);
    expect(s.estTotalWasted).toBe(6);
  });
});

describe("computeStats", () => {
  it("is all zeros and empty lists for no documents", () => {
    expect(computeStats([], count)).toEqual({
      totalTokens: 0,
      contextFraction: 0,
      docs: [],
      byType: [],
      overlaps: [],
      estTotalWasted: 0,
      readability: [],
    });
  });

  it("orders shares by tokens with ties in selection order, and sums types", () => {
    const sizes: Record<string, number> = { "## a.md\n\nA\n": 10, "## b.md\n\nB\n": 30, "## c.md\n\nC\n": 10 };
    const fake = (t: string) => sizes[t] ?? 100;
    const s = computeStats([doc("a.md", "A", "plans"), doc("b.md", "B", "notes"), doc("c.md", "C", "adr")], fake);
    expect(s.docs.map((d) => d.path)).toEqual(["b.md", "a.md", "c.md"]);
    expect(s.docs[0].shareOfBundle).toBeCloseTo(0.3);
    expect(s.byType.map((t) => [t.type, t.tokens, t.docCount])).toEqual([
      ["notes", 30, 1],
      ["plans", 10, 1],
      ["adr", 10, 1],
    ]);
    expect(s.readability.map((r) => r.path)).toEqual(["a.md", "b.md", "c.md"]);
  });

  it("lets the context fraction pass 1 over the budget", () => {
    expect(computeStats([doc("a.md", "x")], () => 250_000).contextFraction).toBe(1.25);
  });
});

describe("computeStats against the plain statistics", () => {
  // Seeded so a failure can be replayed; the vocabulary is small so that documents
  // share shingles, and copies with a few edits land on both sides of the threshold.
  function randomSelection(seed: number): ContextDoc[] {
    let x = seed;
    const rnd = () => {
      x = (x + 0x6d2b79f5) | 0;
      let t = Math.imul(x ^ (x >>> 15), 1 | x);
      t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    const pick = <T,>(list: readonly T[]): T => list[Math.floor(rnd() * list.length)];
    const vocabulary = ["alpha", "beta", "Gamma", "delta", "e2e", "42", "über", "naïve", "Кот", "日本", "K\u212a", "\u0130d", "it's"];
    const gaps = [" ", " ", " ", "  ", "\t", "\n", "\r\n", "\n\n", ", ", "—", "\u00a0", "\u2003", "\u3000", "\u2028", "<|endoftext|>"];
    const lineStarts = ["", "", "", "# ", "## ", "###### ", "####### ", "#no ", "  # ", "#\t", "- [ ] ", "```\n# "];
    const line = () => pick(lineStarts) + Array.from({ length: Math.floor(rnd() * 12) }, () => pick(vocabulary) + pick(gaps)).join("");
    const fresh = () => Array.from({ length: Math.floor(rnd() * 14) }, line).join(pick(["\n", "\n", "\r\n"]));
    const docs: ContextDoc[] = [];
    const n = Math.floor(rnd() * 25);
    for (let i = 0; i < n; i++) {
      const source = docs.length > 0 && rnd() < 0.4 ? pick(docs).raw : undefined;
      const raw = source === undefined ? (rnd() < 0.1 ? pick(["", " \n\t", "Только текст"]) : fresh()) : `${line()}\n${source}\n${line()}`;
      docs.push(doc(`d${i}.md`, raw, pick(["notes", "plans", "adr"])));
    }
    return docs;
  }

  it.each(Array.from({ length: 40 }, (_, i) => 1000 + i))("gives the same statistics for selection %i", (seed) => {
    const docs = randomSelection(seed);
    expect(computeStats(docs, count)).toEqual(plainStats(docs, count));
  });

  it("finds overlaps among many near-copies as the pairwise comparison does", () => {
    const base = words(0, 60);
    const docs = Array.from({ length: 80 }, (_, i) => doc(`c${i}.md`, `${words(i * 7, i * 7 + (i % 9) * 5)} ${base} w${i}`));
    const fast = computeStats(docs, count);
    expect(fast.overlaps.length).toBeGreaterThan(100);
    expect(fast).toEqual(plainStats(docs, count));
  });
});
