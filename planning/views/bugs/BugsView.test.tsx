// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PromptCard } from "../../../ai/prompts/cards";
import { usePendingCreateStore, useToastStore } from "../../../ui/stores";
import { bugfix, release, task } from "../../testing";
import type { Task } from "../../model/records";
import { useFocusStore } from "../features/focus";
import { lastSaved, listServices, mountWith, seed, stored, stubHitTest, type Lists } from "../features/testing";
import { useBugListViewStore, useBugShowFixedStore } from "../features/viewPrefs";
import { BugsView } from "./BugsView";
import { NewBugDialog } from "./NewBugDialog";
import { usePromptCardStore } from "../../../ai";

afterEach(cleanup);
beforeEach(() => {
  useBugListViewStore.setState({ mode: "short" });
  useBugShowFixedStore.setState({ on: true });
  usePromptCardStore.setState({ prompts: [], running: false });
});

const card = (id: string, over: Partial<PromptCard>): PromptCard =>
  ({ id, title: id, kind: "custom", body: "do it", variables: {}, contextPaths: [], target: "claude-cli", stage: "todo", order: 0, createdAt: 0, running: false, ...over }) as PromptCard;
const button = (name: string | RegExp, root: HTMLElement = document.body) => within(root).getByRole("button", { name });

const lists: Lists = {
  releases: [release({ id: "r1", version: "1.0", name: "Apple" }), release({ id: "r2", version: "2.0" })],
  bugfixes: [bugfix({ id: "bf1", releaseId: "r1" }), bugfix({ id: "bf2", releaseId: "r2" })],
  tasks: [
    task({ id: "a", title: "Crash", bugfixId: "bf1", order: 2 }),
    task({ id: "b", title: "Hang", bugfixId: "bf2", order: 1, status: "done", priority: "high" }),
    task({ id: "c", title: "Lost", bugfixId: "gone", order: 3 }),
    task({ id: "t", title: "Plain task", order: 0 }),
  ],
};

function mount(over: { permissionMode?: string; saveFails?: boolean; withRunner?: boolean } = {}) {
  seed(lists);
  const savePrompts = vi.fn(async () => (over.saveFails ? Promise.reject(new Error("no space")) : undefined));
  const { services, saves } = listServices({ prompts: { savePrompts } });
  const runCards = vi.fn(async () => undefined);
  const onOpenBug = vi.fn();
  const runner = over.withRunner === false ? undefined : { runCards, permissionMode: over.permissionMode ?? "plan" };
  mountWith(services, <BugsView onOpenBug={onOpenBug} runner={runner} segmentSwitch={<span>segments</span>} />);
  return { saves, runCards, onOpenBug, savePrompts };
}

describe("BugsView", () => {
  it("lists the product's bugs with their releases and counts, and filters", async () => {
    mount();
    expect(screen.getByText("2 open · 1 fixed")).toBeTruthy();
    expect(screen.queryByText("Plain task")).toBeNull();
    const lost = screen.getByText("Lost").closest(".bug-row") as HTMLElement;
    expect(within(lost).getByText("—")).toBeTruthy();
    expect((screen.getByText("Crash").closest(".bug-row") as HTMLElement).textContent).toContain("Apple");
    await act(async () => void fireEvent.click(button("High priority", screen.getByText("All").parentElement!)));
    expect(screen.queryByText("Crash")).toBeNull();
    await act(async () => void fireEvent.click(button(/Fixed/)));
    expect(screen.getByText("No bugs match this filter.")).toBeTruthy();
    expect(screen.getByText("2 open · 1 fixed")).toBeTruthy();
  });

  it("marks fixed, reopens to to do, changes status and cycles priority", async () => {
    const { saves } = mount();
    const row = () => screen.getByText("Hang").closest(".bug-row") as HTMLElement;
    await act(async () => void fireEvent.click(within(row()).getByRole("checkbox", { name: "Reopen bug" })));
    expect(lastSaved<Task>(saves.tasks).find((t) => t.id === "b")!.status).toBe("todo");
    await act(async () => void fireEvent.change(within(row()).getByLabelText("Status"), { target: { value: "review" } }));
    await act(async () => void fireEvent.click(button("High priority", row())));
    expect(stored.tasks().find((t) => t.id === "b")).toMatchObject({ status: "review", priority: "low" });
    await act(async () => void fireEvent.click(button("Delete bug", row())));
    expect(stored.tasks().map((t) => t.id)).toEqual(["a", "c", "t"]);
  });

  it("the board drops a bug before another and renumbers every bug, hidden fixed ones too", async () => {
    useBugShowFixedStore.setState({ on: false });
    const { saves, onOpenBug } = mount();
    fireEvent.click(button(/Board/));
    const cardOf = (id: string) => document.querySelector(`[data-card-id="${id}"]`) as HTMLElement;
    const restore = stubHitTest(() => cardOf("a"));
    fireEvent.pointerDown(cardOf("c"), { button: 0, clientX: 0, clientY: 0 });
    fireEvent.pointerMove(window, { clientX: 10, clientY: 0 });
    expect(document.querySelector('[data-status="todo"]')!.hasAttribute("data-drop-over")).toBe(true);
    await act(async () => void fireEvent.pointerUp(window, { clientX: 10, clientY: 0 }));
    expect(lastSaved<Task>(saves.tasks).map((t) => [t.id, t.order])).toEqual([
      ["a", 1],
      ["b", 2],
      ["c", 0],
      ["t", 0],
    ]);
    fireEvent.pointerDown(cardOf("a"), { button: 0, clientX: 0, clientY: 0 });
    await act(async () => void fireEvent.pointerUp(window, { clientX: 2, clientY: 0 }));
    restore();
    expect(onOpenBug).toHaveBeenCalledWith("a");
  });

  it("runs a bug's cards after retargeting; a blank card leaves the button disabled", async () => {
    const { runCards, savePrompts } = mount();
    await act(async () =>
      usePromptCardStore.setState({ prompts: [card("p1", { taskId: "a", target: "copy" }), card("p2", { taskId: "a" }), card("p3", { taskId: "c", body: " " })] }),
    );
    const lost = screen.getByText("Lost").closest(".bug-row") as HTMLElement;
    expect(button("Run prompt", lost).getAttribute("data-tip")).toBe("Open the bug to add a prompt to a step first");
    expect((button("Run prompt", lost) as HTMLButtonElement).disabled).toBe(true);
    const crash = screen.getByText("Crash").closest(".bug-row") as HTMLElement;
    await act(async () => void fireEvent.click(button("Run prompt", crash)));
    expect(savePrompts).toHaveBeenCalled();
    expect(usePromptCardStore.getState().prompts[0].target).toBe("claude-cli");
    expect(runCards).toHaveBeenCalledWith(["p1", "p2"]);
  });

  it("asks before letting the assistant edit files, and a cancel keeps the retargeting", async () => {
    const { runCards } = mount({ permissionMode: "acceptEdits" });
    await act(async () => usePromptCardStore.setState({ prompts: [card("p1", { taskId: "a", target: "copy" }), card("p2", { taskId: "a" })] }));
    await act(async () => void fireEvent.click(button("Run prompt", screen.getByText("Crash").closest(".bug-row") as HTMLElement)));
    expect(screen.getByText("Run 2 prompts?")).toBeTruthy();
    expect(screen.getByText("This will let Claude modify files in w (permission mode: acceptEdits). Continue?")).toBeTruthy();
    await act(async () => void fireEvent.click(button("Cancel")));
    expect(runCards).not.toHaveBeenCalled();
    expect(usePromptCardStore.getState().prompts[0].target).toBe("claude-cli");
  });

  it("a failed card save stops the run with its message", async () => {
    const { runCards } = mount({ saveFails: true });
    await act(async () => usePromptCardStore.setState({ prompts: [card("p1", { taskId: "a", target: "claude-terminal" })] }));
    await act(async () => void fireEvent.click(button("Run prompt", screen.getByText("Crash").closest(".bug-row") as HTMLElement)));
    expect(useToastStore.getState().toast?.message).toBe("no space");
    expect(runCards).not.toHaveBeenCalled();
  });

  it("full mode shows steps under each bug; a pending request opens the dialog", async () => {
    useBugListViewStore.setState({ mode: "full" });
    seed(lists);
    const { services } = listServices();
    mountWith(services, <BugsView renderSteps={(t) => <i>steps of {t.id}</i>} />);
    expect(screen.getByText("steps of a")).toBeTruthy();
    await act(async () => usePendingCreateStore.getState().request("bug"));
    expect(screen.getByRole("dialog", { name: "New bug" })).toBeTruthy();
  });
});

