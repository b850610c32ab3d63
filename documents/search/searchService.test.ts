import { describe, expect, it } from "vitest";
import { buildDoc, type Doc } from "../model/doc";
import { createPlainSearchIndex, createSearchIndex } from "./searchIndex";
import { createSearchService, searchSnippet } from "./searchService";

function doc(relpath: string, raw: string): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

describe("searchSnippet", () => {
  const body500 = "a".repeat(100) + "needle" + "b".repeat(394);

  it.each([
    ["collapses white space around the first word, any case", "  Alpha \n\n beta   gamma  ", "BETA delta", "Alpha beta gamma"],
    ["takes the start when the query has no word", "one  two", "   ", "one two"],
    ["adds an ellipsis when the word is absent and the text is long", "x".repeat(150), "zzz", "x".repeat(140) + "…"],
    ["adds none when the word is absent and the text is short", "short text", "zzz", "short text"],
    ["opens 40 characters before the word", body500, "needle", "…" + body500.slice(60, 200) + "…"],
  ])("%s", (_label, text, query, expected) => {
    expect(searchSnippet(text, query)).toBe(expected);
  });

  it("honours a custom length and trims the window", () => {
    expect(searchSnippet("a b c d e f", "c", 3)).toBe("a b…");
  });
});

describe.each([
  ["fast", createSearchIndex],
  ["plain", createPlainSearchIndex],
] as const)("search service (%s index)", (_label, makeIndex) => {
  const alpha = doc("alpha.md", "---\ntitle: Deployment guide\n---\nHow we ship the release train every week.\n");
  const beta = doc("notes/beta.md", "Notes about trains and releases.\n");
  const gamma = doc("gamma.md", "Nothing relevant here.\n");
  const docs = [alpha, beta, gamma];

  it("finds by body and title, best first, with a body snippet", () => {
    const service = createSearchService(makeIndex());
    service.reindex(docs);
    const hits = service.query("release", docs);
    expect(hits.map((h) => h.doc.relpath).sort()).toEqual(["alpha.md", "notes/beta.md"]);
    expect(hits[0].score).toBeGreaterThanOrEqual(hits[1].score);
    const byTitle = service.query("deployment", docs);
    expect(byTitle.map((h) => h.doc)).toEqual([alpha]);
    // The word stands only in the title, so the snippet is the body's start.
    expect(byTitle[0].snippet).toBe("How we ship the release train every week.");
  });

  it("matches prefixes and near misses", () => {
    const service = createSearchService(makeIndex());
    service.reindex(docs);
    expect(service.query("deploy", docs).map((h) => h.doc)).toEqual([alpha]);
    expect(service.query("relevnt", docs).map((h) => h.doc)).toEqual([gamma]);
  });

  it("answers [] for a blank query and drops hits outside the list passed", () => {
    const service = createSearchService(makeIndex());
    expect(service.query("release", docs)).toEqual([]);
    service.reindex(docs);
    expect(service.query("  \n", docs)).toEqual([]);
    expect(service.query("release", [beta]).map((h) => h.doc)).toEqual([beta]);
  });

  it("keeps the first of two documents with one relpath", () => {
    const service = createSearchService(makeIndex());
    service.reindex([beta, doc("notes/beta.md", "other text\n")]);
    expect(service.query("trains", docs).map((h) => h.doc)).toEqual([beta]);
  });
});
