// @vitest-environment jsdom
import "../tokens/loadForTests";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildDoc, type Doc } from "../../documents/model/doc";
import { useDocsStore } from "../../documents/service/docsStore";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import type { PromptOptions } from "../../ui/shell/useDialogs";
import { useToastStore } from "../../ui/stores";
import { createComposerService } from "../context/composerService";
import type { ContextBundle, Snapshot } from "../ports";
import type { Sender, SenderResult } from "../senders/types";
import { ContextComposer, type ComposerPlacement } from "./ContextComposer";
import { createComposerStore, type ComposerStore } from "./composerStore";
import { useComposerController, type ComposerControllerOptions } from "./useComposerController";

const doc = (relpath: string, raw: string): Doc => buildDoc({ path: `/w/${relpath}`, relpath, raw });
const alpha = doc("notes/alpha.md", "# Alpha\none two three");
const beta = doc("beta.md", "# Beta\nfour five");

// One token per word keeps every figure readable in the assertions.
const words = (text: string | null | undefined) => (text ? (text.match(/\S+/g) ?? []).length : 0);

interface Fixture {
  services: Services;
  files: Map<string, ContextBundle[]>;
  clipboard: string[];
  saveBundles: ReturnType<typeof vi.fn>;
  snapshots: ReturnType<typeof vi.fn>;
}

function fixture(senders: Sender[] = []): Fixture {
  const files = new Map<string, ContextBundle[]>();
  const clipboard: string[] = [];
  const saveBundles = vi.fn(async (path: string, list: ContextBundle[]) => void files.set(path, list));
  const snapshots = vi.fn(async (): Promise<Snapshot[]> => []);
  const composer = createComposerService({
    counter: { count: words },
    snapshots: { list: snapshots },
    bundles: { list: async (path) => files.get(path) ?? [], saveAll: saveBundles },
    clipboard: { writeText: async (text) => void clipboard.push(text) },
  });
  return { services: { composer, senders } as unknown as Services, files, clipboard, saveBundles, snapshots };
}

let store: ComposerStore;
function Harness(props: Omit<ComposerControllerOptions, "store"> & { placement: ComposerPlacement }) {
  const view = useComposerController({ ...props, store });
  return props.open ? <ContextComposer placement={props.placement} {...view} /> : null;
}

function mount(fx: Fixture, opts: Partial<ComposerControllerOptions> & { placement?: ComposerPlacement } = {}) {
  const onClose = vi.fn();
  const prompt = vi.fn(async (_options: PromptOptions): Promise<string | null> => "Mine");
  const props = { open: true, onClose, workspacePath: "/w", projectRoot: "/code", prompt, placement: "modal" as const, ...opts };
  const utils = render(
    <ServicesProvider services={fx.services}>
      <Harness {...props} />
    </ServicesProvider>,
  );
  const rerender = (more: Partial<typeof props>) =>
    utils.rerender(
      <ServicesProvider services={fx.services}>
        <Harness {...props} {...more} />
      </ServicesProvider>,
    );
  return { onClose, prompt, rerender };
}

const settle = () => act(async () => undefined);
const click = (el: Element) => act(async () => void fireEvent.click(el));
const row = (relpath: string) => screen.getByRole("checkbox", { name: relpath }).closest(".pick-row")!;
const button = (name: RegExp | string) => screen.getByRole("button", { name });
const toast = () => useToastStore.getState().toast;

beforeEach(() => {
  store = createComposerStore();
  useDocsStore.setState({ docs: [alpha, beta] });
  useToastStore.setState({ toast: null });
});
afterEach(cleanup);

