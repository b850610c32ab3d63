// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createStore } from "zustand/vanilla";
import { createTemplatesFileStore } from "../library/templatesFile";
import { createTemplatesService } from "../library/templatesService";
import { fakeDialog, fakeFs, fakeTemplatesHost } from "../library/testing/fakes";
import type { LibraryFile, PromptTemplate } from "../library/types";
import type { PromptCard } from "../prompts/cards";
import { createPromptCardStore } from "../prompts/promptCardStore";
import { PromptsView, type EditorPage, type PromptsPorts } from "./PromptsView";

afterEach(cleanup);

const card = (id: string, extra: Partial<PromptCard> = {}): PromptCard => ({
  id,
  productId: "p1",
  title: id.toUpperCase(),
  kind: "feature",
  body: "",
  variables: {},
  contextPaths: [],
  target: "copy",
  stage: "todo",
  order: 0,
  createdAt: 0,
  running: false,
  ...extra,
});

function setup(cards: PromptCard[] | "loading", options: { initialCardId?: string; initialTab?: string; permissionMode?: string } = {}) {
  const store = createPromptCardStore();
  if (cards !== "loading") store.getState().setPrompts(cards);
  const lists = createStore<{ promptTemplates: PromptTemplate[]; libraryFiles: LibraryFile[]; setPromptTemplates(items: PromptTemplate[]): void }>()((set) => ({
    promptTemplates: [],
    libraryFiles: [],
    setPromptTemplates: (promptTemplates) => set({ promptTemplates }),
  }));
  const savePrompts = vi.fn(async (_path: string, _cards: PromptCard[]) => {});
  const runPromptCards = vi.fn(async (_ids: readonly string[]) => {});
  const templates = createTemplatesService({ file: createTemplatesFileStore(fakeTemplatesHost()), fs: fakeFs(), dialog: fakeDialog(null) });
  const ports: PromptsPorts = {
    cards: store,
    templateLists: lists,
    workspace: createStore(() => ({ workspace: { path: "/w", name: "Acme" } })),
    activeProduct: createStore(() => ({ activeId: () => "p1" })),
    toast: { show: vi.fn(), error: vi.fn() },
    settings: () => ({ permissionMode: options.permissionMode ?? "", defaultTarget: "api" }),
    runPromptCards,
    savePrompts,
    senders: [{ id: "copy", label: "Clipboard" }],
    templates,
    newId: () => "new-id",
    now: () => 42,
  };
  const renderEditor = vi.fn((cardId: string, onClose: () => void, _page: EditorPage) => (
    <div data-testid="editor">
      editing {cardId || "(new)"}
      <button type="button" onClick={onClose}>
        close editor
      </button>
    </div>
  ));
  render(<PromptsView initialCardId={options.initialCardId} initialTab={options.initialTab} ports={ports} renderEditor={renderEditor} />);
  return { store, lists, savePrompts, runPromptCards, renderEditor, templates };
}

const face = (id: string) => document.querySelector(`[data-card-id="${id}"]`) as HTMLElement;
const column = (stage: string) => document.querySelector(`section[data-stage="${stage}"]`) as HTMLElement;

// jsdom does no layout: the pointer's x names the element under it.
function hitTest(at: Record<number, () => Element | null>) {
  document.elementFromPoint = (x: number) => at[x]?.() ?? null;
}
const press = (el: Element, button = 0) => fireEvent.pointerDown(el, { button, clientX: 0, clientY: 0 });
const move = (x: number, y = 0) => fireEvent.pointerMove(window, { clientX: x, clientY: y });
const up = (x: number, y = 0) => fireEvent.pointerUp(window, { clientX: x, clientY: y });

