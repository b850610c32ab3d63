// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { buildDoc } from "../model/doc";
import { createDocsStore } from "../service/docsStore";
import { createTrashStore } from "../service/trashStore";
import { BasketModal, basketAge } from "./BasketModal";
import { CommitDialog } from "./CommitDialog";
import { CompareVersionDialog } from "./CompareVersionDialog";
import { HistoryPanel } from "./HistoryPanel";
import type { HistoryItem } from "./records";

afterEach(cleanup);

const snap = (id: string, ts = 1000): HistoryItem => ({ id, kind: "snapshot", timestamp: ts, summary: `sum ${id}`, meta: "meta", content: "old" });
const commit = (id: string): HistoryItem => ({ id, kind: "commit", timestamp: 900, summary: `msg ${id}`, meta: "ann", hash: "abc" });

describe("CommitDialog", () => {
  const changes = ["a.md", "b.md", "c.md"].map((relpath) => ({ relpath, staged: false, code: "M", additions: 2, deletions: 1 }));
  const message = () => screen.getByLabelText("Commit message");
  const commitButton = () => screen.getByRole("button", { name: /Commit$/ }) as HTMLButtonElement;

  it("commits the selection in the order it was made, with the message trimmed", () => {
    const onCommit = vi.fn();
    render(<CommitDialog branch="main" changes={changes} onClose={vi.fn()} onCommit={onCommit} />);
    expect(screen.getByText("on main · 3 changed files")).toBeTruthy();
    fireEvent.click(screen.getByText("a.md"));
    expect(screen.getByText("2 of 3 selected")).toBeTruthy();
    fireEvent.click(screen.getByText("a.md"));
    fireEvent.change(message(), { target: { value: "  Fix the intro \n" } });
    fireEvent.click(commitButton());
    expect(onCommit).toHaveBeenCalledWith(["b.md", "c.md", "a.md"], "Fix the intro");
  });

  it("stays disabled for a blank message or an empty selection", () => {
    render(<CommitDialog branch={null} changes={changes.slice(0, 1)} onClose={vi.fn()} onCommit={vi.fn()} />);
    expect(screen.getByText("on HEAD · 1 changed file")).toBeTruthy();
    fireEvent.change(message(), { target: { value: "   " } });
    expect(commitButton().disabled).toBe(true);
    fireEvent.change(message(), { target: { value: "ok" } });
    expect(commitButton().disabled).toBe(false);
    fireEvent.click(screen.getByText("a.md"));
    expect(commitButton().disabled).toBe(true);
  });

  it("during a merge names the conflicted files and never stages them", () => {
    const onCommit = vi.fn();
    const merging = [{ ...changes[0], code: "UU" }, changes[1], { ...changes[2], code: "AA" }];
    render(<CommitDialog branch="detached at 1a2b3c4" changes={merging} onClose={vi.fn()} onCommit={onCommit} />);
    expect(screen.getByText("detached at 1a2b3c4 · 3 changed files")).toBeTruthy();
    expect(screen.getByRole("alert").textContent).toContain("A merge is in progress. These files still have conflicts and are left out: a.md, c.md.");
    expect(screen.getByText("1 of 3 selected")).toBeTruthy();
    fireEvent.click(screen.getByText("a.md"));
    expect(screen.getByText("1 of 3 selected")).toBeTruthy();
    fireEvent.change(message(), { target: { value: "Take theirs" } });
    fireEvent.click(commitButton());
    expect(onCommit).toHaveBeenCalledWith(["b.md"], "Take theirs");
  });

  it("leaves out a file that becomes conflicted while the dialog is open", () => {
    const onCommit = vi.fn();
    const { rerender } = render(<CommitDialog branch="main" changes={changes} onClose={vi.fn()} onCommit={onCommit} />);
    expect(screen.getByText("3 of 3 selected")).toBeTruthy();
    rerender(<CommitDialog branch="main" changes={[{ ...changes[0], code: "UU" }, changes[1], changes[2]]} onClose={vi.fn()} onCommit={onCommit} />);
    expect(screen.getByText("2 of 3 selected")).toBeTruthy();
    expect(screen.getByText("a.md").closest('[role="checkbox"]')?.getAttribute("aria-checked")).toBe("false");
    fireEvent.change(message(), { target: { value: "m" } });
    fireEvent.click(commitButton());
    expect(onCommit).toHaveBeenCalledWith(["b.md", "c.md"], "m");
  });

  it("says so when the tree is clean", () => {
    render(<CommitDialog branch="main" changes={[]} onClose={vi.fn()} onCommit={vi.fn()} />);
    expect(screen.getByText("Working tree clean — nothing to commit.")).toBeTruthy();
  });
});

