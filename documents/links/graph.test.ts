import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { backlinks, backlinkSnippet, backlinksPlain } from "./backlinks";
import { graphContentKey, linkGraph, linkGraphPlain, linkGraphWithPrompts, orphans, type PromptCardRef } from "./graph";

function doc(relpath: string, raw: string): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

const a = doc("a.md", "Intro\nSee [[b]] and again [[B.md]].\nAlso [[ b ]] and [[a]].\n");
const b = doc("notes/b.md", "Back to [[a]] and [x](../a.md).\n");
const c = doc("c.md", "Only myself: [[c]]. And [x](a.md).\n");
const docs = [a, b, c];

describe.each([
  ["plain", linkGraphPlain, backlinksPlain],
  ["indexed", linkGraph, backlinks],
] as const)("graph and backlinks (%s)", (_label, graphFn, backlinksFn) => {
  it("has one node per document, no self-links and one link per ordered pair", () => {
    const graph = graphFn(docs);
    expect(graph.nodes).toEqual([
      { kind: "doc", id: "a.md", name: "a", type: "notes" },
      { kind: "doc", id: "notes/b.md", name: "b", type: "notes" },
      { kind: "doc", id: "c.md", name: "c", type: "notes" },
    ]);
    expect(graph.links).toEqual([
      { source: "a.md", target: "notes/b.md" },
      { source: "notes/b.md", target: "a.md" },
    ]);
  });

  it("lists each linking document once, with the line of its first resolving link", () => {
    expect(backlinksFn(b, docs)).toEqual([{ from: a, snippet: "See [[b]] and again [[B.md]]." }]);
    // Markdown links make no backlinks and a document is never its own backlink.
    expect(backlinksFn(a, docs)).toEqual([{ from: b, snippet: "Back to [[a]] and [x](../a.md)." }]);
    expect(backlinksFn(c, docs)).toEqual([]);
  });
});

describe("backlinkSnippet", () => {
  it.each([
    ["x\r\n  first [[t]] line  \r\nsecond [[t]]", "t", "first [[t]] line"],
    ["written [[ t ]] with spaces", "t", ""],
    ["no link", "t", ""],
  ])("%j for %j", (text, target, snippet) => {
    expect(backlinkSnippet(text, target)).toBe(snippet);
  });
});

describe("prompt nodes and orphans", () => {
  const cards: PromptCardRef[] = [
    { id: "k1", title: "Draft", stage: "todo", order: 0, contextPaths: ["c.md", "c.md", "gone.md", "a.md"] },
    { id: "k2", title: "Empty", stage: "idea", order: 1, contextPaths: [] },
  ];

  it("links each card once to each listed document of its context", () => {
    const graph = linkGraphWithPrompts(docs, cards);
    expect(graph.nodes.slice(3)).toEqual([
      { kind: "prompt", id: "prompt:k1", name: "Draft", stage: "todo" },
      { kind: "prompt", id: "prompt:k2", name: "Empty", stage: "idea" },
    ]);
    expect(graph.links.slice(2)).toEqual([
      { source: "prompt:k1", target: "c.md" },
      { source: "prompt:k1", target: "a.md" },
    ]);
  });

  it("counts a self-linking document as an orphan", () => {
    expect(orphans(docs)).toEqual([c]);
    expect(orphans([])).toEqual([]);
  });
});

describe("graphContentKey", () => {
  const key = graphContentKey(docs, []);
  it.each([
    ["a prose edit", [doc("a.md", a.raw + "more words\n"), b, c], false],
    ["a new link", [doc("a.md", a.raw + "[[c]]\n"), b, c], true],
    ["a new title", [doc("a.md", "---\ntitle: A\n---\n" + a.raw), b, c], true],
    ["a reorder", [b, a, c], true],
  ])("after %s changes: %s", (_label, next, changed) => {
    expect(graphContentKey(next, []) !== key).toBe(changed);
  });
});
