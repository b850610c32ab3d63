import { describe, expect, it } from "vitest";
import type { ContextDoc } from "../ports";
import "../tokens/loadForTests";
import { createTokenCounter } from "../tokens/tokenCounter";
import { plainShingles } from "../testing/plainStats";
import { assembleContext } from "./assemble";
import { shingleSet } from "./overlap";
import { SelectionTally } from "./selectionTally";
import { computeStats } from "./stats";

const counter = createTokenCounter();
const count = (t: string) => counter.count(t);

function prng(seed: number) {
  let a = seed;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = Math.imul(a ^ (a >>> 15), a | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Texts that meet the joins in every way the split can: ends in a letter, a stop, a run of
// marks, spaces of other kinds, CR-LF, nothing at all; other scripts; shared passages, so pairs
// reach and miss the overlap threshold; a "#" at a line start inside the text.
const SHARED = "the quick brown fox jumps over the lazy dog while the cat sleeps on the warm mat";
const TAILS = ["", ".", "!?)", "\u00a0", " \t", "\r\n", "\n\n\n", "—", "```", "//", "123", "日本語。", "it'", "dog's", "don't.", "😀", "e\u0301", "𝐀", "\f", "1,234", "x/"];
const BODIES = [
  SHARED,
  `${SHARED} and then some words of its own follow here`,
  "Привет мир, это заметка на другом языке.",
  "# Title\r\nline one\r\n## Part\r\nline two",
  "one two three",
  "",
  "   ",
  "```js\nconst a = 1;\n```\n# inside\nafter",
  `intro\n\n${SHARED.split(" ").slice(0, 9).join(" ")} ends`,
  "<|endoftext|> markers ## and hashes #tag",
];

function pool(rand: () => number): ContextDoc[] {
  return Array.from({ length: 24 }, (_, k) => {
    const body = BODIES[Math.floor(rand() * BODIES.length)];
    const tail = TAILS[Math.floor(rand() * TAILS.length)];
    return { relpath: `f${k % 3}/d${k}.md`, raw: `${body}${tail}`, type: ["notes", "spec", "plan"][k % 3] };
  });
}

describe("SelectionTally", () => {
  it.each([1, 2, 3, 4, 5])("answers as the full statistics after every tick, untick and edit (seed %i)", (seed) => {
    const rand = prng(seed);
    const docs = pool(rand);
    const tally = new SelectionTally(count);
    let selection: ContextDoc[] = [];
    for (let step = 0; step < 40; step++) {
      const r = rand();
      const doc = docs[Math.floor(rand() * docs.length)];
      const at = selection.findIndex((d) => d.relpath === doc.relpath);
      if (r < 0.15 && at >= 0) {
        // A saved edit: the same path with a new text.
        selection = selection.map((d, i) => (i === at ? { ...d, raw: `${d.raw} edited ${step}.` } : d));
      } else if (at >= 0) {
        selection = selection.filter((_, i) => i !== at);
      } else {
        selection = [...selection, doc];
      }
      const got = tally.update(selection);
      expect(got.stats).toEqual(computeStats(selection, count));
      expect(got.totalTokens).toBe(assembleContext(selection, count).totalTokens);
    }
  });

  // The redundancy list is kept from one answer to the next where only appends and drops
  // happened; any other change must put every pair back in its place.
  it.each([6, 7, 8])("keeps the pairs in order when several join at once, some leave or the order changes (seed %i)", (seed) => {
    const rand = prng(seed);
    const docs = pool(rand);
    const tally = new SelectionTally(count);
    let selection: ContextDoc[] = [];
    for (let step = 0; step < 30; step++) {
      const r = rand();
      const unpicked = docs.filter((d) => !selection.includes(d));
      if (r < 0.2) selection = [...selection].sort(() => rand() - 0.5);
      else if (r < 0.4) selection = selection.filter(() => rand() < 0.7);
      else if (r < 0.55) selection = [unpicked[0], ...selection].filter(Boolean);
      else selection = [...selection.filter(() => rand() < 0.9), ...unpicked.filter(() => rand() < 0.3)];
      expect(tally.update(selection).stats).toEqual(computeStats(selection, count));
    }
  });

  it("counts the joined text as the encoder does, whatever meets at each join", () => {
    const docs = TAILS.flatMap((tail, i) => BODIES.map((body, j) => ({ relpath: `t${i}-${j}.md`, raw: `${body}${tail}`, type: "notes" })));
    expect(new SelectionTally(count).update(docs).totalTokens).toBe(count(assembleContext(docs, count).text));
  });

  it("lets go of what an unticked document held", () => {
    const tally = new SelectionTally(count);
    const a = { relpath: "a.md", raw: SHARED, type: "notes" };
    const b = { relpath: "b.md", raw: SHARED, type: "notes" };
    expect(tally.update([a, b]).stats.overlaps).toHaveLength(1);
    expect(tally.update([b]).stats.overlaps).toEqual([]);
    // Ticked again, the pair comes back from its texts alone.
    expect(tally.update([b, a]).stats.overlaps.map((o) => [o.a, o.b])).toEqual([["b.md", "a.md"]]);
  });
});

describe("shingleSet", () => {
  it.each([SHARED, "one two", "", "Ünïcode and ASCII mixed, 42 times", "x".repeat(3), "a b c d e a b c d e"])(
    "holds the plain shingles of %j",
    (raw) => {
      expect(new Set(shingleSet(raw))).toEqual(plainShingles(raw));
      expect(shingleSet(raw)).toHaveLength(plainShingles(raw).size);
    },
  );
});
