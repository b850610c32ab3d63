// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { feature, release, task } from "../../testing";
import type { Feature } from "../../model/records";
import { useFocusStore } from "./focus";
import { donePercent, FeatureDetail, formatLongDate } from "./FeatureDetail";
import { NewFeatureDialog } from "./NewFeatureDialog";
import { lastSaved, listServices, mountWith, seed, stored } from "./testing";
import { useFeatureViewStore } from "./viewPrefs";

afterEach(cleanup);
beforeEach(() => useFeatureViewStore.setState({ mode: "full" }));

const button = (name: string | RegExp) => screen.getByRole("button", { name });

describe("FeatureDetail", () => {
  function mount(featureId = "f") {
    const { services, saves } = listServices();
    const calls = { back: vi.fn(), del: vi.fn(), release: vi.fn() };
    mountWith(services, <FeatureDetail featureId={featureId} onBack={calls.back} onDelete={calls.del} onOpenRelease={calls.release} />);
    return { saves, calls };
  }

  it.each([
    [0, 0, 0],
    [1, 3, 33],
    [2, 3, 67],
    [1, 2, 50],
  ])("%i of %i done is %i%%", (done, total, percent) => {
    expect(donePercent(done, total)).toBe(percent);
  });

  it("reads the creation day in the en-US form", () => {
    expect(formatLongDate(new Date(2025, 2, 5, 12).getTime())).toBe("Mar 5, 2025");
  });

  it("shows a missing feature with a working back button", () => {
    seed();
    const { calls } = mount("gone");
    expect(screen.getByText("This feature no longer exists.")).toBeTruthy();
    fireEvent.click(button(/Features/));
    expect(calls.back).toHaveBeenCalled();
  });

  it("edits the title, stage and priority without renumbering", async () => {
    seed({ features: [feature({ id: "f", title: "Old", order: 7, priority: "high" })] });
    const { saves } = mount();
    const title = screen.getByLabelText("Title");
    fireEvent.change(title, { target: { value: "  " } });
    fireEvent.blur(title);
    expect((title as HTMLInputElement).value).toBe("Old");
    fireEvent.change(screen.getByLabelText("Stage"), { target: { value: "shipped" } });
    await act(async () => void fireEvent.click(button("Priority: High. Click to change.")));
    expect(lastSaved<Feature>(saves.features)[0]).toMatchObject({ title: "Old", stage: "shipped", priority: "low", order: 7 });
  });

  it("adds tasks numbered within the feature, and short mode hides them", async () => {
    seed({
      features: [feature({ id: "f" })],
      tasks: [task({ id: "a", featureId: "f", order: 2, status: "done" }), task({ id: "z", order: 9 })],
    });
    mount();
    expect(screen.getByText("1/1")).toBeTruthy();
    expect(screen.getByText("100%")).toBeTruthy();
    const input = screen.getByPlaceholderText("Add a task to this feature…");
    fireEvent.change(input, { target: { value: " Write docs " } });
    await act(async () => void fireEvent.click(button(/Add task/)));
    expect(stored.tasks()[2]).toMatchObject({ featureId: "f", productId: "p", title: "Write docs", order: 3 });
    expect(screen.getByText("50%")).toBeTruthy();
    fireEvent.click(button(/Short view/));
    expect(screen.queryByPlaceholderText("Add a task to this feature…")).toBeNull();
    expect(useFeatureViewStore.getState().mode).toBe("short");
  });

  it("links a release in Settings, stars it, and hands delete to the caller", async () => {
    seed({ releases: [release({ id: "r", version: "2.0" })], features: [feature({ id: "f" })] });
    const { calls, saves } = mount();
    expect(screen.getByText("No release — link one in Settings")).toBeTruthy();
    expect((button("Star") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("tab", { name: "Settings" }));
    await act(async () => void fireEvent.change(screen.getByLabelText("Release"), { target: { value: "r" } }));
    expect(lastSaved<Feature>(saves.features)[0].releaseId).toBe("r");
    await act(async () => void fireEvent.change(screen.getByLabelText("Release"), { target: { value: "" } }));
    expect(stored.features()[0]).not.toHaveProperty("releaseId");
    await act(async () => void fireEvent.change(screen.getByLabelText("Release"), { target: { value: "r" } }));
    fireEvent.click(screen.getByRole("tab", { name: "Overview" }));
    await act(async () => void fireEvent.click(button("Star")));
    expect(useFocusStore().getState().byProduct.p?.featureId).toBe("f");
    fireEvent.click(button(/v2\.0/));
    expect(calls.release).toHaveBeenCalledWith("r");
    fireEvent.click(button(/Delete/));
    expect(calls.del).toHaveBeenCalledWith(stored.features()[0]);
    expect(stored.features()).toHaveLength(1);
  });
});

describe("NewFeatureDialog", () => {
  function open(props: { initialReleaseId?: string } = {}) {
    const { services, saves } = listServices();
    const onClose = vi.fn();
    const onCreated = vi.fn();
    mountWith(services, <NewFeatureDialog onClose={onClose} onCreated={onCreated} {...props} />);
    return { saves, onClose, onCreated };
  }
  const rel = [release({ id: "r2", version: "2.0", order: 2 }), release({ id: "r1", version: "1.0", order: 1 }), release({ id: "ra", version: "0.9", archived: true })];

  it("starts on the focus release, offers unarchived releases in order, and saves a trimmed feature", async () => {
    seed({ releases: rel, features: [feature({ id: "x", order: 4 })] });
    useFocusStore().getState().setRelease("p", "r2");
    const { saves, onClose, onCreated } = open();
    const select = screen.getByLabelText("Release") as HTMLSelectElement;
    expect(select.value).toBe("r2");
    expect([...select.options].map((o) => o.textContent)).toEqual(["No release", "v1.0", "v2.0"]);
    const add = button("Add feature") as HTMLButtonElement;
    fireEvent.change(screen.getByPlaceholderText("Name the feature…"), { target: { value: "   " } });
    expect(add.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Name the feature…"), { target: { value: " Export " } });
    fireEvent.change(screen.getByPlaceholderText("Optional details…"), { target: { value: "   " } });
    await act(async () => void fireEvent.keyDown(screen.getByPlaceholderText("Name the feature…"), { key: "Enter" }));
    const made = lastSaved<Feature>(saves.features).at(-1)!;
    expect(Object.keys(made)).toEqual(["id", "productId", "title", "stage", "priority", "releaseId", "createdAt", "order"]);
    expect(made).toMatchObject({ title: "Export", releaseId: "r2", order: 5 });
    expect(onCreated).toHaveBeenCalledWith(made.id);
    expect(onClose).toHaveBeenCalled();
  });

  it("prefers the page's release and keeps an archived preselection visible", () => {
    seed({ releases: rel });
    useFocusStore().getState().setRelease("p", "r2");
    open({ initialReleaseId: "ra" });
    const select = screen.getByLabelText("Release") as HTMLSelectElement;
    expect(select.value).toBe("ra");
    expect(select.selectedOptions[0].textContent).toBe("v0.9");
  });

  it.each([["Close"], ["Cancel"]])("%s closes without adding", (name) => {
    seed();
    const { saves, onClose } = open();
    fireEvent.click(button(name));
    expect(onClose).toHaveBeenCalled();
    expect(saves.features).not.toHaveBeenCalled();
  });

  it("Escape and a click on the backdrop close it", () => {
    seed();
    const { onClose } = open();
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    fireEvent.click(screen.getByRole("dialog"));
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
