// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Task } from "../../model/records";
import { feature, release, task } from "../../testing";
import { ServicesProvider, type Services } from "../../../ui/stores/services";
import {
  useActiveProductStore,
  usePendingCreateStore,
  useWorkspaceStore,
} from "../../../ui/stores";
import { taskListViewStore, taskShowCompletedStore } from "../prefs/viewPrefs";
import { TasksView } from "./TasksView";
import { useFeaturesStore, useReleasesStore, useTasksStore } from "../../stores";

const records = <T,>(list: T[]) => list;
const stored = () => useTasksStore.getState().items;
const byId = (id: string) => stored().find((t) => t.id === id)!;
let saveAll: ReturnType<typeof vi.fn>;
const onOpenTask = vi.fn();

function setTasks(list: Task[]) {
  useTasksStore.getState().setItems(records(list));
}

beforeEach(() => {
  saveAll = vi.fn(async () => undefined);
  onOpenTask.mockClear();
  useWorkspaceStore.setState({ workspace: { path: "/ws", name: "WS" } });
  useActiveProductStore.getState().setActive("/ws", "p");
  useFeaturesStore.getState().setItems(records([feature({ id: "f1", title: "Search", releaseId: "r1" })]));
  useReleasesStore.getState().setItems(records([release({ id: "r1", version: "1.2.0" })]));
  taskListViewStore().setState({ mode: "short" });
  taskShowCompletedStore().setState({ on: true });
  setTasks([]);
});
afterEach(cleanup);

const mount = () =>
  render(
    <ServicesProvider services={{ tasks: { load: vi.fn(), saveAll } } as unknown as Services}>
      <TasksView onOpenTask={onOpenTask} />
    </ServicesProvider>,
  );
const button = (name: string | RegExp) => screen.getByRole("button", { name }) as HTMLButtonElement;

describe("TasksView", () => {
  it("shows the empty product without filter chips", () => {
    mount();
    expect(screen.getByText("No tasks yet. Triage an idea from Ideas into a task, or add one with New task.")).toBeTruthy();
    expect(screen.getByText("No tasks yet. Use New task, or convert a note from the inbox.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "All" })).toBeNull();
  });

  it("counts without bugs, groups unassigned first and keeps counts under a filter that matches nothing", () => {
    setTasks([
      task({ id: "a", title: "Alpha", featureId: "f1", status: "done" }),
      task({ id: "b", title: "Beta", status: "review" }),
      task({ id: "bug", title: "Bug", bugfixId: "bf" }),
    ]);
    mount();
    expect(screen.getByText("1 open · 1 done")).toBeTruthy();
    expect(screen.queryByText("Bug")).toBeNull();
    expect(screen.getByText("Scheduled")).toBeTruthy();
    expect(screen.getByText("v1.2.0")).toBeTruthy();
    fireEvent.click(button("In progress"));
    expect(screen.getByText("No tasks match this filter.")).toBeTruthy();
    expect(screen.getByText("1 open · 1 done")).toBeTruthy();
  });

  it("ticks back to To do, cycles priority and deletes without opening the task", () => {
    setTasks([task({ id: "a", title: "Alpha", releaseId: "r1", status: "review", priority: "high" })]);
    mount();
    fireEvent.click(button("Mark done"));
    expect(byId("a").status).toBe("done");
    fireEvent.click(button("Mark not done"));
    expect(byId("a").status).toBe("todo");
    fireEvent.click(document.querySelector(".priority-dot")!);
    expect(byId("a").priority).toBe("low");
    expect(saveAll).toHaveBeenCalled();
    fireEvent.click(button("Delete task"));
    expect(stored()).toEqual([]);
    expect(onOpenTask).not.toHaveBeenCalled();
  });

  it("creates a task after every order of the product, bugs included, and opens it", async () => {
    setTasks([task({ id: "bug", bugfixId: "bf", order: 7 }), task({ id: "x", productId: "other", order: 20 })]);
    usePendingCreateStore.getState().request("task");
    mount();
    const title = screen.getByPlaceholderText("e.g. Wire the snapshot store");
    expect(button("Add task").disabled).toBe(true);
    fireEvent.change(title, { target: { value: "  Ship it  " } });
    await act(async () => fireEvent.keyDown(title, { key: "Enter" }));
    const made = stored()[2];
    expect(made).toEqual({ id: expect.any(String), productId: "p", title: "Ship it", status: "todo", priority: "med", todos: [], createdAt: expect.any(Number), order: 8 });
    expect(onOpenTask).toHaveBeenCalledWith(made.id);
    expect(usePendingCreateStore.getState().pending).toBeNull();
  });

  describe("board drag", () => {
    // jsdom does no layout; the test says which element lies under the pointer.
    let under: Element | null = null;
    const at = (element: Element | null) => void (under = element);
    document.elementFromPoint = () => under;
    const press = (card: Element, x = 0, y = 0) => fireEvent.pointerDown(card, { button: 0, clientX: x, clientY: y });
    const move = (x: number, y: number) => fireEvent.pointerMove(window, { clientX: x, clientY: y });
    const up = (x: number, y: number) => fireEvent.pointerUp(window, { clientX: x, clientY: y });

    beforeEach(() => {
      setTasks([
        task({ id: "a", title: "Alpha", status: "todo", order: 0 }),
        task({ id: "b", title: "Beta", status: "todo", order: 1 }),
        task({ id: "d", title: "Done one", status: "done", order: 2 }),
        task({ id: "bug", bugfixId: "bf", order: 9 }),
      ]);
      taskShowCompletedStore().setState({ on: false });
      under = null;
      mount();
      fireEvent.click(button(/Board/));
    });
    const card = (id: string) => document.querySelector(`[data-card-id="${id}"]`)!;
    const column = (status: string) => document.querySelector(`[data-status="${status}"]`)!;

    it("opens on a short press and never opens after a real drag", () => {
      press(card("a"));
      move(3, 3);
      up(3, 3);
      expect(onOpenTask).toHaveBeenCalledWith("a");
      onOpenTask.mockClear();
      at(column("in-progress"));
      press(card("a"));
      move(6, 0);
      expect(document.body.classList.contains("board-dragging")).toBe(true);
      up(6, 0);
      expect(onOpenTask).not.toHaveBeenCalled();
      expect(document.body.classList.contains("board-dragging")).toBe(false);
      expect(byId("a").status).toBe("in-progress");
    });

    it("drops into the hidden Done column, renumbering the base set but not bugs", () => {
      press(card("b"));
      at(column("done"));
      move(10, 10);
      expect(column("done").hasAttribute("data-drop-over")).toBe(true);
      up(10, 10);
      expect(stored().map((t) => [t.id, t.status, t.order])).toEqual([
        ["a", "todo", 0],
        ["b", "done", 2],
        ["d", "done", 1],
        ["bug", "todo", 9],
      ]);
    });

    it("changes nothing when released outside every column", () => {
      press(card("a"));
      at(null);
      move(20, 0);
      up(20, 0);
      expect(saveAll).not.toHaveBeenCalled();
    });
  });
});
