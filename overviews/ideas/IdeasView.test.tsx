// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildDoc, useDocsStore } from "../../documents";
import { ServicesProvider } from "../../ui/stores/services";
import {
  useActiveProductStore,
  useIdeaCaptureStore,
  useToastStore,
  useWorkspaceStore,
} from "../../ui/stores";
import { asStoreItems } from "../notes/activeProduct";
import { fakeServices } from "../notes/testing";
import type { Idea } from "./ideas";
import { IdeaDialogHost } from "./IdeaCaptureDialog";
import { IdeasView } from "./IdeasView";
import { useFeaturesStore, useTasksStore } from "../../planning";
import { useIdeasStore } from "../stores";

const idea = (id: string, over: Partial<Idea> = {}): Idea => ({ id, productId: "p", title: id, kind: "idea", createdAt: 1, ...over });
const file = (id: string) => ({ id, name: `${id}.png`, relPath: `.vantrel/attachments/x/${id}.png`, addedAt: 0 });

function mount(ideas: Idea[], over: { save?: () => Promise<void>; picked?: string[]; saveFile?: (ws: string, owner: string, p: string) => Promise<unknown>; note?: string } = {}) {
  useIdeasStore.getState().setItems(asStoreItems(ideas));
  const services = {
    inbox: { saveAll: vi.fn(over.save ?? (async () => undefined)) },
    features: { saveAll: vi.fn(async (_ws: string, _items: unknown[]) => undefined) },
    tasks: { saveAll: vi.fn(async (_ws: string, _items: unknown[]) => undefined) },
    attachments: {
      pick: vi.fn(async () => over.picked ?? ["/src/a.png"]),
      save: vi.fn(over.saveFile ?? (async (_ws: string, _owner: string, p: string) => file(p.includes("b") ? "b" : "a"))),
      remove: vi.fn(async () => undefined),
      removeAll: vi.fn(async () => undefined),
    },
    docs: {
      readDoc: vi.fn(async (_ws: string, relpath: string) => buildDoc({ path: "/w/" + relpath, relpath, raw: over.note ?? "" })),
      saveDoc: vi.fn(async () => undefined),
    },
  };
  render(
    <ServicesProvider services={fakeServices(services)}>
      <IdeasView />
    </ServicesProvider>,
  );
  return services;
}

const click = (name: string | RegExp, root: HTMLElement = document.body) =>
  act(async () => void fireEvent.click(within(root).getByRole("button", { name })));
const saved = (fn: { mock: { calls: unknown[][] } }, n = -1) => fn.mock.calls.at(n)![1] as Idea[];
const dialog = () => screen.getByRole("dialog");

beforeEach(() => {
  useWorkspaceStore.setState({ workspace: { path: "/w", name: "w" } });
  useActiveProductStore.setState({ byWorkspace: { "/w": "p" } });
  useFeaturesStore.getState().setItems([]);
  useTasksStore.getState().setItems([]);
  useIdeaCaptureStore.getState().close();
  useToastStore.setState({ toast: null });
});
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspace: null });
});

