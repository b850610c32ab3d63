// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useToastStore } from "../../../ui/stores";
import { bugfix, feature, release, task } from "../../testing";
import { todayDate } from "../../rules/releases";
import type { Bugfix, Feature, Release, Task } from "../../model/records";
import { useFocusStore } from "../features/focus";
import { lastSaved, listServices, mountWith, seed, stored, type Lists } from "../features/testing";
import { useReleaseViewStore } from "../features/viewPrefs";
import { ReleaseDetail } from "./ReleaseDetail";

afterEach(cleanup);
beforeEach(() => useReleaseViewStore.setState({ mode: "board" }));

const r = release({ id: "r", version: "1.0.0", name: "Apple", status: "in-progress" });
const button = (name: string | RegExp, root: HTMLElement = document.body) => within(root).getByRole("button", { name });
const toast = () => useToastStore.getState().toast?.message;

function mount(lists: Lists, extra: Partial<Parameters<typeof ReleaseDetail>[0]> = {}) {
  seed(lists);
  const { services, saves } = listServices();
  const calls = { back: vi.fn(), del: vi.fn(), feature: vi.fn(), bug: vi.fn() };
  mountWith(
    services,
    <ReleaseDetail
      releaseId="r"
      onBack={calls.back}
      onDelete={calls.del}
      onOpenFeature={calls.feature}
      onOpenBug={calls.bug}
      productDocs={[]}
      onOpenDoc={() => undefined}
      {...extra}
    />,
  );
  return { saves, calls };
}

describe("ReleaseDetail header", () => {
  it("a missing release shows only the way back", () => {
    const { calls } = mount({});
    expect(screen.getByText("This release no longer exists.")).toBeTruthy();
    fireEvent.click(button(/Releases/));
    expect(calls.back).toHaveBeenCalled();
  });

  it("open bugs hold publishing back and show in the hint and the Bugfix badge", async () => {
    const bugs = [task({ id: "b1", bugfixId: "bf" }), task({ id: "b2", bugfixId: "bf", status: "review" })];
    const { saves } = mount({ releases: [r], bugfixes: [bugfix({ id: "bf", releaseId: "r" })], tasks: bugs });
    const select = screen.getByLabelText("Status") as HTMLSelectElement;
    expect([...select.options].find((o) => o.value === "published")!.disabled).toBe(true);
    expect(screen.getByText("2 open bugs to resolve before publishing")).toBeTruthy();
    expect(within(screen.getByRole("tab", { name: /Bugfix/ })).getByText("2")).toBeTruthy();
    await act(async () => void fireEvent.change(select, { target: { value: "published" } }));
    expect(toast()).toBe("Resolve 2 open bugs before publishing this release.");
    expect(saves.releases).not.toHaveBeenCalled();
    expect(select.value).toBe("in-progress");
  });

  it("publishing stamps today and closes the bugfix; bugs do not count as release tasks", async () => {
    const { saves } = mount({ releases: [r], bugfixes: [bugfix({ id: "bf", releaseId: "r" })], tasks: [task({ id: "b", bugfixId: "bf", status: "done" })] });
    expect(screen.getByText("0 tasks")).toBeTruthy();
    await act(async () => void fireEvent.change(screen.getByLabelText("Status"), { target: { value: "published" } }));
    expect(lastSaved<Release>(saves.releases)[0]).toMatchObject({ status: "published", publishedAt: todayDate() });
    expect(lastSaved<Bugfix>(saves.bugfixes)[0].status).toBe("closed");
  });

  it("refuses a version used in the same product and accepts a new one", async () => {
    const { saves } = mount({ releases: [r, release({ id: "o", version: "2.0.0" }), release({ id: "x", version: "3.0.0", productId: "q" })] });
    const field = screen.getByLabelText("Version") as HTMLInputElement;
    fireEvent.change(field, { target: { value: " 2.0.0 " } });
    await act(async () => void fireEvent.blur(field));
    expect(toast()).toBe("Version 2.0.0 already exists in this product.");
    expect(field.value).toBe("1.0.0");
    fireEvent.change(field, { target: { value: "3.0.0" } });
    await act(async () => void fireEvent.blur(field));
    expect(toast()).toBe("Version changed to 3.0.0");
    expect(lastSaved<Release>(saves.releases)[0].version).toBe("3.0.0");
  });

  it("clearing the codename removes it; star pins the release and clicking again hands it back", async () => {
    mount({ releases: [r] });
    const name = screen.getByPlaceholderText("Add a codename…");
    fireEvent.change(name, { target: { value: "  " } });
    await act(async () => void fireEvent.blur(name));
    expect(stored.releases()[0]).not.toHaveProperty("name");
    await act(async () => void fireEvent.click(button(/^Star$/)));
    expect(useFocusStore().getState().byProduct.p).toMatchObject({ releaseId: "r", releaseAuto: false });
    await act(async () => void fireEvent.click(button(/Starred/)));
    expect(useFocusStore().getState().byProduct.p).toMatchObject({ releaseId: "r", releaseAuto: true });
  });
});

