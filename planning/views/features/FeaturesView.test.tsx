// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { usePendingCreateStore, useToastStore } from "../../../ui/stores";
import { feature, release, task } from "../../testing";
import type { Feature, Task } from "../../model/records";
import { useFocusStore } from "./focus";
import { FeaturesView } from "./FeaturesView";
import { lastSaved, listServices, mountWith, seed, stored, stubHitTest } from "./testing";
import { useFeatureListViewStore, useFeatureShowCompletedStore } from "./viewPrefs";

const r1 = release({ id: "r1", version: "1.0", name: "Apple" });

function mount(over: { saveFails?: boolean } = {}) {
  const { services, saves } = listServices();
  if (over.saveFails) saves.features.mockImplementation(async () => Promise.reject(new Error("disk full")));
  mountWith(services, <FeaturesView onOpenFeature={(id) => opened.push(id)} onOpenTask={(id) => opened.push("task:" + id)} />);
  return saves;
}
let opened: string[] = [];

beforeEach(() => {
  opened = [];
  useFeatureListViewStore.setState({ mode: "short" });
  useFeatureShowCompletedStore.setState({ on: true });
});
afterEach(cleanup);

const click = (name: string | RegExp, root: HTMLElement = document.body) =>
  act(async () => void fireEvent.click(within(root).getAllByRole("button", { name })[0]));