describe("picking and copying", () => {
  it("counts picked documents live and copies the assembled text, then closes", async () => {
    const fx = fixture();
    const { onClose } = mount(fx);
    expect(button(/Copy/).hasAttribute("disabled")).toBe(true);
    expect(row("beta.md").textContent).toContain("4");
    await click(row("beta.md"));
    await click(row("notes/alpha.md"));
    expect(store.getState().selection).toEqual(["beta.md", "notes/alpha.md"]);
    const text = "## beta.md\n\n# Beta\nfour five\n\n\n## notes/alpha.md\n\n# Alpha\none two three\n";
    expect(screen.getByText(`tokens · 0.0% of 200K context · 2 docs`)).toBeTruthy();
    expect(document.querySelector(".token-meter .figure")!.textContent).toBe(String(words(text)));
    await click(button(/Copy/));
    expect(fx.clipboard).toEqual([text]);
    expect(toast()).toEqual({ message: `Copied ${words(text)} tokens`, icon: "check" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("a selection whose documents are all gone still copies an empty text", async () => {
    const fx = fixture();
    store.setState({ selection: ["gone.md"] });
    const { onClose } = mount(fx);
    // Mounting opens the workspace, which clears the selection; set it again as a load would.
    await act(async () => store.setState({ selection: ["gone.md"] }));
    expect(screen.getByText("Select docs to see context statistics.")).toBeTruthy();
    await click(button(/Copy/));
    expect(fx.clipboard).toEqual([""]);
    expect(toast()?.message).toBe("Copied 0 tokens");
    expect(onClose).toHaveBeenCalled();
  });
});

describe("bundles", () => {
  it("saves under a prompted name, replacing a bundle of that name and moving it last", async () => {
    const fx = fixture();
    fx.files.set("/w", [
      { name: "Mine", filePaths: ["old.md"] },
      { name: "Other", filePaths: ["beta.md"] },
    ]);
    const { prompt } = mount(fx);
    await settle();
    expect(button("Save current…").hasAttribute("disabled")).toBe(true);
    await click(row("notes/alpha.md"));
    await click(button("Save current…"));
    const options = prompt.mock.calls[0][0];
    expect(options).toMatchObject({
      title: "Save bundle",
      label: "Name this selection so you can reload it later.",
      defaultValue: "New bundle",
      confirmLabel: "Save",
    });
    expect(options.validate?.("")).toBe("Name is required.");
    const saved = [
      { name: "Other", filePaths: ["beta.md"] },
      { name: "Mine", filePaths: ["notes/alpha.md"] },
    ];
    expect(fx.files.get("/w")).toEqual(saved);
    expect(store.getState().activeBundle).toBe("Mine");
    expect(toast()?.message).toBe("Saved bundle “Mine”");
    const entries = [...document.querySelectorAll(".bundle")];
    expect(entries.map((e) => e.textContent)).toEqual(["Other1×", "Mine1×"]);
    expect(entries[1].classList.contains("on")).toBe(true);
  });

  it("a failed write keeps the new list in memory but marks nothing and says why", async () => {
    const fx = fixture();
    fx.saveBundles.mockRejectedValueOnce(new Error("disk full"));
    mount(fx);
    await settle();
    await click(row("beta.md"));
    await click(button("Save current…"));
    expect(store.getState().bundles).toEqual([{ name: "Mine", filePaths: ["beta.md"] }]);
    expect(store.getState().activeBundle).toBeNull();
    expect(toast()).toEqual({ message: "disk full", icon: "history" });
  });

  it("loads only existing documents; deleting the active bundle clears the mark without loading it", async () => {
    const fx = fixture();
    fx.files.set("/w", [
      { name: "B", filePaths: ["gone.md", "beta.md"] },
      { name: "C", filePaths: ["notes/alpha.md"] },
    ]);
    mount(fx);
    await settle();
    await click(screen.getByText("B"));
    expect(store.getState()).toMatchObject({ selection: ["beta.md"], activeBundle: "B" });
    await click(button("Delete bundle C"));
    expect(store.getState()).toMatchObject({ selection: ["beta.md"], activeBundle: "B" });
    await click(button("Delete bundle B"));
    expect(store.getState().activeBundle).toBeNull();
    expect(fx.files.get("/w")).toEqual([]);
    expect(screen.getByText("No bundles yet.")).toBeTruthy();
  });

  it("another workspace clears the pick and shows its own bundles; a late read of the old one is dropped", async () => {
    const fx = fixture();
    let releaseOld!: (list: ContextBundle[]) => void;
    const list = vi.spyOn(fx.services.composer, "listBundles");
    list.mockImplementationOnce(() => new Promise((resolve) => (releaseOld = resolve)));
    fx.files.set("/other", [{ name: "Theirs", filePaths: [] }]);
    const { rerender } = mount(fx);
    await click(row("beta.md"));
    await act(async () => rerender({ workspacePath: "/other" }));
    await act(async () => releaseOld([{ name: "Stale", filePaths: [] }]));
    expect(store.getState().selection).toEqual([]);
    expect(store.getState().bundles.map((b) => b.name)).toEqual(["Theirs"]);
  });
});

describe("a bundle saved before the workspace's bundles are read", () => {
  it("is added to the stored ones, not to the previous workspace's list", async () => {
    const fx = fixture();
    fx.files.set("/w", [{ name: "Old", filePaths: [] }]);
    fx.files.set("/other", [{ name: "Theirs", filePaths: ["x.md"] }]);
    let release!: () => void;
    const list = vi.spyOn(fx.services.composer, "listBundles");
    const { rerender } = mount(fx);
    await settle();
    list.mockImplementationOnce((path) => new Promise((resolve) => (release = () => resolve(fx.files.get(path) ?? []))));
    await act(async () => rerender({ workspacePath: "/other" }));
    await click(row("beta.md"));
    await click(button("Save current…"));
    expect(fx.saveBundles).not.toHaveBeenCalled();
    await act(async () => release());
    await settle();
    expect(fx.files.get("/other")).toEqual([
      { name: "Theirs", filePaths: ["x.md"] },
      { name: "Mine", filePaths: ["beta.md"] },
    ]);
    expect(fx.files.get("/w")).toEqual([{ name: "Old", filePaths: [] }]);
  });
});

describe("hand off", () => {
  const terminal = (available: boolean, result: SenderResult = { output: "ok" }) => ({
    id: "claude-terminal",
    label: "Claude (Terminal)",
    available: vi.fn(async () => available),
    send: vi.fn(async () => result),
  });

  it.each([
    { name: "no workspace", workspacePath: null, root: "/code", sender: terminal(true), toast: ["Open a workspace first.", "history"], copied: false, closed: false },
    { name: "no project folder", workspacePath: "/w", root: null, sender: terminal(true), toast: ["No project folder connected — copied 6 tokens to clipboard. Connect one in Product settings to hand off into your codebase.", "sparkles"], copied: true, closed: true },
    { name: "no terminal sender", workspacePath: "/w", root: "/code", sender: null, toast: ["Claude CLI not found — copied 6 tokens to clipboard. Set its path in Settings.", "sparkles"], copied: true, closed: true },
    { name: "program not found", workspacePath: "/w", root: "/code", sender: terminal(false), toast: ["Claude CLI not found — copied 6 tokens to clipboard. Set its path in Settings.", "sparkles"], copied: true, closed: true },
    { name: "terminal refused", workspacePath: "/w", root: "/code", sender: terminal(true, { output: "", error: "Terminal could not be opened." }), toast: ["Terminal could not be opened.", "history"], copied: false, closed: false },
    { name: "handed over", workspacePath: "/w", root: "/code", sender: terminal(true), toast: ["Handed 6 tokens to the agent", "sparkles"], copied: false, closed: true },
  ])("$name", async (c) => {
    const fx = fixture(c.sender ? [c.sender] : []);
    const { onClose } = mount(fx, { workspacePath: c.workspacePath, projectRoot: c.root });
    await click(row("beta.md"));
    await click(button(/Hand off to agent/));
    expect(toast()).toEqual({ message: c.toast[0], icon: c.toast[1] });
    expect(fx.clipboard.length > 0).toBe(c.copied);
    expect(onClose.mock.calls.length > 0).toBe(c.closed);
    const sends = c.sender?.send.mock.calls ?? [];
    if (c.closed && !c.copied) expect(sends).toEqual([[{ payload: "## beta.md\n\n# Beta\nfour five\n", workspacePath: "/code" }]]);
    if (c.root === null) expect(sends).toEqual([]);
  });
});

describe("changes and counts", () => {
  it("shows the newest snapshot's change and drops a batch that a newer pick overtook", async () => {
    const fx = fixture();
    let releaseFirst!: (list: Snapshot[]) => void;
    fx.snapshots.mockImplementationOnce(() => new Promise((resolve) => (releaseFirst = resolve)));
    fx.snapshots.mockImplementation(async (_w: string, relpath: string) =>
      relpath === "beta.md" ? [{ timestamp: 5, content: "# Beta\nfour five six seven", summary: "" }] : [],
    );
    mount(fx);
    await click(row("beta.md"));
    await click(row("notes/alpha.md"));
    await act(async () => releaseFirst([{ timestamp: 1, content: "# Old heading", summary: "" }]));
    expect(screen.getByText("Changes vs. history")).toBeTruthy();
    expect(document.querySelector(".cs-delta")!.textContent).toBe("▼ -2");
    expect(document.querySelector(".cs-sections")).toBeNull();
  });

  it("asks for the change of each picked text once, and again after it was saved", async () => {
    const fx = fixture();
    const gamma = doc("gamma.md", "# Gamma\nseven");
    useDocsStore.setState({ docs: [alpha, beta, gamma] });
    mount(fx);
    for (const p of ["beta.md", "notes/alpha.md", "gamma.md"]) await click(row(p));
    await click(row("notes/alpha.md"));
    await act(async () => useDocsStore.setState({ docs: [alpha, doc("beta.md", "# Beta\nfour five six"), gamma] }));
    expect(fx.snapshots.mock.calls.map((c) => c[1])).toEqual(["beta.md", "notes/alpha.md", "gamma.md", "beta.md"]);
  });

  it("counts nothing while closed and keeps the pick across a close", async () => {
    const fx = fixture();
    const countText = vi.spyOn(fx.services.composer, "countText");
    const { rerender } = mount(fx, { open: false });
    await act(async () => store.getState().setSelection(["beta.md"]));
    expect(countText).not.toHaveBeenCalled();
    await act(async () => rerender({ open: true }));
    expect(countText).toHaveBeenCalledTimes(2);
    expect(screen.getByRole("checkbox", { name: "beta.md" })).toHaveProperty("checked", true);
  });
});

describe("closing", () => {
  it.each<ComposerPlacement>(["modal", "dock"])("Escape closes the %s", async (placement) => {
    const { onClose } = mount(fixture(), { placement });
    await act(async () => void fireEvent.keyDown(window, { key: "Escape" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("the scrim closes the modal, a click inside does not", async () => {
    const { onClose } = mount(fixture());
    await click(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
    await click(document.querySelector(".scrim")!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("the Escape that cancels the save prompt leaves the composer open", async () => {
    let answer!: (value: string | null) => void;
    const prompt = vi.fn(() => new Promise<string | null>((resolve) => (answer = resolve)));
    const { onClose } = mount(fixture(), { prompt });
    await click(row("beta.md"));
    await click(button("Save current…"));
    await act(async () => {
      fireEvent.keyDown(window, { key: "Escape" });
      answer(null);
    });
    expect(onClose).not.toHaveBeenCalled();
  });

  it("the dock shows the pick count, and its statistics start folded", async () => {
    mount(fixture(), { placement: "dock" });
    await click(row("beta.md"));
    expect(screen.getByText("1 selected")).toBeTruthy();
    const toggle = button("Statistics");
    expect(toggle.getAttribute("aria-expanded")).toBe("false");
    expect(screen.queryByText("Composition", { exact: false })).toBeNull();
    await click(toggle);
    expect(within(document.querySelector(".composer-stats")!).getByText("Readability")).toBeTruthy();
  });
});
