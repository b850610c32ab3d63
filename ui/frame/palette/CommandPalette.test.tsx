// @vitest-environment jsdom
import { act, cleanup, fireEvent, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommandPalette } from "./CommandPalette";
import type { PaletteDoc, SearchHitLike } from "./paletteRows";

const doc = (relpath: string, title: string): PaletteDoc => ({ relpath, name: relpath.slice(relpath.lastIndexOf("/") + 1), title, type: "notes" });
const DOCS = [doc("notes/apple.md", "Apple"), doc("notes/banana.md", "Banana"), doc("notes/cherry.md", "Cherry")];

// A search whose answers the test releases, one query at a time.
function heldSearch() {
  const asked: { query: string; answer(hits: SearchHitLike[]): void }[] = [];
  const search = (query: string) => new Promise<readonly SearchHitLike[]>((resolve) => asked.push({ query, answer: resolve }));
  return { asked, search };
}

function open(search: (query: string, signal: AbortSignal, limit: number) => Promise<readonly SearchHitLike[]>) {
  const onOpenDoc = vi.fn();
  render(<CommandPalette docs={DOCS} commands={[]} search={search} onOpenDoc={onOpenDoc} onClose={() => {}} />);
  const input = document.querySelector<HTMLInputElement>(".pal-input input")!;
  const type = (value: string) => fireEvent.change(input, { target: { value } });
  const rowNames = () => [...document.querySelectorAll(".pal-item .pal-hint, .pal-item .pal-name strong")].map((n) => n.textContent);
  return { input, type, rowNames, onOpenDoc };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the palette's rows for a key that asks the search", () => {
  it("are drawn with the key's answer, or after a short hold with the hits before them", async () => {
    const { asked, search } = heldSearch();
    const { type, rowNames } = open(search);
    const list = () => document.querySelector(".pal-list")!;

    type("ban");
    expect(asked.map((a) => a.query)).toEqual(["ban"]);
    // Held: the rows of the empty field stay until the answer.
    expect(rowNames()).toEqual(["notes/apple.md", "notes/banana.md", "notes/cherry.md"]);
    await act(async () => asked[0].answer([{ doc: DOCS[2], snippet: "a banana split" }]));
    expect(rowNames()).toEqual(["notes/banana.md", "cherry.md"]);
    expect(list().getAttribute("data-answered")).toBe("ban");

    // An answer slower than the hold: the file rows come first, with the last hits.
    type("apple");
    act(() => void vi.advanceTimersByTime(100));
    expect(rowNames()).toEqual(["notes/apple.md", "cherry.md"]);
    expect(list().getAttribute("data-answered")).toBe("ban");
    await act(async () => asked[1].answer([]));
    expect(rowNames()).toEqual(["notes/apple.md"]);
    expect(list().getAttribute("data-answered")).toBe("apple");
  });

  it("Enter and the arrows act on the rows of the query in the field, drawn or not", () => {
    const { asked, search } = heldSearch();
    const { input, type, onOpenDoc } = open(search);
    type("cherry");
    expect(asked).toHaveLength(1);
    fireEvent.keyDown(input, { key: "ArrowDown" });
    fireEvent.keyDown(input, { key: "Enter" });
    // One row matches "cherry": the arrow cannot move past it.
    expect(onOpenDoc).toHaveBeenCalledWith(DOCS[2]);
  });
});

describe("the palette's command rows", () => {
  it("stay in place while a query leaves them out, and the keys reach only the rows shown", () => {
    const runs: string[] = [];
    const command = (id: string, title: string) => ({ id, title, run: () => void runs.push(id) });
    const commands = [command("settings", "Open settings"), command("graph", "Show graph"), command("dups", "Find duplicates")];
    render(<CommandPalette docs={[]} commands={commands} search={async () => []} onOpenDoc={() => {}} onClose={() => {}} />);
    const input = document.querySelector<HTMLInputElement>(".pal-input input")!;
    const shown = () => [...document.querySelectorAll(".pal-item:not([hidden]) .pal-name")].map((n) => n.textContent);
    const first = document.querySelectorAll(".pal-item")[1];

    // One letter asks no search: the rows follow the key at once.
    fireEvent.change(input, { target: { value: "u" } });
    expect(shown()).toEqual(["Find duplicates"]);
    expect(document.querySelectorAll(".pal-item")[1]).toBe(first);
    fireEvent.keyDown(input, { key: "ArrowDown" });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(runs).toEqual(["dups"]);

    fireEvent.change(input, { target: { value: "z" } });
    expect(shown()).toEqual([]);
    expect(document.querySelector(".empty-hint")?.textContent).toBe("No matches");
    fireEvent.change(input, { target: { value: "" } });
    expect(shown()).toEqual(["Open settings", "Show graph", "Find duplicates"]);
    expect(document.querySelectorAll(".pal-item")[1]).toBe(first);
  });
});