describe("FeaturesView", () => {
  it("quick add joins the focus release and numbers after the product's features", async () => {
    seed({ releases: [r1], features: [feature({ id: "a", order: 4 }), feature({ id: "x", productId: "q", order: 9 })] });
    useFocusStore().getState().setRelease("p", "r1");
    const saves = mount();
    const input = screen.getByPlaceholderText("Add a feature…");
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "  Sync  " } });
    await act(async () => void fireEvent.keyDown(input, { key: "Enter" }));
    const added = lastSaved<Feature>(saves.features).at(-1)!;
    expect(Object.keys(added)).toEqual(["id", "productId", "releaseId", "title", "stage", "priority", "createdAt", "order"]);
    expect(added).toMatchObject({ productId: "p", releaseId: "r1", title: "Sync", stage: "idea", priority: "med", order: 5 });
    expect((input as HTMLInputElement).value).toBe("");
  });

  it("the Add feature button opens the dialog when the text is blank, and so does a pending request", async () => {
    seed();
    mount();
    await click("Add feature");
    expect(screen.getByRole("dialog", { name: "New feature" })).toBeTruthy();
    await click("Cancel");
    expect(screen.queryByRole("dialog")).toBeNull();
    await act(async () => usePendingCreateStore.getState().request("feature"));
    expect(screen.getByRole("dialog", { name: "New feature" })).toBeTruthy();
    expect(usePendingCreateStore.getState().pending).toBeNull();
  });

  it("table rows: release text, missing release warning, hidden shipped, delete without asking", async () => {
    seed({
      releases: [r1],
      features: [
        feature({ id: "ship", title: "Shipped one", stage: "shipped", releaseId: "r1" }),
        feature({ id: "lost", title: "Lost", releaseId: "gone" }),
      ],
      tasks: [task({ id: "t", featureId: "lost", status: "done" })],
    });
    const saves = mount();
    const row = screen.getByText("Lost").closest(".feature-row") as HTMLElement;
    expect(within(row).getByText(/No release/)).toBeTruthy();
    expect((within(row).getByRole("button", { name: "Focus this feature" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("v1.0 · Apple")).toBeTruthy();
    await click("Completed");
    expect(screen.queryByText("Shipped one")).toBeNull();
    await click("Delete feature", row);
    expect(lastSaved<Feature>(saves.features).map((f) => f.id)).toEqual(["ship"]);
    expect(stored.tasks()[0].featureId).toBe("lost");
  });

  it("the tree ticks, re-prioritises, adds and removes a feature's tasks", async () => {
    useFeatureListViewStore.setState({ mode: "full" });
    seed({ features: [feature({ id: "f", title: "F" })], tasks: [task({ id: "t1", featureId: "f", status: "review", priority: "high", order: 3 })] });
    const saves = mount();
    await click("Mark done");
    expect(lastSaved<Task>(saves.tasks)[0].status).toBe("done");
    await click("High priority");
    expect(stored.tasks()[0].priority).toBe("low");
    const add = screen.getByPlaceholderText("Add a task…");
    fireEvent.change(add, { target: { value: "Next" } });
    await act(async () => void fireEvent.keyDown(add, { key: "Enter" }));
    expect(stored.tasks()[1]).toMatchObject({ featureId: "f", title: "Next", order: 4 });
    expect(stored.tasks()[1]).not.toHaveProperty("releaseId");
    await act(async () => void fireEvent.click(screen.getByText("t1")));
    expect(opened).toEqual(["task:t1"]);
    await click("Remove task");
    expect(stored.tasks().map((t) => t.id)).toEqual([stored.tasks()[0].id]);
  });

  it("starring pins the release and the feature; a failed save reports and keeps the change", async () => {
    seed({ releases: [r1], features: [feature({ id: "f", releaseId: "r1" })] });
    mount({ saveFails: true });
    await click("Focus this feature");
    expect(useFocusStore().getState().byProduct.p).toMatchObject({ releaseId: "r1", featureId: "f", featureAuto: false });
    expect(screen.getByRole("button", { name: "Focused feature — click to clear" }).getAttribute("aria-pressed")).toBe("true");
    await click("Delete feature");
    expect(useToastStore.getState().toast?.message).toBe("disk full");
    expect(stored.features()).toEqual([]);
  });
});

describe("feature stage board", () => {
  const board = () => {
    seed({
      features: [
        feature({ id: "a", title: "A", stage: "idea", order: 5 }),
        feature({ id: "b", title: "B", stage: "planned", order: 1 }),
        feature({ id: "c", title: "C", stage: "planned", order: 2 }),
        feature({ id: "s", title: "S", stage: "shipped", order: 0 }),
        feature({ id: "o", productId: "q", stage: "idea", order: 7 }),
      ],
    });
    const saves = mount();
    fireEvent.click(screen.getByRole("button", { name: /Board/ }));
    return saves;
  };
  const cardOf = (title: string) => document.querySelector(`[data-card-id="${title}"]`) as HTMLElement;
  const column = (stage: string) => document.querySelector(`[data-stage="${stage}"]`) as HTMLElement;

  it("drops before the card under the pointer and renumbers the product's features", async () => {
    const saves = board();
    const restore = stubHitTest((x) => (x > 100 ? cardOf("c") : cardOf("a")));
    fireEvent.pointerDown(within(cardOf("a")).getByRole("button", { name: "Delete feature" }).parentElement!, { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(window, { clientX: 3, clientY: 3 });
    expect(document.body.classList.contains("board-dragging")).toBe(false);
    fireEvent.pointerMove(window, { clientX: 150, clientY: 0 });
    expect(document.body.classList.contains("board-dragging")).toBe(true);
    expect(column("planned").hasAttribute("data-drop-over")).toBe(true);
    expect(document.querySelector(".feature-drag-ghost")?.textContent).toBe("A");
    await act(async () => void fireEvent.pointerUp(window, { clientX: 150, clientY: 0 }));
    restore();
    const saved = lastSaved<Feature>(saves.features);
    expect(saved.map((f) => [f.id, f.stage, f.order])).toEqual([
      ["a", "planned", 1],
      ["b", "planned", 0],
      ["c", "planned", 2],
      ["s", "shipped", 3],
      ["o", "idea", 7],
    ]);
    expect(document.body.classList.contains("board-dragging")).toBe(false);
  });

  it.each([
    ["a short press", 4, () => cardOf("b")],
    ["a release outside every column", 50, () => document.body],
  ])("%s changes and saves nothing", async (_name, distance, target) => {
    const saves = board();
    const restore = stubHitTest(() => target());
    fireEvent.pointerDown(cardOf("a"), { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(window, { clientX: distance, clientY: 0 });
    await act(async () => void fireEvent.pointerUp(window, { clientX: distance, clientY: 0 }));
    restore();
    expect(saves.features).not.toHaveBeenCalled();
  });

  it("a cancelled pointer ends the drag without a change", async () => {
    const saves = board();
    fireEvent.pointerDown(cardOf("a"), { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(window, { clientX: 40, clientY: 0 });
    await act(async () => void fireEvent(window, new Event("pointercancel")));
    expect(document.body.classList.contains("board-dragging")).toBe(false);
    expect(document.querySelector(".feature-drag-ghost")).toBeNull();
    await act(async () => void fireEvent.pointerUp(window, { clientX: 40, clientY: 0 }));
    expect(saves.features).not.toHaveBeenCalled();
  });

  it("a press on the title input never starts a drag; hidden shipped keeps an empty column", async () => {
    const saves = board();
    fireEvent.pointerDown(within(cardOf("a")).getByRole("textbox"), { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(window, { clientX: 40, clientY: 0 });
    expect(document.body.classList.contains("board-dragging")).toBe(false);
    await act(async () => useFeatureShowCompletedStore.getState().setOn(false));
    expect(within(column("shipped")).getByText("—")).toBeTruthy();
    expect(saves.features).not.toHaveBeenCalled();
  });

  it("renames on blur only with a changed, non-blank title", async () => {
    const saves = board();
    const input = within(cardOf("a")).getByRole("textbox") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "   " } });
    fireEvent.blur(input);
    expect(input.value).toBe("A");
    expect(saves.features).not.toHaveBeenCalled();
    fireEvent.change(input, { target: { value: " Alpha " } });
    await act(async () => void fireEvent.blur(input));
    expect(stored.features()[0].title).toBe("Alpha");
  });
});
