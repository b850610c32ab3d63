import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { countWords, findDuplicates, findDuplicatesPlain, jaccardSimilarity, splitBlocks, wordShingles } from "./duplicates";

function doc(relpath: string, body: string, title = relpath): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw: `---\ntitle: ${title}\n---\n${body}` });
}

const seq = (from: number, n: number) => Array.from({ length: n }, (_, i) => `w${from + i}`);

describe("words and shingles", () => {
  it.each([
    ["Hello, World! 42x", 3],
    ["naïve café", 3],
    ["Привет мир 你好", 0],
    ["", 0],
  ])("countWords(%j) = %i", (text, n) => {
    expect(countWords(text)).toBe(n);
  });

  it("makes one shingle of a short text and none of an empty one", () => {
    expect([...wordShingles("A b", 4)]).toEqual(["a b"]);
    expect(wordShingles("—", 4).size).toBe(0);
    expect([...wordShingles("a b c d e", 4)]).toEqual(["a b c d", "b c d e"]);
    expect(jaccardSimilarity(new Set(), new Set())).toBe(0);
  });
});

describe("splitBlocks", () => {
  it("keeps a fenced block with blank lines whole, with the text lines touching it", () => {
    const body = "intro line\n```\ncode\n\n# not a heading\n```\nafter\n\nnext para";
    expect(splitBlocks(body)).toEqual([
      { text: "intro line\n```\ncode\n\n# not a heading\n```\nafter", heading: null, words: 7 },
      { text: "next para", heading: null, words: 2 },
    ]);
  });

  it("ends a paragraph at a heading and gives later blocks that heading", () => {
    expect(splitBlocks("before\n## Setup  \nstep one\n####### seven\n")).toEqual([
      { text: "before", heading: null, words: 1 },
      { text: "step one\n####### seven", heading: "Setup", words: 3 },
    ]);
  });

  it("runs an open fence to the end", () => {
    expect(splitBlocks("```\na\n\nb")).toEqual([{ text: "```\na\n\nb", heading: null, words: 2 }]);
  });
});

describe.each([
  ["indexed", findDuplicates],
  ["plain", findDuplicatesPlain],
] as const)("finding duplicates (%s)", (_label, find) => {
  it.each([
    [7, 0],
    [8, 1],
  ])("a paragraph of %i words in two documents gives %i groups", (n, groups) => {
    const text = seq(0, n).join(" ");
    const report = find([doc("a.md", text), doc("b.md", text)]);
    expect(report.groups).toHaveLength(groups);
    if (groups) expect(report.groups[0]).toMatchObject({ id: "dup-1", similarity: 1, redundantWords: n });
  });

  it.each([
    // 8 shingles each, 6 shared: 6 / 10 is exactly the threshold.
    ["at exactly 0.6", [...seq(0, 9), "x", "w10"], 0.6],
    ["at 13 of 21", [...seq(0, 10), "x", ...seq(11, 9)], 13 / 21],
    ["at 9 of 25", [...seq(0, 5), "x", ...seq(6, 8), "y", ...seq(15, 5)], null],
  ])("compares blocks %s", (_label, other, similarity) => {
    const base = other.length === 11 ? seq(0, 11) : seq(0, 20);
    const report = find([doc("a.md", base.join(" ")), doc("b.md", other.join(" "))]);
    expect(report.groups.map((g) => g.similarity)).toEqual(similarity === null ? [] : [similarity]);
  });

  it("does not report repeats inside one document", () => {
    const text = seq(0, 10).join(" ");
    expect(find([doc("a.md", `${text}\n\n${text}\n\n${text}`), doc("b.md", "other")]).groups).toEqual([]);
  });

  it("groups through a third document and orders equal groups by their first block", () => {
    const p50 = seq(0, 50).join(" ");
    const p40 = seq(0, 40).join(" ");
    const p20 = seq(100, 20).join(" ");
    const p20b = seq(200, 20).join(" ");
    const report = find([
      doc("a.md", `# Top\n${p20}\n\n${p50}`, "A"),
      doc("b.md", `${p20}\n\n${p40}\n\n${p20b}`),
      doc("c.md", p20),
      doc("d.md", `${p20b}\n\n${p20b}`),
    ]);
    expect(report.groups.map((g) => [g.id, g.redundantWords, g.occurrences.map((o) => o.relpath)])).toEqual([
      ["dup-1", 40, ["a.md", "b.md", "c.md"]],
      ["dup-2", 40, ["a.md", "b.md"]],
      ["dup-3", 40, ["b.md", "d.md", "d.md"]],
    ]);
    expect(report.groups[0].occurrences[0]).toMatchObject({ title: "A", heading: "Top", words: 20 });
    expect(report.groups[1].similarity).toBe(37 / 47);
    expect(report).toMatchObject({ comparedDocs: 4, totalRedundantWords: 120 });
  });
});
