// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { Product, Release } from "../../planning";
import { buildDoc, type Doc } from "../model/doc";
import { DocLibrarySidebar, ghostText, MOVE_PROGRESS_MS, moveFeed, withoutGone, type DocLibrarySidebarProps, type MoveCount } from "./DocLibrarySidebar";
import { buildFolderTree, flattenFolderSections, groupDocsByType, libraryLists } from "./grouping";
import { docOriginLabel, type DocOrigin } from "./origin";

afterEach(cleanup);

const doc = (relpath: string, front = "") => buildDoc({ path: "/ws/" + relpath, relpath, raw: front ? `---\n${front}\n---\nbody\n` : "body\n" });
const product = (over: Partial<Product> = {}): Product => ({ id: "p", name: "App", slug: "app", color: "", order: 0, status: "active", createdAt: 0, docRoot: "", ...over }) as Product;
const release = (over: Partial<Release>): Release => ({ id: "r1", productId: "p", version: "1.0", status: "planned", ...over }) as Release;

describe("grouping", () => {
  it("lists folder sections by path, empty folders too, but not a folder holding only folders", () => {
    const docs = [doc("docs/a.md"), doc("docs/api/b.md"), doc("specs/current/c.md")];
    const sections = flattenFolderSections(buildFolderTree(docs, ["docs", "docs/api", "docs/old", "specs", "specs/current"]));
    expect(sections.map((s) => [s.path, s.files.length])).toEqual([
      ["docs", 1],
      ["docs/api", 1],
      ["docs/old", 0],
      ["specs/current", 1],
    ]);
  });

  it("keeps equal names in list order within a type group", () => {
    const docs = [doc("z/README.md"), doc("a/README.md")];
    expect(groupDocsByType(docs).flatMap((g) => g.docs.map((d) => d.relpath))).toEqual(["z/README.md", "a/README.md"]);
  });

  it.each([
    ["all", ["a.md", "b.md", "c.md"]],
    ["unassigned", ["c.md"]],
    ["r1", ["a.md", "b.md"]],
    ["gone", ["a.md", "b.md", "c.md"]],
  ])("narrows to the scope %s", (scope, shown) => {
    const docs = [doc("a.md", "release:  v1.0 "), doc("b.md"), doc("c.md")];
    const lists = libraryLists(docs, [], [product()], product(), [release({ version: "V1.0", docs: ["b.md"] } as Partial<Release>)], scope);
    expect(lists.visible.map((d) => d.relpath)).toEqual(shown);
  });

  it.each([
    [{ kind: "local", dir: "" } as const, "Local"],
    [{ kind: "connected", productId: "p", dir: "", folderName: "site", role: "project" } as const, "Project · site"],
    [{ kind: "connected", productId: "p", dir: "" } as unknown as DocOrigin, "Docs"],
  ])("labels the origin %j as %s", (origin, label) => expect(docOriginLabel(origin)).toBe(label));

  it.each([
    ["a.md", 0, null, "a.md"],
    ["a.md", 3, null, "3 documents"],
    ["a.md", 0, "", "Move to Root"],
    ["a.md", 2, "my   notes", "Move 2 documents to my notes"],
  ])("labels a drag of %s (%d selected) over %j", (name, n, over, text) => expect(ghostText(name, n, over)).toBe(text));
});

