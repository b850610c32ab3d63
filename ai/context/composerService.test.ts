import { describe, expect, it, vi } from "vitest";
import type { ContextDoc, Snapshot } from "../ports";
import "../tokens/loadForTests";
import { createTokenCounter } from "../tokens/tokenCounter";
import { createComposerService } from "./composerService";
import { headingTitles } from "./delta";

const counter = createTokenCounter();

function service(snapshots: Snapshot[] | Error) {
  const list = vi.fn(async () => {
    if (snapshots instanceof Error) throw snapshots;
    return snapshots;
  });
  const composer = createComposerService({
    counter,
    snapshots: { list },
    bundles: { list: async () => [], saveAll: async () => {} },
    clipboard: { writeText: async () => {} },
  });
  return { composer, list };
}

const doc = (raw: string): ContextDoc => ({ relpath: "notes/a.md", type: "notes", raw });

describe("deltaFor", () => {
  it("is null for a document with no snapshot", async () => {
    const { composer, list } = service([]);
    expect(await composer.deltaFor("/ws", doc("# A"))).toBeNull();
    expect(list).toHaveBeenCalledWith("/ws", "notes/a.md");
  });

  it("compares equal against a snapshot of the same text", async () => {
    const raw = "# Title\n\nbody";
    const { composer } = service([{ timestamp: 5, content: raw }]);
    expect(await composer.deltaFor("/ws", doc(raw))).toMatchObject({
      tokenDelta: 0,
      addedSections: 0,
      removedSections: 0,
      prevTimestamp: 5,
    });
  });

  it("takes the greatest timestamp and counts a renamed heading as one added and one removed", async () => {
    const { composer } = service([
      { timestamp: 10, content: "# Keep\n## Old name\n## Old name" },
      { timestamp: 20, content: "# Keep\n## Gone\nfiller words here" },
      { timestamp: 20, content: "# not taken" },
    ]);
    const current = "# Keep\n## New name";
    const d = await composer.deltaFor("/ws", doc(current));
    expect(d).toEqual({
      path: "notes/a.md",
      prevTokens: counter.count("# Keep\n## Gone\nfiller words here"),
      currTokens: counter.count(current),
      tokenDelta: counter.count(current) - counter.count("# Keep\n## Gone\nfiller words here"),
      addedSections: 1,
      removedSections: 1,
      prevTimestamp: 20,
    });
  });

  it("passes a failure of the snapshot store on", async () => {
    const { composer } = service(new Error("history unreadable"));
    await expect(composer.deltaFor("/ws", doc("x"))).rejects.toThrow("history unreadable");
  });
});

describe("headingTitles", () => {
  it.each([
    ["# A\n##   B  \n# A", ["A", "B"]],
    ["```\n# In a fence\n```", ["In a fence"]],
    ["# CRLF\r\n## Also CRLF\r\n", []],
    ["#NoSpace\n####### Seven\n # Indented", []],
  ])("of %j are %j", (text, titles) => {
    expect([...headingTitles(text)]).toEqual(titles);
  });
});
