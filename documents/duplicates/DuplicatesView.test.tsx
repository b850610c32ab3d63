// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { buildDoc, type Doc } from "../model/doc";
import { DuplicatesView, duplicateRows, passagePreview } from "./DuplicatesView";

afterEach(cleanup);

function doc(relpath: string, raw: string): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

const twelve = Array.from({ length: 12 }, (_, i) => `word${i}`).join(" ");

describe("DuplicatesView", () => {
  it("summarises one group in the panel that showed the progress, and opens a place, closing the modal", async () => {
    const a = doc("a.md", `---\ntitle: Alpha\n---\n## Setup\n${twelve}\n`);
    const b = doc("b.md", `${twelve}\n`);
    const onOpenDoc = vi.fn();
    const onClose = vi.fn();
    render(<DuplicatesView docs={[a, b]} onOpenDoc={onOpenDoc} onClose={onClose} />);
    expect(screen.getByRole("status").textContent).toBe("Comparing documents…");
    // A new panel for the report would open (and animate in) a second time.
    const panel = screen.getByRole("dialog");
    expect(await screen.findByText("1 duplicated passage · ~12 redundant words", {}, { timeout: 10_000 })).toBeTruthy();
    expect(screen.getByRole("dialog")).toBe(panel);
    expect(screen.getByText("100% match")).toBeTruthy();
    expect(screen.getByText("2 docs · ~12 redundant words")).toBeTruthy();
    expect(screen.getByText("› Setup")).toBeTruthy();
    fireEvent.click(screen.getByText("Alpha"));
    expect(onOpenDoc).toHaveBeenCalledWith(a);
    expect(onClose).toHaveBeenCalled();
  });

  it("shows the empty state and closes on Escape", async () => {
    const onClose = vi.fn();
    render(<DuplicatesView docs={[doc("a.md", "x")]} onOpenDoc={vi.fn()} onClose={onClose} />);
    expect(await screen.findByText("1 docs compared", {}, { timeout: 10_000 })).toBeTruthy();
    expect(screen.getByText("No duplicated passages found across 1 documents.")).toBeTruthy();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).toHaveBeenCalled();
  });

  it("draws only the rows in view of a long report, follows the scroll, and finds again when the list changes", async () => {
    const passage = (k: number) => Array.from({ length: 10 }, (_, i) => `p${k}w${i}`).join(" ");
    const count = 400;
    // Three documents, so each group has a full row of places and a last row of one.
    const docs = Array.from({ length: 3 }, (_, d) =>
      doc(`d${d}.md`, Array.from({ length: count }, (_, k) => passage(k)).join("\n\n") + "\n"),
    );
    const { rerender } = render(<DuplicatesView docs={docs} onOpenDoc={vi.fn()} onClose={vi.fn()} />);
    // The runs go through timers; a loaded machine may take a while.
    expect(await screen.findByText(`${count} duplicated passages · ~${(count * 20).toLocaleString("en-US")} redundant words`, {}, { timeout: 10_000 })).toBeTruthy();
    const heads = () => [...document.querySelectorAll(".dup-group .dup-passage")].map((el) => el.textContent);
    const first = heads();
    expect(first[0]).toBe(passage(0));
    expect(first.length).toBeGreaterThan(5);
    expect(first.length).toBeLessThan(count / 4);
    expect(document.querySelectorAll(".dup-loc").length).toBe(first.length * 3);
    const body = document.querySelector(".dup-body") as HTMLElement;
    Object.defineProperty(body, "scrollTop", { value: 40_000, configurable: true });
    fireEvent.scroll(body);
    expect(heads()).not.toContain(passage(0));
    expect(heads().length).toBeGreaterThan(5);
    rerender(<DuplicatesView docs={[docs[0], doc("d1.md", "nothing shared\n")]} onOpenDoc={vi.fn()} onClose={vi.fn()} />);
    expect(await screen.findByText("2 docs compared", {}, { timeout: 10_000 })).toBeTruthy();
  });

  it.each([
    [2, ["head", "places-last"]],
    [3, ["head", "places", "places-last"]],
    [4, ["head", "places", "places-last"]],
    [5, ["head", "places", "places", "places-last"]],
  ])("flattens a group of %i places into a head and rows of two", (places, kinds) => {
    const occurrence = { relpath: "a.md", title: "A", heading: null, text: "t", words: 8 };
    const group = { id: "dup-1", similarity: 1, redundantWords: 8, occurrences: Array.from({ length: places }, () => occurrence) };
    const rows = duplicateRows([group, { ...group, id: "dup-2" }]);
    expect(rows.map((row) => row.kind)).toEqual([...kinds, ...kinds]);
    expect(rows.flatMap((row) => ("from" in row ? [row.from] : []))).toEqual([...Array(kinds.length - 1).keys(), ...Array(kinds.length - 1).keys()].map((k) => k * 2));
  });

  it("cuts a long passage at 240 characters", () => {
    const long = "a  ".repeat(200);
    expect(passagePreview(long)).toBe("a ".repeat(120).trimEnd() + "…");
    expect(passagePreview(" short\n text ")).toBe("short text");
  });
});