describe("IdeasView", () => {
  it("captures a trimmed title at the front with the picked kind, and ignores blanks", async () => {
    const services = mount([idea("old")]);
    const input = screen.getByLabelText("Capture");
    fireEvent.change(input, { target: { value: "   " } });
    expect((screen.getByRole("button", { name: "Add" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(input, { key: "Enter" });
    expect(services.inbox.saveAll).not.toHaveBeenCalled();
    fireEvent.click(within(screen.getByRole("group", { name: "Category" })).getByRole("button", { name: "Fix" }));
    fireEvent.change(input, { target: { value: "  Crash on save  " } });
    await act(async () => void fireEvent.keyDown(input, { key: "Enter" }));
    const [first, second] = saved(services.inbox.saveAll);
    expect(first).toMatchObject({ productId: "p", title: "Crash on save", kind: "fix", archived: false });
    expect(first).not.toHaveProperty("attachments");
    expect(second.id).toBe("old");
    expect((input as HTMLInputElement).value).toBe("");
    expect(screen.getByRole("button", { name: "Fix" }).getAttribute("aria-pressed")).toBe("true");
  });

  it("counts only the product's active ideas and explains an empty list", () => {
    mount([idea("a", { archived: true }), idea("b", { kind: "fix", productId: "q" })]);
    const filter = screen.getByRole("group", { name: "Filter by category" });
    expect(within(filter).getByRole("button", { name: /^All/ }).textContent).toBe("All 0");
    expect(within(filter).getByRole("button", { name: "Fix (0)" })).toBeTruthy();
    expect(screen.getByText("Nothing captured yet. Add the first idea above.")).toBeTruthy();
    expect(screen.getByRole("button", { name: /Archived/ }).textContent).toContain("1");
  });

  it("filters by kind, toggles back to all, and moves rows between active and archived", async () => {
    const services = mount([idea("Alpha", { attachments: [file("a")] }), idea("Beta", { kind: "note", attachments: [file("a"), file("b")] })]);
    const filter = screen.getByRole("group", { name: "Filter by category" });
    fireEvent.click(within(filter).getByRole("button", { name: "Fix (0)" }));
    expect(screen.getByText("No items of this category.")).toBeTruthy();
    fireEvent.click(within(filter).getByRole("button", { name: "Fix (0)" }));
    expect(screen.getAllByRole("button", { name: /^(Alpha|Beta)$/ }).length).toBe(2);
    expect(document.querySelector('[data-tip="1 attachment"]')).toBeTruthy();
    expect(document.querySelector('[data-tip="2 attachments"]')).toBeTruthy();
    await click("Archive", screen.getByRole("button", { name: "Alpha" }));
    expect(saved(services.inbox.saveAll).find((i) => i.id === "Alpha")?.archived).toBe(true);
    expect(useIdeaCaptureStore.getState().target).toBeNull();
    await click(/Archived/);
    await click("Restore", screen.getByRole("button", { name: "Alpha" }));
    expect(screen.queryByRole("button", { name: /Archived/ })).toBeNull();
    await click("Delete", screen.getByRole("button", { name: "Beta" }));
    expect(saved(services.inbox.saveAll).map((i) => i.id)).toEqual(["Alpha"]);
    fireEvent.keyDown(screen.getByRole("button", { name: "Alpha" }), { key: "Enter" });
    expect(useIdeaCaptureStore.getState().target).toBe("Alpha");
  });

  it("keeps a change in memory when the write fails", async () => {
    mount([idea("a")], { save: async () => Promise.reject(new Error("read-only")) });
    await click("Delete", screen.getByRole("button", { name: "a" }));
    expect(useIdeasStore.getState().items).toEqual([]);
    expect(useToastStore.getState().toast?.message).toBe("read-only");
  });
});

describe("IdeaCaptureDialog", () => {
  it.each([
    ["Close", () => click("Close", dialog())],
    ["Escape", () => act(async () => void fireEvent.keyDown(window, { key: "Escape" }))],
    ["the scrim", () => act(async () => void fireEvent.click(dialog().parentElement!))],
  ])("a new idea left with %s deletes its files and writes nothing", async (_how, leave) => {
    const services = mount([]);
    act(() => useIdeaCaptureStore.getState().openNew());
    await click(/Attach files/, dialog());
    expect(screen.getByText("a.png")).toBeTruthy();
    await leave();
    expect(services.attachments.remove).toHaveBeenCalledWith("/w", file("a"));
    expect(services.inbox.saveAll).not.toHaveBeenCalled();
    expect(useIdeaCaptureStore.getState().target).toBeNull();
  });

  it("creates a new idea that keeps its files", async () => {
    const services = mount([]);
    act(() => useIdeaCaptureStore.getState().openNew());
    const create = screen.getByRole("button", { name: "Create idea" }) as HTMLButtonElement;
    fireEvent.change(screen.getByLabelText("Title"), { target: { value: "   " } });
    expect(create.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Title"), { target: { value: " Dark mode " } });
    await click(/Attach files/, dialog());
    await click("Create idea");
    expect(saved(services.inbox.saveAll)[0]).toMatchObject({ title: "Dark mode", kind: "idea", attachments: [file("a")], archived: false });
    expect(services.attachments.remove).not.toHaveBeenCalled();
  });

  it("removes a stored file only when the edit is saved", async () => {
    const stored = idea("s", { attachments: [file("a")] });
    const services = mount([stored]);
    act(() => useIdeaCaptureStore.getState().openIdea("s"));
    await click("Remove attachment");
    await click("Close", dialog());
    expect(services.attachments.remove).not.toHaveBeenCalled();
    expect(useIdeasStore.getState().items).toEqual([stored]);
    act(() => useIdeaCaptureStore.getState().openIdea("s"));
    await click("Remove attachment");
    await click("Save");
    expect(services.attachments.remove).toHaveBeenCalledWith("/w", file("a"));
    expect(saved(services.inbox.saveAll)[0].attachments).toEqual([]);
  });

  it("drops the copies of a pick that failed part-way", async () => {
    let n = 0;
    const services = mount([idea("s")], {
      picked: ["/src/a.png", "/src/b.png"],
      saveFile: async () => (n++ === 0 ? file("a") : Promise.reject(new Error("copy failed"))),
    });
    act(() => useIdeaCaptureStore.getState().openIdea("s"));
    await click(/Attach files/, dialog());
    expect(useToastStore.getState().toast?.message).toBe("copy failed");
    expect(screen.getByText("No files attached.")).toBeTruthy();
    expect(services.attachments.remove).toHaveBeenCalledWith("/w", file("a"));
  });

  it("converts to a feature with the edited title and archives the idea", async () => {
    useFeaturesStore.getState().setItems(asStoreItems([{ id: "f0", productId: "p", title: "x", stage: "idea", priority: "med", createdAt: 0, order: 4 }]));
    const services = mount([idea("s", { kind: "fix", description: "why" })]);
    act(() => useIdeaCaptureStore.getState().openIdea("s"));
    fireEvent.change(screen.getByLabelText("Title"), { target: { value: "Renamed" } });
    await click("To feature");
    const features = services.features.saveAll.mock.calls[0][1] as unknown as Array<Record<string, unknown>>;
    expect(features[1]).toMatchObject({ productId: "p", title: "Renamed", description: "why", stage: "idea", priority: "med", order: 5 });
    expect(saved(services.inbox.saveAll)[0]).toMatchObject({ id: "s", title: "Renamed", archived: true });
    expect(useToastStore.getState().toast).toEqual({ message: "Converted “Renamed” to feature", icon: "columns" });
    expect(useIdeaCaptureStore.getState().target).toBeNull();
  });

  it.each([
    ["ticks the note's to-do", "- [ ] Ship <!-- todo:t1 -->\n", "- [x] Ship <!-- todo:t1 -->\n"],
    ["leaves a note without the marker alone", "- [ ] Ship\n", null],
  ])("converting an idea from a note to a task %s and drops the idea", async (_name, note, ticked) => {
    useDocsStore.setState({ docs: [] });
    const services = mount([idea("s", { sourceRef: { noteRelpath: "notes/n.md", todoId: "t1" } })], { note });
    act(() => useIdeaCaptureStore.getState().openIdea("s"));
    await click("To task");
    await act(async () => undefined);
    expect(services.tasks.saveAll.mock.calls[0][1]).toEqual([expect.objectContaining({ title: "s", status: "todo", order: 1 })]);
    expect(saved(services.inbox.saveAll)).toEqual([]);
    if (ticked) {
      expect(services.docs.saveDoc).toHaveBeenCalledWith("/w", "notes/n.md", ticked);
      expect(useDocsStore.getState().docs[0].raw).toBe(ticked);
    } else expect(services.docs.saveDoc).not.toHaveBeenCalled();
  });

  it("archive keeps the stored title; delete drops the idea and its folder", async () => {
    const services = mount([idea("s", { title: "Stored" })]);
    act(() => useIdeaCaptureStore.getState().openIdea("s"));
    fireEvent.change(screen.getByLabelText("Title"), { target: { value: "Edited" } });
    await click("Archive", dialog());
    expect(saved(services.inbox.saveAll)[0]).toMatchObject({ title: "Stored", archived: true });
    act(() => useIdeaCaptureStore.getState().openIdea("s"));
    expect(screen.getByRole("button", { name: "Restore" })).toBeTruthy();
    await click("Delete", dialog());
    expect(saved(services.inbox.saveAll)).toEqual([]);
    expect(services.attachments.removeAll).toHaveBeenCalledWith("/w", "s");
  });

  it("disables saving and converting without an active product or with a blank title", () => {
    useIdeasStore.getState().setItems(asStoreItems([idea("s")]));
    useActiveProductStore.setState({ byWorkspace: {} });
    useIdeaCaptureStore.getState().openIdea("s");
    render(
      <ServicesProvider services={fakeServices({})}>
        <IdeaDialogHost />
      </ServicesProvider>,
    );
    const disabled = () => ["Save", "To feature", "To task"].map((name) => (screen.getByRole("button", { name }) as HTMLButtonElement).disabled);
    expect(disabled()).toEqual([true, true, true]);
    act(() => void useActiveProductStore.setState({ byWorkspace: { "/w": "p" } }));
    expect(disabled()).toEqual([false, false, false]);
    fireEvent.change(screen.getByLabelText("Title"), { target: { value: "  " } });
    expect(disabled()).toEqual([true, true, true]);
  });
});
