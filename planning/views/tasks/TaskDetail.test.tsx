// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Doc } from "../../../documents";
import type { PromptCard } from "../../../ai/prompts/cards";
import { createPromptCardStore } from "../../../ai/prompts/promptCardStore";
import type { RunRecord } from "../../../ai/runs/runRecords";
import { createRunRecordStore } from "../../../ai/runs/runRecordStore";
import type { Task } from "../../model/records";
import { bugfix, feature, release, task } from "../../testing";
import { ServicesProvider, type Services } from "../../../ui/stores/services";
import {
  useActiveProductStore,
  useToastStore,
  useWorkspaceStore,
} from "../../../ui/stores";
import { taskViewStore } from "../prefs/viewPrefs";
import { TaskDetail } from "./TaskDetail";
import { BLANK_PROMPT, type TaskPromptPorts } from "./TaskPrompts";
import { useBugfixesStore, useFeaturesStore, useReleasesStore, useTasksStore } from "../../stores";

const records = <T,>(list: T[]) => list;
const stored = (id = "t") => useTasksStore.getState().items.find((t) => t.id === id)!;
const card = (over: Partial<PromptCard> & { id: string }): PromptCard => ({
  title: over.id, kind: "custom", body: "Do it", variables: {}, contextPaths: [], target: "api", stage: "todo", order: 0, createdAt: 0, running: false, ...over,
});
const run = (over: Partial<RunRecord> & { id: string; promptId: string }): RunRecord => ({
  promptTitle: "Old prompt", target: "api", startedAt: Date.UTC(2025, 0, 5, 12), finishedAt: 0, promptBody: "", output: "", relpath: `responses/${over.id}.md`, ...over,
});

let ports: TaskPromptPorts & { runPromptCards: ReturnType<typeof vi.fn> };
let settings: { defaultTarget: string; permissionMode: string };
let savePrompts: ReturnType<typeof vi.fn>;
const handlers = { onBack: vi.fn(), onDelete: vi.fn(), onOpenDoc: vi.fn(), onOpenDocPath: vi.fn(), onOpenPromptCard: vi.fn() };

beforeEach(() => {
  Object.values(handlers).forEach((fn) => fn.mockClear());
  settings = { defaultTarget: "copy", permissionMode: "plan" };
  ports = { cards: createPromptCardStore(), runs: createRunRecordStore(), runPromptCards: vi.fn(async () => undefined), settings: () => settings };
  savePrompts = vi.fn(async () => undefined);
  useWorkspaceStore.setState({ workspace: { path: "/ws", name: "Acme" } });
  useActiveProductStore.getState().setActive("/ws", "p");
  useFeaturesStore.getState().setItems(records([feature({ id: "f1", title: "Search" })]));
  useReleasesStore.getState().setItems(records([release({ id: "r1", version: "1.2.0", name: "Spring" }), release({ id: "r2", version: "2.0.0" })]));
  useBugfixesStore.getState().setItems(records([bugfix({ id: "bf1", releaseId: "r2" })]));
  useToastStore.getState().clear();
  taskViewStore().setState({ mode: "full" });
});
afterEach(cleanup);

let attachments: { pick: ReturnType<typeof vi.fn>; save: ReturnType<typeof vi.fn>; remove: ReturnType<typeof vi.fn> };

function mount(t: Task | null, props: { backLabel?: string; docs?: Doc[] } = {}) {
  useTasksStore.getState().setItems(records(t ? [t] : []));
  attachments = { pick: vi.fn(async () => ["/x/a.png", "/x/b.png"]), save: vi.fn(), remove: vi.fn(async () => undefined) };
  const services = {
    tasks: { load: vi.fn(), saveAll: vi.fn(async () => undefined) },
    prompts: { savePrompts },
    attachments,
  } as unknown as Services;
  return render(
    <ServicesProvider services={services}>
      <TaskDetail taskId="t" docs={props.docs ?? []} backLabel={props.backLabel} prompts={ports} {...handlers} />
    </ServicesProvider>,
  );
}
const button = (name: string | RegExp) => screen.getByRole("button", { name }) as HTMLButtonElement;
const withStep = (over: Partial<Task> = {}) => task({ id: "t", title: "Wire it", todos: [{ id: "s1", text: "First step", done: false }], ...over });