describe("PromptsView board", () => {
  it("shows only the active product's cards by stage; counts and table texts", () => {
    setup([card("a", { contextPaths: ["x.md"] }), card("b", { productId: "p2" }), card("c", { stage: "odd", target: "ollama" })]);
    expect(screen.getByText("2 prompts · 0 in progress · 0 done")).toBeTruthy();
    expect(face("b")).toBeNull();
    expect(face("c")).toBeNull(); // a stage outside the four shows in no column
    expect(column("todo").textContent).toContain("Clipboard");
    fireEvent.click(screen.getByRole("button", { name: "Table" }));
    const rows = screen.getAllByRole("row").slice(1);
    expect(rows.map((r) => r.textContent)).toEqual(["A Clipboard1 docTodo", "C ollama0 docsodd"]);
  });

  it("while the cards are read, says so and offers no empty state", () => {
    setup("loading");
    expect(screen.getAllByText("Loading prompts…").length).toBeGreaterThan(0);
    expect(screen.queryByText(/No prompts yet/)).toBeNull();
  });

  it("with no cards offers New prompt and the library", () => {
    setup([]);
    expect(screen.getByText("No prompts yet — create one, or copy from the library")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Table" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Browse library" }));
    expect(screen.getByPlaceholderText("Search the library…")).toBeTruthy();
  });

  it("a press and release within 6 px opens the card; other presses do not", () => {
    const { renderEditor } = setup([card("a")]);
    hitTest({});
    press(face("a"), 2);
    up(0);
    press(screen.getByRole("button", { name: "Run this prompt" }));
    up(0);
    expect(screen.queryByTestId("editor")).toBeNull();
    press(face("a"));
    move(3, 3);
    up(5);
    expect(screen.getByRole("dialog", { name: "Edit prompt" }).textContent).toContain("editing a");
    expect(renderEditor.mock.calls.at(-1)![2].card?.id).toBe("a");
  });

  it.each([
    // drop point → resulting ids per stage, and whether anything was saved
    ["a card of another column", 1, { todo: ["b"], done: ["a", "d"] }, true],
    ["a column's empty area", 2, { idea: ["a"], todo: ["b"], done: ["d"] }, true],
    ["itself", 3, { todo: ["b", "a"], done: ["d"] }, true],
    ["outside every column", 4, { todo: ["a", "b"], done: ["d"] }, false],
  ])("dropping on %s", (_label, x, expected, saved) => {
    const { store, savePrompts } = setup([
      card("a", { order: 0 }),
      card("b", { order: 1 }),
      card("other", { productId: "p2", stage: "idea", order: 7 }),
      card("d", { stage: "done", order: 5 }),
    ]);
    hitTest({ 1: () => face("d"), 2: () => column("idea"), 3: () => face("a"), 4: () => document.body });
    press(face("a"));
    move(10);
    expect(document.querySelector(".pb-drag-ghost")?.textContent).toBe("A");
    expect(face("a").className).toContain("dragging");
    move(x);
    up(x);
    expect(screen.queryByTestId("editor")).toBeNull();
    expect(document.querySelector(".pb-drag-ghost")).toBeNull();
    const cards = store.getState().prompts;
    const mine = cards.filter((c) => c.productId === "p1");
    const byStage = Object.fromEntries(
      ["idea", "todo", "done"]
        .map((s) => [s, mine.filter((c) => c.stage === s).sort((p, q) => p.order - q.order).map((c) => c.id)] as const)
        .filter(([, ids]) => ids.length > 0),
    );
    expect(byStage).toEqual(expected);
    expect(savePrompts).toHaveBeenCalledTimes(saved ? 1 : 0);
    if (saved) {
      // Every product's cards in the four stages are renumbered 0 … n−1.
      expect(cards.map((c) => c.order).sort()).toEqual([0, 1, 2, 3]);
      expect(savePrompts.mock.calls[0][1]).toHaveLength(4);
    }
  });
});

describe("PromptsView runs", () => {
  it("asks before a headless run that may edit; Cancel runs nothing, Run runs", async () => {
    const { runPromptCards } = setup([card("a", { target: "claude-cli" })], { permissionMode: "plan" });
    fireEvent.click(screen.getByRole("button", { name: "Run this prompt" }));
    const dialog = await screen.findByRole("alertdialog");
    expect(dialog.textContent).toContain("This will let Claude modify files in Acme (permission mode: acceptEdits). Continue?");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(runPromptCards).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Run this prompt" }));
    fireEvent.click(await screen.findByRole("button", { name: "Run" }));
    await waitFor(() => expect(runPromptCards).toHaveBeenCalledWith(["a"]));
  });

  it("runs a copy card at once; while running hides the run buttons and Stop requests a stop", async () => {
    const { store, runPromptCards, renderEditor } = setup([card("a")], { permissionMode: "bypassPermissions", initialCardId: "a" });
    fireEvent.click(screen.getByRole("button", { name: "Run this prompt" }));
    await waitFor(() => expect(runPromptCards).toHaveBeenCalledWith(["a"]));
    act(() => store.getState().setRunning(true));
    expect(screen.queryByRole("button", { name: "Run this prompt" })).toBeNull();
    // The editor's Run while a run is going starts nothing.
    await act(async () => renderEditor.mock.calls.at(-1)![2].onRun("a"));
    expect(runPromptCards).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: /Stop/ }));
    expect(store.getState().stopRequested).toBe(true);
  });
});

describe("PromptsView editor and tabs", () => {
  it("opens nothing for a card of another product, until such a card joins the set", () => {
    const { store } = setup([card("a"), card("x", { productId: "p2" })], { initialCardId: "x" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(face("a")).toBeTruthy();
    act(() => store.getState().upsert(card("x")));
    expect(screen.getByRole("dialog", { name: "Edit prompt" })).toBeTruthy();
  });

  it.each([
    ["a backdrop click", () => fireEvent.click(document.querySelector(".prompt-editor-scrim")!)],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["the editor's own close", () => fireEvent.click(screen.getByRole("button", { name: "close editor" }))],
  ])("a new prompt's editor closes on %s", (_label, close) => {
    setup([card("a")]);
    fireEvent.click(screen.getByRole("button", { name: /New prompt/ }));
    expect(screen.getByRole("dialog", { name: "New prompt" }).textContent).toContain("(new)");
    fireEvent.click(screen.getByRole("dialog", { name: "New prompt" }));
    expect(screen.getByRole("dialog", { name: "New prompt" })).toBeTruthy();
    close();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("Use prompt makes a card of the active product, saves it and opens it on the board", async () => {
    const { store, savePrompts, lists, templates } = setup([card("a", { order: 4 })], { initialTab: "library" });
    lists.getState().setPromptTemplates(await templates.listPromptTemplates());
    const first = (await templates.listPromptTemplates())[0];
    fireEvent.click(await screen.findByText(first.name));
    fireEvent.click(screen.getByRole("button", { name: "Use prompt" }));
    await screen.findByRole("dialog", { name: "Edit prompt" });
    expect(store.getState().prompts[1]).toMatchObject({ id: "new-id", productId: "p1", templateId: first.id, target: "api", order: 5, stage: "todo", running: false });
    expect(savePrompts).toHaveBeenCalledWith("/w", store.getState().prompts);
    expect(screen.getByText("2 prompts · 0 in progress · 0 done")).toBeTruthy();
  });
});
