// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { TimelineView } from "./TimelineView";
import type { RunRecord } from "./runRecords";

afterEach(cleanup);

const run = (id: string, fields: Partial<RunRecord> = {}): RunRecord => ({
  id,
  promptId: "p",
  promptTitle: `Title ${id}`,
  target: "api",
  startedAt: 1_000,
  finishedAt: 13_340,
  promptBody: "",
  output: "x",
  relpath: `responses/p/${id}.md`,
  ...fields,
});

describe("TimelineView", () => {
  const EMPTY = "No runs yet. Run a prompt from the board to capture its response here.";
  it.each([
    [false, EMPTY],
    [true, "Loading runs…"],
  ])("without runs (loading %s) says %s", (loading, text) => {
    render(<TimelineView runs={[]} loading={loading} onOpen={() => undefined} />);
    expect(screen.getByText("Every prompt run lands here.")).toBeTruthy();
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByText(loading ? EMPTY : "Loading runs…")).toBeNull();
  });

  it("lists the runs it has even while the rest are being read", () => {
    render(<TimelineView runs={[run("a")]} loading onOpen={() => undefined} />);
    expect(screen.getByText("1 run")).toBeTruthy();
    expect(screen.queryByText("Loading runs…")).toBeNull();
  });

  it("lists records in store order with status, model and duration, and opens a record's document", () => {
    const onOpen = vi.fn();
    render(<TimelineView runs={[run("b", { error: "bad", model: "m-1" }), run("a")]} onOpen={onOpen} now={20_000} />);
    expect(screen.getByText("2 runs")).toBeTruthy();
    const rows = screen.getAllByRole("button");
    expect(rows.map((r) => r.getAttribute("title"))).toEqual(["Open responses/p/b.md", "Open responses/p/a.md"]);
    expect(rows[0].textContent).toContain("m-1");
    expect(rows[0].textContent).toContain("failed");
    expect(rows[0].querySelector(".run-dot.error")).toBeTruthy();
    expect(rows[1].textContent).toContain("ok");
    expect(rows[1].textContent).toContain("12.3s");
    fireEvent.click(rows[1]);
    expect(onOpen).toHaveBeenCalledWith("responses/p/a.md");
  });
});
