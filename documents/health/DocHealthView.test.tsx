// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { buildDoc, type Doc } from "../model/doc";
import { DocHealthView } from "./DocHealthView";

afterEach(cleanup);

function doc(relpath: string, raw: string): Doc {
  return buildDoc({ path: "/ws/" + relpath, relpath, raw });
}

const a = doc("a.md", "---\ntitle: Alpha\n---\nSee [[b]].\n");
const b = doc("b.md", "plain\n");
const lonely = doc("plans/plan-lonely.md", "[[plan-lonely]] only\n");

describe("DocHealthView", () => {
  const view = (docs: Doc[]) => render(<DocHealthView docs={docs} onOpenDoc={vi.fn()} onOpenGraph={vi.fn()} onOpenDuplicates={vi.fn()} />);

  it.each([
    [[], "No docs yet."],
    [[a, b], "Every doc is linked — no orphans."],
  ])("shows the empty orphan states", (docs, text) => {
    view(docs);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("lists orphans with their type and opens them", () => {
    const onOpenDoc = vi.fn();
    render(<DocHealthView docs={[a, b, lonely]} onOpenDoc={onOpenDoc} onOpenGraph={vi.fn()} onOpenDuplicates={vi.fn()} />);
    expect(screen.getByText("Structure and upkeep across your 3 docs.")).toBeTruthy();
    expect(screen.getByText("plans")).toBeTruthy();
    fireEvent.click(screen.getByText("plan-lonely"));
    expect(onOpenDoc).toHaveBeenCalledWith(lonely);
  });
});