describe("NewBugDialog", () => {
  function open(l: Lists) {
    seed(l);
    const { services, saves } = listServices();
    const onClose = vi.fn();
    const onCreated = vi.fn();
    mountWith(services, <NewBugDialog onClose={onClose} onCreated={onCreated} />);
    return { saves, onClose, onCreated };
  }

  it("offers only releases with an open bugfix and skips a published focus release", () => {
    const l: Lists = {
      releases: [release({ id: "old", version: "0.9", order: 0, status: "published" }), release({ id: "n", version: "1.0", order: 1 })],
      bugfixes: [bugfix({ id: "b0", releaseId: "old", status: "closed" }), bugfix({ id: "b1", releaseId: "n" })],
    };
    seed(l);
    useFocusStore().getState().setRelease("p", "old");
    const { services } = listServices();
    mountWith(services, <NewBugDialog onClose={() => undefined} />);
    const select = screen.getByLabelText("Release") as HTMLSelectElement;
    expect([...select.options].map((o) => o.value)).toEqual(["n"]);
    expect(select.value).toBe("n");
  });

  it("with no open bugfix says so and keeps Add bug disabled", () => {
    open({ releases: [release({ id: "r", status: "published" })], bugfixes: [bugfix({ id: "b", releaseId: "r", status: "closed" })] });
    expect(screen.getByText("No release with an open bugfix yet. Create a release first, then file bugs into it.")).toBeTruthy();
    expect((button("Add bug") as HTMLButtonElement).disabled).toBe(true);
  });

  it("files a trimmed bug numbered within its bugfix and reports its id", async () => {
    const { saves, onClose, onCreated } = open({
      releases: [release({ id: "r" })],
      bugfixes: [bugfix({ id: "b", releaseId: "r" })],
      tasks: [task({ id: "x", bugfixId: "other", order: 7 })],
    });
    const title = screen.getByPlaceholderText("e.g. Snapshot restore drops the cursor");
    fireEvent.change(title, { target: { value: "   " } });
    expect((button("Add bug") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(title, { target: { value: " Cursor jumps " } });
    fireEvent.change(screen.getByLabelText("Notes"), { target: { value: "   " } });
    fireEvent.change(screen.getByLabelText("Priority"), { target: { value: "high" } });
    await act(async () => void fireEvent.keyDown(title, { key: "Enter" }));
    const bug = lastSaved<Task>(saves.tasks).at(-1)!;
    expect(Object.keys(bug)).toEqual(["id", "productId", "bugfixId", "title", "status", "priority", "todos", "createdAt", "order"]);
    expect(bug).toMatchObject({ bugfixId: "b", title: "Cursor jumps", priority: "high", order: 1 });
    expect(onCreated).toHaveBeenCalledWith(bug.id);
    expect(onClose).toHaveBeenCalled();
  });
});