describe("TaskDetail", () => {
  it.each([
    ["Bugs", "This bug no longer exists."],
    [undefined, "This task no longer exists."],
  ])("a missing task with back label %s", (backLabel, text) => {
    mount(null, { backLabel });
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("restores an emptied title, trims a typed one, and moves between feature and release", () => {
    mount(task({ id: "t", title: "Wire it", releaseId: "r1" }));
    const title = screen.getByLabelText("Title") as HTMLInputElement;
    fireEvent.change(title, { target: { value: "  " } });
    fireEvent.blur(title);
    expect(title.value).toBe("Wire it");
    fireEvent.change(title, { target: { value: "  Wire it up " } });
    fireEvent.blur(title);
    expect(stored().title).toBe("Wire it up");
    fireEvent.change(screen.getByLabelText("Feature"), { target: { value: "f1" } });
    expect(stored()).not.toHaveProperty("releaseId");
    expect(screen.getByText("No release")).toBeTruthy();
    fireEvent.change(screen.getByLabelText("Feature"), { target: { value: "" } });
    expect(stored()).not.toHaveProperty("featureId");
    expect((screen.getByLabelText("Release") as HTMLSelectElement).value).toBe("");
  });

  it("shows a bug's release through its bugfix and no Release field", () => {
    mount(task({ id: "t", bugfixId: "bf1" }));
    expect(screen.getByText("Bug in").parentElement!.textContent).toContain("v2.0.0");
    expect(screen.queryByLabelText("Release")).toBeNull();
  });

  it("makes a step's prompt with a model target, links it and opens it", async () => {
    mount(withStep());
    await act(async () => fireEvent.click(button("Add prompt")));
    const made = ports.cards.getState().prompts[0];
    expect(made).toMatchObject({ title: "First step", target: "claude-cli", taskId: "t", todoId: "s1", stage: "todo", body: "" });
    expect(stored().todos[0].promptId).toBe(made.id);
    expect(handlers.onOpenPromptCard).toHaveBeenCalledWith(made.id);
  });

  it("links nothing when the cards cannot be saved", async () => {
    savePrompts.mockRejectedValueOnce(new Error("disk full"));
    mount(withStep());
    await act(async () => fireEvent.click(button("Add prompt")));
    expect(useToastStore.getState().toast?.message).toBe("disk full");
    expect(stored().todos[0]).not.toHaveProperty("promptId");
    expect(handlers.onOpenPromptCard).not.toHaveBeenCalled();
  });

  it.each([
    ["plan", "claude-cli", false],
    ["acceptEdits", "claude-cli", true],
    ["bypassPermissions", "copy", true],
    ["acceptEdits", "api", false],
  ])("permission mode %s with target %s asks first: %s", async (mode, target, asks) => {
    settings.permissionMode = mode;
    ports.cards.getState().setPrompts([card({ id: "c1", title: "Fix", target })]);
    mount(withStep({ todos: [{ id: "s1", text: "x", done: false, promptId: "c1" }] }));
    await act(async () => fireEvent.click(button("Run prompt")));
    if (asks) {
      expect(screen.getByText("Run “Fix”?")).toBeTruthy();
      expect(screen.getByText(`This will let Claude modify files in Acme (permission mode: ${mode}). Continue?`)).toBeTruthy();
      expect(ports.runPromptCards).not.toHaveBeenCalled();
      await act(async () => fireEvent.click(button("Run")));
    }
    expect(ports.runPromptCards).toHaveBeenCalledWith(["c1"]);
    if (target === "copy") expect(ports.cards.getState().prompts[0].target).toBe("claude-cli");
    expect(stored().todos[0].done).toBe(false);
  });

  it("refuses a blank prompt and ignores runs while one is going", async () => {
    ports.cards.getState().setPrompts([card({ id: "c1", body: "  " })]);
    mount(withStep({ todos: [{ id: "s1", text: "x", done: false, promptId: "c1" }] }));
    await act(async () => fireEvent.click(button("Run prompt")));
    expect(useToastStore.getState().toast?.message).toBe(BLANK_PROMPT);
    act(() => ports.cards.getState().setRunning(true));
    expect(button("Run prompt").disabled).toBe(true);
  });

  it("lists a prompt's runs and moves them to past responses after unlinking", () => {
    ports.cards.getState().setPrompts([card({ id: "c1", title: "Fix" })]);
    ports.runs.getState().setRuns([run({ id: "r1", promptId: "c1", taskId: "t", error: "boom" }), run({ id: "r0", promptId: "gone", taskId: "t" })]);
    mount(withStep({ todos: [{ id: "s1", text: "x", done: false, promptId: "c1" }] }));
    expect(screen.getByText("Jan 5, 2025 · failed")).toBeTruthy();
    expect(screen.getByText("Old prompt · Jan 5, 2025")).toBeTruthy();
    fireEvent.click(button("Unlink prompt"));
    expect(stored().todos[0]).not.toHaveProperty("promptId");
    expect(screen.getByText("Past responses").parentElement!.textContent).toContain("Old prompt");
    expect(button("Add prompt")).toBeTruthy();
  });

  it("links the last document, leaving the dialog open and Link disabled", () => {
    const docs = [{ relpath: "a.md", title: "Alpha", name: "a.md", type: "notes" }] as Doc[];
    mount(task({ id: "t", docRefs: ["gone.md"] }), { docs });
    fireEvent.click(screen.getByRole("tab", { name: /Files/ }));
    expect(screen.getByText("gone.md (missing)")).toBeTruthy();
    fireEvent.click(button(/Link$/));
    fireEvent.click(screen.getByText("Alpha"));
    expect(stored().docRefs).toEqual(["gone.md", "a.md"]);
    expect(screen.getByText("Every document is already linked.")).toBeTruthy();
    fireEvent.click(button("Done"));
    expect(button(/Link$/).disabled).toBe(true);
  });

  it("saves trimmed notes, and Escape with the notes dialog open leaves full screen on", () => {
    mount(task({ id: "t" }));
    fireEvent.click(screen.getByRole("tab", { name: "Notes" }));
    fireEvent.click(button("Full screen"));
    fireEvent.click(button(/Add notes/));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(button("Exit full screen")).toBeTruthy();
    expect(document.querySelector(".tool-view.task-page")?.classList.contains("fullscreen")).toBe(true);
    fireEvent.click(button(/Add notes/));
    fireEvent.change(screen.getByLabelText("Note"), { target: { value: "  line one\nline two  " } });
    fireEvent.click(button("Save note"));
    expect(stored().notes).toBe("line one\nline two");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(button("Full screen")).toBeTruthy();
  });

  it("adds nothing when one copy of a batch fails, and removes an attachment whose file cannot be deleted", async () => {
    const kept = { id: "k", name: "k.txt", relPath: ".vantrel/attachments/t/k.txt", addedAt: 0 };
    mount(task({ id: "t", attachments: [kept] }));
    attachments.save.mockResolvedValueOnce({ id: "a", name: "a.png", relPath: "x", addedAt: 1 }).mockRejectedValueOnce(new Error("copy failed"));
    fireEvent.click(screen.getByRole("tab", { name: /Files/ }));
    await act(async () => fireEvent.click(button(/Attach/)));
    expect(useToastStore.getState().toast?.message).toBe("copy failed");
    expect(stored().attachments).toEqual([kept]);
    expect(button(/Attach/).textContent).toContain("Attach");
    attachments.remove.mockRejectedValueOnce(new Error("locked"));
    await act(async () => fireEvent.click(button("Remove attachment")));
    expect(useToastStore.getState().toast?.message).toBe("locked");
    expect(stored().attachments).toEqual([]);
  });
});