describe("ReleaseDetail overview", () => {
  it("adds features and tasks on the board and unlinks a feature", async () => {
    const { saves, calls } = mount({
      releases: [r],
      features: [feature({ id: "f", title: "Login", releaseId: "r", order: 3 })],
      tasks: [task({ id: "t", featureId: "f", status: "done", order: 8 }), task({ id: "u", productId: "q", order: 50 })],
    });
    const add = screen.getByPlaceholderText("Add a feature…");
    fireEvent.change(add, { target: { value: " Search " } });
    await act(async () => void fireEvent.keyDown(add, { key: "Enter" }));
    expect(lastSaved<Feature>(saves.features)[1]).toMatchObject({ title: "Search", releaseId: "r", stage: "idea", order: 4 });
    const card = screen.getByText("Login").closest(".rel-feature-card") as HTMLElement;
    expect(within(card).getByText("1/1")).toBeTruthy();
    const taskInput = within(card).getByPlaceholderText("Add a task…");
    fireEvent.change(taskInput, { target: { value: "Form" } });
    await act(async () => void fireEvent.keyDown(taskInput, { key: "Enter" }));
    const added = lastSaved<Task>(saves.tasks).at(-1)!;
    expect(added).toMatchObject({ featureId: "f", order: 9 });
    expect(added).not.toHaveProperty("releaseId");
    fireEvent.click(button("Login"));
    expect(calls.feature).toHaveBeenCalledWith("f");
    await act(async () => void fireEvent.click(button("Remove from this release", card)));
    expect(stored.features()[0]).not.toHaveProperty("releaseId");
    expect(stored.tasks().find((t) => t.id === "t")!.featureId).toBe("f");
  });

  it("the short view lists rows and opens the new-feature dialog on this release", async () => {
    mount({ releases: [r, release({ id: "z", version: "9" })] });
    useFocusStore().getState().setRelease("p", "z");
    fireEvent.click(button(/Short view/));
    expect(useReleaseViewStore.getState().mode).toBe("classic");
    expect(screen.getByText("No features on this release yet. Use “Add feature” to create one here.")).toBeTruthy();
    fireEvent.click(button(/Add feature/));
    expect((within(screen.getByRole("dialog")).getByLabelText("Release") as HTMLSelectElement).value).toBe("r");
  });

  it("edits the checklist: add, tick, and a cleared text removes the item", async () => {
    const { saves } = mount({ releases: [release({ ...r, items: [{ id: "i", text: "Docs", done: false }] })] });
    const add = screen.getByPlaceholderText("Add a release item…");
    fireEvent.change(add, { target: { value: "Docs" } });
    await act(async () => void fireEvent.keyDown(add, { key: "Enter" }));
    expect(lastSaved<Release>(saves.releases)[0].items.map((i) => i.text)).toEqual(["Docs", "Docs"]);
    await act(async () => void fireEvent.click(screen.getAllByRole("button", { name: "Mark done" })[0]));
    expect(screen.getByText("1/2")).toBeTruthy();
    const first = screen.getAllByLabelText("Item")[0];
    fireEvent.change(first, { target: { value: " " } });
    await act(async () => void fireEvent.blur(first));
    expect(stored.releases()[0].items).toHaveLength(1);
    expect(stored.releases()[0].items[0].done).toBe(false);
  });
});

