// @vitest-environment jsdom
import { cleanup, render, screen } from "@testing-library/react";
import { useRef } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { computeStats } from "../context/stats";
import type { ContextDelta } from "../context/delta";
import type { DocReadability } from "../context/readability";
import { ContextStatsPanel, deltaChip, readabilityChip } from "./ContextStatsPanel";

afterEach(cleanup);

const words = (text: string) => (text.match(/\S+/g) ?? []).length;
const shared = "alpha beta gamma delta epsilon zeta eta theta";
const docs = [
  { relpath: "notes/a.md", type: "notes", raw: `# A\n${shared}` },
  { relpath: "plans/deep/b.md", type: "plans", raw: `${shared} iota` },
];
const delta = (path: string, tokenDelta: number, added = 0, removed = 0): ContextDelta => ({
  path,
  prevTokens: 10,
  currTokens: 10 + tokenDelta,
  tokenDelta,
  addedSections: added,
  removedSections: removed,
  prevTimestamp: 1,
});

describe("ContextStatsPanel", () => {
  it("names documents by their last segment and shows every panel with its figures", () => {
    const stats = computeStats(docs, words);
    render(<ContextStatsPanel stats={stats} deltas={new Map([["plans/deep/b.md", delta("plans/deep/b.md", 1_234, 1, 2)]])} />);
    expect(screen.getByText(/^Composition · 0\.0% of context$/)).toBeTruthy();
    const overlap = stats.overlaps[0];
    expect(screen.getByText(`≈${overlap.estWastedTokens} tokens potentially redundant`)).toBeTruthy();
    const pair = screen.getByText("a.md ↔ b.md");
    expect(pair.getAttribute("data-tip")).toBe("notes/a.md ↔ plans/deep/b.md");
    const flags = [...document.querySelectorAll(".cs-flag")].map((f) => [f.textContent, f.getAttribute("data-tip")]);
    expect(flags).toEqual([["flat", "no headings"]]);
    expect(screen.getByText("Changes vs. history")).toBeTruthy();
    expect(screen.getByText("+1 / −2 §")).toBeTruthy();
    expect(document.querySelector(".cs-delta")!.textContent).toBe("▲ +1,234");
  });

  it("shows only the hint without documents, and no changes panel without deltas", () => {
    const { rerender } = render(<ContextStatsPanel stats={computeStats([], words)} deltas={new Map()} />);
    expect(document.body.textContent).toBe("Select docs to see context statistics.");
    rerender(<ContextStatsPanel stats={computeStats(docs.slice(0, 1), words)} deltas={new Map()} />);
    expect(screen.getByText("No significant overlap detected.")).toBeTruthy();
    expect(screen.queryByText("Changes vs. history")).toBeNull();
  });

  it("draws every row without a scroll box, and only those near the view inside one", () => {
    // Pairs among the first few only, so the redundancy list is long enough to be cut too.
    const many = Array.from({ length: 200 }, (_, i) => ({ relpath: `n/${i}.md`, type: "notes", raw: i < 20 ? `${shared} ${i}` : `own${i} text${i}` }));
    const stats = computeStats(many, words);
    const rows = () => document.querySelectorAll(".cs-row").length;
    const all = stats.docs.length + stats.overlaps.length + stats.readability.length;
    render(<ContextStatsPanel stats={stats} deltas={new Map()} />);
    expect(rows()).toBe(all);
    cleanup();
    function InBox() {
      const box = useRef<HTMLDivElement>(null);
      return (
        <div ref={box} style={{ height: 300, overflowY: "auto" }}>
          <ContextStatsPanel stats={stats} deltas={new Map()} scrollRef={box} />
        </div>
      );
    }
    render(<InBox />);
    expect(rows()).toBeGreaterThan(0);
    expect(rows()).toBeLessThan(all / 2);
  });

  const read = (tokensPerWord: number, p90: number, headings: number): DocReadability => ({
    path: "x.md",
    tokensPerWord,
    headingCount: headings,
    maxHeadingDepth: headings ? 1 : 0,
    sectionLengths: [],
    sectionLenP50: 0,
    sectionLenP90: p90,
  });
  it.each([
    [read(2.2, 200, 1), null],
    [read(2.5, 300, 0), { text: "dense", tip: "high token density · long sections · no headings" }],
    [read(1, 201, 0), { text: "long", tip: "long sections · no headings" }],
    [read(1, 10, 0), { text: "flat", tip: "no headings" }],
  ])("flag chip %#", (r, chip) => {
    expect(readabilityChip(r)).toEqual(chip);
  });

  it.each([
    [12, "▲ +12"],
    [-7, "▼ -7"],
    [0, "· 0"],
  ])("change chip for %i", (value, text) => {
    expect(deltaChip(value)).toBe(text);
  });
});
