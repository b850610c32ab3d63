// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildDoc, createDocsStore, type Doc } from "../../documents";
import { createTemplateListStore } from "../../ui/stores/loadedData";
import { createIntegrationSwitchStore } from "../integrations/switchStore";
import type { PromptCard } from "../prompts/cards";
import { createPromptCardStore } from "../prompts/promptCardStore";
import type { AssistantSettingsStore } from "../settings/assistantSettings";
import { memoryStorage } from "../testing/memoryStorage";
import type { PromptCardEditorDeps } from "./deps";
import { AUTOSAVE_DELAY_MS, PromptCardEditor } from "./PromptCardEditor";
import { AssistMenu, AssistModal } from "../../documents/editor/Assist";

function setup(options: { card?: Partial<PromptCard>; persist?: () => Promise<void>; framed?: boolean } = {}) {
  const cards = createPromptCardStore();
  const docs = createDocsStore();
  const switches = createIntegrationSwitchStore({ storage: memoryStorage().storage });
  switches.getState().setEnabled("gemini", false);
  let ids = 0;
  const written: Array<{ relpath: string; text: string }> = [];
  const deps: PromptCardEditorDeps = {
    cards,
    docs,
    templates: createTemplateListStore(),
    assistantSettings: { getState: () => ({ defaultTarget: "claude-cli" }) } as unknown as Pick<AssistantSettingsStore, "getState">,
    switches,
    senders: [
      { id: "copy", label: "Clipboard" },
      { id: "claude-cli", label: "Claude CLI" },
      { id: "api", label: "Anthropic API" },
      { id: "gemini", label: "Gemini" },
    ],
    activeProductId: () => "prod",
    // One token per word keeps the figures readable.
    buildPayload: (text, list) => {
      const full = [text, ...list.map((d) => d.raw)].join(" ");
      return { text: full, totalTokens: full.split(/\s+/).filter(Boolean).length };
    },
    assist: vi.fn(async () => "Rewritten"),
    copy: vi.fn(async () => undefined),
    workspacePath: () => "/ws",
    createFolder: async () => undefined,
    createDoc: async (_path, relpath, text) => {
      written.push({ relpath, text });
      return buildDoc({ path: `/ws/${relpath}`, relpath, raw: text });
    },
    newId: () => `id-${++ids}-aaaaaaaaaaaa`,
    AssistMenu,
    AssistModal,
  };
  let card: PromptCard | null = null;
  if (options.card) {
    card = { id: "c1", title: "", kind: "fix", body: "", variables: {}, contextPaths: [], target: "copy", stage: "todo", order: 0, createdAt: 1, running: false, ...options.card };
    cards.getState().setPrompts([card]);
  }
  const props = {
    onClose: vi.fn(),
    onRun: vi.fn(),
    persist: vi.fn(options.persist ?? (async () => undefined)),
    showToast: vi.fn(),
    showError: vi.fn(),
  };
  const view = render(<PromptCardEditor card={card} deps={deps} framed={options.framed} {...props} />);
  const stored = () => cards.getState().prompts.find((c) => c.id === (card?.id ?? "id-1-aaaaaaaaaaaa"));
  const rerender = () => view.rerender(<PromptCardEditor card={stored() ?? null} deps={deps} framed={options.framed} {...props} />);
  return { cards, docs, deps, props, view, stored, rerender, written };
}

