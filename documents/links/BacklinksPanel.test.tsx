// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { buildDoc } from "../model/doc";
import { BacklinksPanel } from "./BacklinksPanel";

afterEach(cleanup);

const a = buildDoc({ path: "/ws/a.md", relpath: "a.md", raw: "---\ntitle: Alpha\n---\nSee [[b]].\n" });
const b = buildDoc({ path: "/ws/b.md", relpath: "b.md", raw: "plain\n" });

describe("BacklinksPanel", () => {
  it.each([
    [null, "Open a doc to see its backlinks."],
    ["a.md", "No docs link here yet. Add a [[wikilink]] from another doc."],
    ["not-listed.md", "No docs link here yet. Add a [[wikilink]] from another doc."],
  ])("with the open document %j says %j", (active, text) => {
    render(<BacklinksPanel docs={[a, b]} activeRelpath={active} onOpenDoc={vi.fn()} />);
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("lists the linking documents with their snippet", () => {
    const onOpenDoc = vi.fn();
    render(<BacklinksPanel docs={[a, b]} activeRelpath="b.md" onOpenDoc={onOpenDoc} />);
    expect(screen.getByText("See [[b]].")).toBeTruthy();
    fireEvent.click(screen.getByText("Alpha"));
    expect(onOpenDoc).toHaveBeenCalledWith(a);
  });
});