describe("CompareVersionDialog", () => {
  it("marks words only in the newer text as added and only in the older one as removed", () => {
    const { container } = render(
      <CompareVersionDialog item={snap("1")} oldText="the quick fox" newText="the slow fox" onClose={vi.fn()} onRestore={vi.fn()} />,
    );
    const parts = (kind: string) => [...container.querySelectorAll(`[data-part="${kind}"]`)].map((e) => e.textContent);
    expect(parts("added")).toEqual(["slow"]);
    expect(parts("removed")).toEqual(["quick"]);
  });

  it("says an equal version is identical and still restores it", () => {
    const onRestore = vi.fn();
    render(<CompareVersionDialog item={commit("c")} oldText="same" newText="same" onClose={vi.fn()} onRestore={onRestore} />);
    expect(screen.getByText("This version is identical to the current file.")).toBeTruthy();
    fireEvent.click(screen.getByText(/Restore this version/));
    expect(onRestore).toHaveBeenCalledWith("same");
  });
});

describe("BasketModal", () => {
  it.each([
    [59_000, "just now"],
    [60_000, "1m ago"],
    [89 * 60_000, "1h ago"],
    [23.4 * 3600_000, "23h ago"],
    [36 * 3600_000, "2d ago"],
  ])("gives an age of %d ms as %s", (ms, text) => expect(basketAge(0, ms)).toBe(text));

  it("lists entries by name and folder, and cannot empty an empty basket", () => {
    const store = createTrashStore();
    const onEmpty = vi.fn();
    const view = render(<BasketModal store={store} now={() => 120_000} onRestore={vi.fn()} onDeleteForever={vi.fn()} onEmpty={onEmpty} onClose={vi.fn()} />);
    const empty = screen.getByText("Empty basket") as HTMLButtonElement;
    expect(empty.disabled).toBe(true);
    expect(screen.getByText("0 items")).toBeTruthy();
    act(() => store.getState().setEntries([{ id: "t1", relpath: "notes/Plan.md", name: "Plan.md", deletedAt: 0 }, { id: "t2", relpath: "Top.md", name: "Top.md", deletedAt: 60_000 }]));
    expect(screen.getByText("Plan")).toBeTruthy();
    expect(screen.getByText("notes/ · deleted 2m ago")).toBeTruthy();
    expect(screen.getByText("Root · deleted 1m ago")).toBeTruthy();
    expect(empty.disabled).toBe(false);
    view.unmount();
  });
});

describe("HistoryPanel", () => {
  it("asks for a document, then lists and filters its timeline", async () => {
    const store = createDocsStore();
    const listHistory = vi.fn(async () => [snap("s1"), commit("c1")]);
    const onShowDiff = vi.fn();
    render(<HistoryPanel store={store} workspacePath="/ws" listHistory={listHistory} onShowDiff={onShowDiff} onSnapshotNow={vi.fn()} />);
    expect(screen.getByText("Open a doc to see its history.")).toBeTruthy();
    act(() => store.getState().openDoc(buildDoc({ path: "/ws/a.md", relpath: "a.md", raw: "x" })));
    await waitFor(() => expect(screen.getByText("sum s1")).toBeTruthy());
    expect(listHistory).toHaveBeenCalledWith("/ws", "a.md");
    expect(screen.queryByText("Sync")).toBeNull();
    fireEvent.click(screen.getByText("Commits"));
    expect(screen.queryByText("sum s1")).toBeNull();
    fireEvent.click(screen.getByText("msg c1"));
    expect(onShowDiff).toHaveBeenCalledWith(commit("c1"));
    listHistory.mockResolvedValueOnce([snap("s2")]);
    act(() => store.getState().markSaved(buildDoc({ path: "/ws/a.md", relpath: "a.md", raw: "y" })));
    await waitFor(() => expect(screen.getByText("No commits yet. Save to create the first snapshot.")).toBeTruthy());
  });
});