const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const instruction = () => screen.getByPlaceholderText(/What should the agent do/);
const click = async (name: string | RegExp, role: "button" | "menuitem" = "button") => {
  await act(async () => {
    fireEvent.click(screen.getByRole(role, { name }));
  });
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("saving", () => {
  it("autosaves 700 ms after the last change, with the filled body", async () => {
    const { props, stored } = setup();
    fireEvent.change(instruction(), { target: { value: "Fix {{area}}\nand {{file}}" } });
    type("area", "auth");
    await act(async () => vi.advanceTimersByTime(AUTOSAVE_DELAY_MS - 1));
    expect(stored()).toBeUndefined();
    await act(async () => vi.advanceTimersByTime(1));
    expect(props.persist).toHaveBeenCalledTimes(1);
    expect(stored()).toMatchObject({ title: "Fix auth", body: "Fix auth\nand {{file}}", productId: "prod", target: "claude-cli", kind: "feature" });
  });

  it("an opened card is saved once after opening; Escape closes with one more save", async () => {
    const { props, stored } = setup({ card: { title: "T", body: "Do {{x}}", variables: { x: "y" } } });
    await act(async () => vi.advanceTimersByTime(AUTOSAVE_DELAY_MS));
    expect(stored()?.body).toBe("Do y");
    await act(async () => {
      fireEvent.keyDown(document.body, { key: "Escape" });
    });
    expect(props.onClose).toHaveBeenCalledTimes(1);
    expect(props.persist).toHaveBeenCalledTimes(2);
  });

  it("a page that unmounts the editor still gets the closing save", async () => {
    const { view, stored, props } = setup({ framed: false });
    type("Title", "Only a title");
    await act(async () => view.unmount());
    expect(stored()).toMatchObject({ title: "Only a title", body: "" });
    expect(props.persist).toHaveBeenCalledTimes(1);
  });

  it("stores nothing without a title or an instruction; Save says so", async () => {
    const { view, cards, props } = setup();
    await click("Save");
    expect(props.showError).toHaveBeenCalledWith("Add a title or instruction.");
    await act(async () => vi.advanceTimersByTime(5 * AUTOSAVE_DELAY_MS));
    await act(async () => view.unmount());
    expect(cards.getState().prompts).toEqual([]);
    expect(props.persist).not.toHaveBeenCalled();
  });

  it.each([
    ["Save", true],
    ["Run", false],
  ])("%s after a failed persist neither closes nor runs, and says why", async (button) => {
    const { props, stored } = setup({ persist: async () => Promise.reject(new Error("Couldn't save .vantrel/prompts.json: disk full")) });
    type("Title", "T");
    await click(button);
    expect(stored()?.title).toBe("T");
    expect(props.onClose).not.toHaveBeenCalled();
    expect(props.onRun).not.toHaveBeenCalled();
    expect(props.showToast).not.toHaveBeenCalled();
    expect(props.showError).toHaveBeenCalledWith("Couldn't save .vantrel/prompts.json: disk full");
    expect((screen.getByLabelText("Title") as HTMLInputElement).value).toBe("T");
  });

  it("Save toasts and closes; Run saves and hands the id over, staying open", async () => {
    const { props } = setup({ card: { title: "T" } });
    await click(/Run/);
    expect(props.onRun).toHaveBeenCalledWith("c1");
    expect(props.onClose).not.toHaveBeenCalled();
    await click("Save");
    expect(props.showToast).toHaveBeenCalledWith("Saved", "check");
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it("an edit while the card runs keeps the run's fields", async () => {
    const { cards, stored } = setup({ card: { title: "T", body: "B" } });
    cards.getState().upsert({ ...stored()!, running: true, startedAt: 5, output: "partial" });
    type("Title", "T2");
    await act(async () => vi.advanceTimersByTime(AUTOSAVE_DELAY_MS));
    expect(stored()).toMatchObject({ title: "T2", running: true, startedAt: 5, output: "partial" });
  });

  it("Delete removes the card and no pending or closing save brings it back", async () => {
    const { cards, view, props } = setup({ card: { title: "T" } });
    type("Title", "changed");
    await click("Delete prompt");
    await act(async () => vi.advanceTimersByTime(AUTOSAVE_DELAY_MS));
    await act(async () => view.unmount());
    expect(cards.getState().prompts).toEqual([]);
    expect(props.onClose).toHaveBeenCalledTimes(1);
    expect(props.persist).toHaveBeenCalledTimes(1);
  });
});

describe("controls", () => {
  it("the permission select follows the target, and the chosen mode is still saved", async () => {
    const { stored } = setup({ card: { title: "T", target: "claude-cli" } });
    type("Permission mode", "plan");
    type("Target", "api");
    expect(screen.queryByLabelText("Permission mode")).toBeNull();
    await act(async () => vi.advanceTimersByTime(AUTOSAVE_DELAY_MS));
    expect(stored()).toMatchObject({ target: "api", permissionMode: "plan" });
  });

  it("lists a switched-off current target as off and hides the other switched-off ones", () => {
    setup({ card: { title: "T", target: "gemini" } });
    const labels = Array.from((screen.getByLabelText("Target") as HTMLSelectElement).options).map((o) => o.text);
    expect(labels).toEqual(["Clipboard", "Claude CLI", "Anthropic API", "Gemini (off)"]);
  });

  it("counts and copies the payload with the ticked documents", async () => {
    const { docs, deps, props } = setup();
    const doc: Doc = buildDoc({ path: "/ws/a.md", relpath: "a.md", raw: "one two three" });
    act(() => docs.getState().setDocs([doc]));
    expect((screen.getByRole("button", { name: "Copy assembled payload" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(instruction(), { target: { value: "Read this" } });
    fireEvent.click(screen.getByRole("button", { name: /Connected docs/ }));
    fireEvent.click(screen.getByRole("checkbox"));
    expect([...document.querySelectorAll(".card-editor-foot-meta")].map((m) => m.textContent).join(" ")).toBe("5 tokens · via claude-cli");
    await click("Copy assembled payload");
    expect(deps.copy).toHaveBeenCalledWith("Read this one two three");
    expect(props.showToast).toHaveBeenCalledWith("Copied 5 tokens", "copy");
  });

  it("Save as doc twice gives a second path with eight characters of a new id", async () => {
    const { written, rerender, docs } = setup({ card: { title: "Fix login", output: "Done." } });
    rerender();
    await click(/Save as doc/);
    await click(/Save as doc/);
    expect(written.map((w) => w.relpath)).toEqual(["responses/fix-login-response.md", "responses/fix-login-response-id-1-aaa.md"]);
    expect(docs.getState().docs).toHaveLength(2);
  });

  it("shows the error instead of the response when the last run failed", () => {
    setup({ card: { title: "T", output: "partial", error: "boom" } });
    expect(screen.getByText("boom")).toBeTruthy();
    expect(screen.queryByRole("button", { name: /Save as doc/ })).toBeNull();
  });
});

describe("assist", () => {
  it.each([true, false])("Custom asks first; Escape in the modal closes only the modal (framed: %s)", async (framed) => {
    // Stands for a host frame that closes the editor on Escape.
    const host = vi.fn();
    window.addEventListener("keydown", host);
    const { deps, props } = setup({ framed });
    fireEvent.change(instruction(), { target: { value: "Draft" } });
    await click(/Generate/);
    await click("Custom…", "menuitem");
    fireEvent.change(screen.getByPlaceholderText(/make it more specific/), { target: { value: "add criteria" } });
    await act(async () => {
      fireEvent.click(within(screen.getByRole("dialog", { name: "Custom instruction" })).getByRole("button", { name: "Run" }));
    });
    expect(deps.assist).toHaveBeenCalledWith({ action: "custom", text: "Draft", instruction: "add criteria", mode: "prompt" });
    expect(screen.getByText("New instruction")).toBeTruthy();
    await act(async () => {
      fireEvent.keyDown(document.body, { key: "Escape" });
    });
    expect(screen.queryByText("New instruction")).toBeNull();
    expect(props.onClose).not.toHaveBeenCalled();
    expect(host).not.toHaveBeenCalled();
    window.removeEventListener("keydown", host);
  });

  it("Accept replaces the instruction", async () => {
    setup({ card: { title: "T", body: "old" } });
    await click(/Generate/);
    await click("Write from title", "menuitem");
    await click("Accept");
    expect((instruction() as HTMLTextAreaElement).value).toBe("Rewritten");
  });
});
