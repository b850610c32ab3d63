// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { buildDoc, type Doc } from "../model/doc";
import { DuplicatesView, GROUPS_PER_PAGE, passagePreview } from "./DuplicatesView";

afterEach(cleanup);

function doc(relpath: string, raw: string): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

const twelve = Array.from({ length: 12 }, (_, i) => `word${i}`).join(" ");

describe("DuplicatesView", () => {
  it("summarises one group and opens a place, closing the modal", async () => {
    const a = doc("a.md", `---\ntitle: Alpha\n---\n## Setup\n${twelve}\n`);
    const b = doc("b.md", `${twelve}\n`);
    const onOpenDoc = vi.fn();
    const onClose = vi.fn();
    render(<DuplicatesView docs={[a, b]} onOpenDoc={onOpenDoc} onClose={onClose} />);
    expect(screen.getByRole("status").textContent).toBe("Comparing documents…");
    expect(await screen.findByText("1 duplicated passage · ~12 redundant words", {}, { timeout: 10_000 })).toBeTruthy();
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

  it("draws the first groups of a long report and more on request, and finds again when the list changes", async () => {
    const passage = (k: number) => Array.from({ length: 10 }, (_, i) => `p${k}w${i}`).join(" ");
    const count = GROUPS_PER_PAGE + 5;
    const docs = Array.from({ length: 2 }, (_, d) =>
      doc(`d${d}.md`, Array.from({ length: count }, (_, k) => passage(k)).join("\n\n") + "\n"),
    );
    const { rerender } = render(<DuplicatesView docs={docs} onOpenDoc={vi.fn()} onClose={vi.fn()} />);
    // The runs go through timers; a loaded machine may take a while.
    expect(await screen.findByText(`${count} duplicated passages · ~${count * 10} redundant words`, {}, { timeout: 10_000 })).toBeTruthy();
    expect(document.querySelectorAll(".dup-group")).toHaveLength(GROUPS_PER_PAGE);
    fireEvent.click(screen.getByText("Show more"));
    expect(document.querySelectorAll(".dup-group")).toHaveLength(count);
    expect(screen.queryByText("Show more")).toBeNull();
    rerender(<DuplicatesView docs={[docs[0], doc("d1.md", "nothing shared\n")]} onOpenDoc={vi.fn()} onClose={vi.fn()} />);
    expect(await screen.findByText("2 docs compared", {}, { timeout: 10_000 })).toBeTruthy();
  });

  it("cuts a long passage at 240 characters", () => {
    const long = "a  ".repeat(200);
    expect(passagePreview(long)).toBe("a ".repeat(120).trimEnd() + "…");
    expect(passagePreview(" short\n text ")).toBe("short text");
  });
});
