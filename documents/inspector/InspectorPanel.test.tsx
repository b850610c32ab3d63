// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Feature, Release, Task } from "../../planning";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { useActiveProductStore, useToastStore, useWorkspaceStore } from "../../ui/stores";
import type { HistoryItem } from "../history/records";
import { buildDoc } from "../model/doc";
import { createDocsStore } from "../service/docsStore";
import { TaskBoardPanel } from "../../planning/inspector/TaskBoardPanel";
import { InspectorPanel } from "./InspectorPanel";
import { useFeaturesStore, useReleasesStore, useTasksStore } from "../../planning";

const put = (items: readonly object[]) => items as never[];
const release: Release = { id: "r", productId: "p", version: "1.2.0", name: "Beta", status: "in-progress", items: [], createdAt: 0, order: 1 };
const feature = (id: string, stage: Feature["stage"] = "planned"): Feature => ({
  id,
  productId: "p",
  title: `Feature ${id}`,
  stage,
  priority: "med",
  releaseId: "r",
  createdAt: 0,
  order: 0,
});
const task = (id: string, status: Task["status"]): Task => ({
  id,
  productId: "p",
  featureId: "busy",
  title: `Task ${id}`,
  status,
  priority: "high",
  todos: [],
  createdAt: 0,
  order: 1,
});
const stored = () => useTasksStore.getState().items;

function setup(saveAll = vi.fn(async (_ws: string, _items: readonly unknown[]) => undefined)) {
  const store = createDocsStore();
  const a = buildDoc({ path: "/w/a.md", relpath: "a.md", raw: "# A\n" });
  const b = buildDoc({ path: "/w/b.md", relpath: "b.md", raw: "See [[a]]\n" });
  store.setState({ docs: [a, b], activeRelpath: "a.md", buffer: { text: a.raw, savedText: a.raw } });
  const snap: HistoryItem = { id: "snap:1", kind: "snapshot", timestamp: Date.now(), summary: "Saved", meta: "+1", content: "x" };
  const listHistory = vi.fn(async () => [snap]);
  const services = { tasks: { saveAll }, docs: { listHistory } } as unknown as Services;
  const opens = { onOpenTask: vi.fn(), onOpenRelease: vi.fn(), onOpenFeature: vi.fn(), onOpenDoc: vi.fn() };
  // The board as planning contributes it, drawn without its lazy piece.
  const board = { id: "board", icon: "columns", label: "Board", render: () => <TaskBoardPanel {...opens} /> };
  const view = render(
    <ServicesProvider services={services}>
      <InspectorPanel docs={[a, b]} panels={[board]} onOpenDoc={opens.onOpenDoc} onShowDiff={vi.fn()} onSnapshotNow={vi.fn()} store={store} />
    </ServicesProvider>,
  );
  return { opens, saveAll, listHistory, view };
}

beforeEach(() => {
  useWorkspaceStore.setState({ workspace: { path: "/w", name: "w" } });
  useActiveProductStore.setState({ byWorkspace: { "/w": "p" } });
  useReleasesStore.getState().setItems(put([release]));
  useFeaturesStore.getState().setItems(put([feature("busy", "in-progress"), feature("empty")]));
  useTasksStore.getState().setItems(put([task("t1", "review"), task("t2", "done")]));
  useToastStore.setState({ toast: null });
});
afterEach(cleanup);

describe("InspectorPanel", () => {
  it("starts on Board and switches to the open document's links and history", async () => {
    const { opens, listHistory } = setup();
    expect(screen.getByRole("button", { name: /Board/ }).getAttribute("aria-current")).toBe("page");
    expect(screen.getByText("Task board")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: /Links/ }));
    fireEvent.click(document.querySelector(".backlink-row")!);
    expect(opens.onOpenDoc.mock.calls[0][0].relpath).toBe("b.md");

    fireEvent.click(screen.getByRole("button", { name: /History/ }));
    await waitFor(() => expect(listHistory).toHaveBeenCalledWith("/w", "a.md"));
    expect(document.querySelector(".insp-scroll")).toBeTruthy();
  });
});

describe("TaskBoardPanel", () => {
  it("shows the release head, groups with counts and stage pills, and opens what is clicked", () => {
    const { opens } = setup();
    expect(screen.getByText("v1.2.0 · Beta")).toBeTruthy();
    expect(screen.getByText("1 / 2 done")).toBeTruthy();
    expect([...document.querySelectorAll(".tb-feat-counts")].map((n) => n.textContent)).toEqual(["1/2", "0/0"]);
    expect(document.querySelector(".tb-stage")!.getAttribute("data-stage")).toBe("in-progress");

    fireEvent.click(screen.getByText("v1.2.0 · Beta"));
    fireEvent.click(screen.getByText("Feature busy"));
    fireEvent.click(screen.getByText("Task t1"));
    fireEvent.keyDown(screen.getByText("Task t2").closest(".tb-task")!, { key: "Enter" });
    expect([opens.onOpenRelease.mock.calls, opens.onOpenFeature.mock.calls, opens.onOpenTask.mock.calls]).toEqual([[["r"]], [["busy"]], [["t1"], ["t2"]]]);
  });

  it.each([
    ["review", "Mark done", "done"],
    ["done", "Mark not done", "todo"],
  ] as const)("ticking a %s task makes it %s without opening it", async (status, label, next) => {
    useTasksStore.getState().setItems(put([task("t1", status)]));
    const { opens, saveAll } = setup();
    fireEvent.click(screen.getByLabelText(label));
    expect(stored()[0].status).toBe(next);
    await waitFor(() => expect(saveAll).toHaveBeenCalledWith("/w", stored()));
    expect(opens.onOpenTask).not.toHaveBeenCalled();
  });

  it("adds a task to an empty feature, after which its add row is gone; a failed write keeps it and says why", async () => {
    const saveAll = vi.fn(async () => {
      throw new Error("disk full");
    });
    setup(saveAll);
    fireEvent.click(screen.getByText("Add task"));
    const input = screen.getByPlaceholderText("Task title…");
    fireEvent.keyDown(input, { key: "Enter" });
    expect(stored()).toHaveLength(2);
    fireEvent.change(input, { target: { value: " Draft the copy " } });
    fireEvent.keyDown(input, { key: "Enter" });
    const added = stored()[2];
    expect(added).toMatchObject({ productId: "p", featureId: "empty", title: "Draft the copy", status: "todo", priority: "med", order: 2 });
    expect(screen.queryByText("Add task")).toBeNull();
    await waitFor(() => expect(useToastStore.getState().toast?.message).toBe("disk full"));
    expect(stored()).toContain(added);
  });

  it("closes the add row on Escape and tells when there is nothing to track", () => {
    const { view } = setup();
    fireEvent.click(screen.getByText("Add task"));
    fireEvent.keyDown(screen.getByPlaceholderText("Task title…"), { key: "Escape" });
    expect(screen.getByText("Add task")).toBeTruthy();

    act(() => useReleasesStore.getState().setItems(put([{ ...release, status: "published" }])));
    expect(view.container.textContent).toContain("No active release to track.");
    act(() => useReleasesStore.getState().setItems(put([release])));
    act(() => useFeaturesStore.getState().setItems([]));
    act(() => useTasksStore.getState().setItems([]));
    expect(screen.getByText("No features or tasks in this release yet.")).toBeTruthy();
  });
});