describe("DocLibrarySidebar", () => {
  const base = (over: Partial<DocLibrarySidebarProps> = {}): DocLibrarySidebarProps => ({
    workspaceName: "ws",
    docs: [doc("a.md", "status: review"), doc("notes/b.md", "status: active\npinned: true")],
    folders: ["notes"],
    activeRelpath: null,
    products: [],
    activeProductId: null,
    releases: [],
    scope: "all",
    onScopeChange: vi.fn(),
    grouping: "type",
    onGroupingChange: vi.fn(),
    onOpenDoc: vi.fn(),
    onRenameDoc: vi.fn(),
    onDuplicateDoc: vi.fn(),
    onTogglePin: vi.fn(),
    onDeleteDoc: vi.fn(),
    onOpenSettings: vi.fn(),
    onNewFile: vi.fn(),
    onManageTemplates: vi.fn(),
    onMoveDoc: vi.fn(),
    onBulkMove: vi.fn(),
    onBulkDelete: vi.fn(),
    onCreateFolder: vi.fn(),
    onDeleteFolder: vi.fn(),
    trashCount: 0,
    onOpenBasket: vi.fn(),
    ...over,
  });
  const rowOf = (relpath: string, container: HTMLElement) => container.querySelector(`.file-row[data-relpath="${relpath}"]`)!;

  it("opens a pressed row on release and never drags in type grouping", () => {
    const props = base();
    const { container } = render(<DocLibrarySidebar {...props} />);
    fireEvent.pointerDown(rowOf("a.md", container), { button: 0, clientX: 10, clientY: 10 });
    fireEvent.pointerMove(window, { clientX: 60, clientY: 60 });
    expect(container.querySelector(".lib-ghost")).toBeNull();
    fireEvent.pointerUp(window, { clientX: 60, clientY: 60 });
    expect(props.onOpenDoc).toHaveBeenCalledWith(props.docs[0]);
    expect(props.onMoveDoc).not.toHaveBeenCalled();
  });

  it("shows status dots only for review and draft, and the basket badge capped at 99+", () => {
    const { container } = render(<DocLibrarySidebar {...base({ trashCount: 120 })} />);
    expect(container.querySelectorAll(".badge-dot")).toHaveLength(1);
    expect(screen.getByTitle("In review")).toBeTruthy();
    expect(screen.getByTitle("Basket (120)").textContent).toBe("99+");
    // The pinned document is listed in both sections.
    expect(container.querySelectorAll('.file-row[data-relpath="notes/b.md"]')).toHaveLength(2);
  });

  it("selects with Ctrl, selects all the product's documents, and acts on the shown ones", () => {
    const props = base({ grouping: "folder" });
    const { container } = render(<DocLibrarySidebar {...props} />);
    fireEvent.pointerDown(rowOf("a.md", container), { button: 0, ctrlKey: true });
    fireEvent.pointerUp(window);
    expect(screen.getByText("1 selected")).toBeTruthy();
    fireEvent.click(screen.getByText("Select all"));
    expect(screen.getByText("2 selected")).toBeTruthy();
    expect((screen.getByText("Select all") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByTitle("Delete selected"));
    expect((props.onBulkDelete as ReturnType<typeof vi.fn>).mock.calls[0][0].map((d: Doc) => d.relpath).sort()).toEqual(["a.md", "notes/b.md"]);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByText("2 selected")).toBeNull();
  });

  it("keeps the bulk bar with its progress while a move runs, though the moved documents leave the list", async () => {
    let progress!: (done: number, total: number) => void;
    let finish!: () => void;
    const onBulkMove = vi.fn((_docs: Doc[], _folder: string, p?: (done: number, total: number) => void) => {
      progress = p!;
      return new Promise<void>((resolve) => (finish = resolve));
    });
    // Each row asks for its origin when it is drawn.
    const originOf = vi.fn((relpath: string): DocOrigin => ({ kind: "local", dir: relpath }));
    const props = base({ grouping: "folder", onBulkMove, originOf });
    const { container, rerender } = render(<DocLibrarySidebar {...props} />);
    fireEvent.pointerDown(rowOf("a.md", container), { button: 0, ctrlKey: true });
    fireEvent.pointerUp(window);
    fireEvent.click(screen.getByText("Select all"));
    fireEvent.click(screen.getByTitle("Move to folder"));
    fireEvent.click(screen.getByRole("menuitem", { name: "notes" }));
    expect(screen.getByRole("status").textContent).toBe("Moving 0 of 2…");
    const drawnRows = originOf.mock.calls.length;
    await act(async () => {
      progress(1, 2);
      await new Promise((r) => requestAnimationFrame(r));
    });
    // The progress redraws its line, not the list.
    expect(screen.getByRole("status").textContent).toBe("Moving 1 of 2…");
    expect(originOf.mock.calls.length).toBe(drawnRows);
    // a.md is at its new relpath now and has left the selection.
    rerender(<DocLibrarySidebar {...props} docs={[doc("notes/a.md"), doc("notes/b.md")]} />);
    expect(screen.getByRole("status").textContent).toBe("Moving 1 of 2…");
    expect((screen.getByTitle("Move to folder") as HTMLButtonElement).disabled).toBe(true);
    await act(async () => finish());
    expect(screen.queryByRole("status")).toBeNull();
    expect(container.querySelector(".lib-bulk")!.textContent).toContain("1 selected");
    expect(onBulkMove).toHaveBeenCalledTimes(1);
  });

  // The selection is pruned while the list renders: a new set when nothing left would render for ever.
  it.each([
    ["nothing ticked", [], ["a.md"], []],
    ["nothing gone", ["b.md", "a.md"], ["a.md", "b.md", "c.md"], ["b.md", "a.md"]],
    ["some gone, in ticking order", ["c.md", "a.md", "b.md"], ["b.md", "c.md"], ["c.md", "b.md"]],
    ["all gone", ["a.md"], ["notes/a.md"], []],
  ])("keeps of a selection what is still listed: %s", (_case, ticked, listed, kept) => {
    const selection = new Set(ticked);
    const next = withoutGone(selection, listed.map((p) => doc(p)));
    expect([...next]).toEqual(kept);
    expect(next === selection).toBe(kept.length === ticked.length);
  });

  it("redraws a move's progress a few times a second, however often it is told, and ends on the last count", () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
    try {
      const feed = moveFeed(300);
      const drawn: MoveCount[] = [];
      feed.listen((c) => drawn.push(c));
      expect(drawn).toEqual([{ done: 0, total: 300 }]);
      // 300 reports over three seconds, one every 10 ms.
      for (let done = 1; done <= 300; done++) {
        feed.report(done, 300);
        vi.advanceTimersByTime(10);
      }
      vi.advanceTimersByTime(MOVE_PROGRESS_MS + 20);
      expect(drawn.length).toBeGreaterThan(10);
      expect(drawn.length).toBeLessThanOrEqual(1 + Math.ceil(3000 / MOVE_PROGRESS_MS) + 1);
      expect(drawn.at(-1)).toEqual({ done: 300, total: 300 });
      expect(drawn.map((c) => c.done)).toEqual([...drawn.map((c) => c.done)].sort((x, y) => x - y));
      // An ended move draws nothing more.
      feed.report(1, 300);
      feed.end();
      vi.advanceTimersByTime(MOVE_PROGRESS_MS * 2);
      expect(drawn.at(-1)).toEqual({ done: 300, total: 300 });
    } finally {
      vi.useRealTimers();
    }
  });

  it("offers the release filter only when the product has releases", () => {
    const p = product();
    const withReleases = render(<DocLibrarySidebar {...base({ products: [p], activeProductId: "p", releases: [release({ name: "First" })] })} />);
    expect(screen.getByRole("option", { name: "1.0 — First" })).toBeTruthy();
    withReleases.unmount();
    render(<DocLibrarySidebar {...base({ products: [p], activeProductId: "p" })} />);
    expect(screen.queryByLabelText("Filter by release")).toBeNull();
  });
});