describe("BugfixSection", () => {
  it("files bugs numbered within the bugfix, ticks review to done, and removes at once", async () => {
    const { saves, calls } = mount({
      releases: [r],
      bugfixes: [bugfix({ id: "bf", releaseId: "r" })],
      tasks: [task({ id: "b1", title: "Crash", bugfixId: "bf", status: "review", order: 2 }), task({ id: "t", order: 30 })],
    });
    fireEvent.click(screen.getByRole("tab", { name: /Bugfix/ }));
    expect(screen.getByText("1 open · 1 bug")).toBeTruthy();
    const input = screen.getByPlaceholderText("Report a bug in this release…");
    fireEvent.change(input, { target: { value: " Hang " } });
    await act(async () => void fireEvent.click(button(/Add bug/)));
    const bug = lastSaved<Task>(saves.tasks).at(-1)!;
    expect(bug).toMatchObject({ bugfixId: "bf", title: "Hang", order: 3, productId: "p" });
    expect(bug).not.toHaveProperty("releaseId");
    const row = screen.getByText("Crash").closest(".feat-task-row") as HTMLElement;
    await act(async () => void fireEvent.click(button("Mark done", row)));
    expect(stored.tasks()[0].status).toBe("done");
    await act(async () => void fireEvent.click(button("Mark not done", row)));
    expect(stored.tasks()[0].status).toBe("todo");
    fireEvent.click(button("Open bug", row));
    expect(calls.bug).toHaveBeenCalledWith("b1");
    await act(async () => void fireEvent.click(button("Remove bug", row)));
    expect(stored.tasks().map((t) => t.id)).toEqual(["t", bug.id]);
  });

  it("a closed bugfix offers no input but its bugs stay editable; steps open with the row", async () => {
    const renderSteps = vi.fn(() => <div>steps editor</div>);
    mount(
      { releases: [r], bugfixes: [bugfix({ id: "bf", releaseId: "r", status: "closed" })], tasks: [task({ id: "b1", title: "Crash", bugfixId: "bf" })] },
      { renderSteps },
    );
    fireEvent.click(screen.getByRole("tab", { name: /Bugfix/ }));
    expect(screen.getByText("This release shipped — its bugfix is closed. Bugs found now belong in a later release.")).toBeTruthy();
    expect(screen.queryByPlaceholderText("Report a bug in this release…")).toBeNull();
    await act(async () => void fireEvent.click(screen.getByText("Crash")));
    expect(screen.getByText("steps editor")).toBeTruthy();
    await act(async () => void fireEvent.click(button("Medium priority")));
    expect(stored.tasks()[0].priority).toBe("high");
  });

  it("an expanded bug row edits its steps with the planning steps editor", async () => {
    const { saves } = mount({ releases: [r], bugfixes: [bugfix({ id: "bf", releaseId: "r" })], tasks: [task({ id: "b1", title: "Crash", bugfixId: "bf" })] });
    fireEvent.click(screen.getByRole("tab", { name: /Bugfix/ }));
    await act(async () => void fireEvent.click(button("Show steps")));
    const input = screen.getByPlaceholderText("Add a step…");
    fireEvent.change(input, { target: { value: "Reproduce" } });
    await act(async () => void fireEvent.keyDown(input, { key: "Enter" }));
    expect(lastSaved<Task>(saves.tasks)[0].todos.map((s) => s.text)).toEqual(["Reproduce"]);
    expect(screen.getByLabelText("0 of 1 steps done")).toBeTruthy();
  });

  it("a release without a bugfix shows an empty tab", () => {
    mount({ releases: [r] });
    fireEvent.click(screen.getByRole("tab", { name: /Bugfix/ }));
    expect(document.querySelector(".rel-bugfix")).toBeNull();
  });
});

describe("ReleaseMindmap", () => {
  let restore: () => void;
  beforeEach(() => {
    const before = Object.getOwnPropertyDescriptor(HTMLElement.prototype, "clientWidth");
    Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => 1000 });
    restore = () => before && Object.defineProperty(HTMLElement.prototype, "clientWidth", before);
  });
  afterEach(() => restore());

  it("says so when the release has nothing, without filters or legend", () => {
    mount({ releases: [r] });
    fireEvent.click(screen.getByRole("tab", { name: "Mindmap" }));
    expect(screen.getByText("No features or tasks on this release yet — add some to see the mindmap.")).toBeTruthy();
    expect(screen.queryByText("Done tasks")).toBeNull();
  });

  it("draws nodes that open features and tasks; the release node never opens; filters prune", async () => {
    mount(
      {
        releases: [r],
        features: [feature({ id: "f", title: "Login", releaseId: "r", stage: "shipped" })],
        tasks: [task({ id: "t", title: "Form", featureId: "f", status: "done" }), task({ id: "l", title: "Loose", releaseId: "r", status: "review" })],
      },
      { onOpenTask: (id) => opened.push(id) },
    );
    fireEvent.click(screen.getByRole("tab", { name: "Mindmap" }));
    expect((button(/Apple/) as HTMLButtonElement).disabled).toBe(true);
    expect(button(/Loose/).className).toContain("state-in-progress");
    fireEvent.click(button(/Form/));
    expect(opened).toEqual(["t"]);
    expect(document.querySelectorAll(".rmm-link")).toHaveLength(3);
    await act(async () => void fireEvent.click(button(/Done tasks/)));
    expect(screen.queryByText("Form")).toBeNull();
    expect(screen.getByText("Login")).toBeTruthy();
    await act(async () => void fireEvent.click(button(/High priority only/)));
    expect(screen.getByText("Nothing matches the current filters — adjust the toggles above.")).toBeTruthy();
  });
  const opened: string[] = [];
});
