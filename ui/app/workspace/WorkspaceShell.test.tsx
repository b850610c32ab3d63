// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { loadShellParts } from "./parts";
import { buildDoc, useDocsStore, type Doc } from "../../../documents";
import { createComposerService } from "../../../ai/context/composerService";
import { ServicesProvider, unavailableNamespace, type Services } from "../../stores/services";
import { useRouteStore, useWorkspaceStore } from "../../stores";
import { WorkspaceShell } from "./WorkspaceShell";

vi.mock("./windowFlows", async (importOriginal) => {
  const original = await importOriginal<typeof import("./windowFlows")>();
  const { createActiveContextStore } = await import("../../../planning");
  const memory = new Map<string, string>();
  const focus = createActiveContextStore({
    storage: { getItem: (k) => memory.get(k) ?? null, setItem: (k, v) => void memory.set(k, v), removeItem: (k) => void memory.delete(k) },
  });
  return { ...original, activeContextStore: () => focus };
});

// The rail is drawn on every render of the shell: its count tells when the whole shell was drawn.
const railDraws = vi.hoisted(() => ({ count: 0 }));
vi.mock("../../frame/nav/NavigationRail", async (importOriginal) => {
  const original = await importOriginal<typeof import("../../frame/nav/NavigationRail")>();
  return {
    ...original,
    NavigationRail: (props: Parameters<typeof original.NavigationRail>[0]) => {
      railDraws.count += 1;
      return original.NavigationRail(props);
    },
  };
});

const doc = (relpath: string, raw: string): Doc => buildDoc({ path: "/w/" + relpath, relpath, raw });
const alpha = doc("alpha.md", "# Alpha\nsaved");
const beta = doc("beta.md", "# Beta\nin memory");

function fakeServices(readDoc: (ws: string, relpath: string) => Promise<Doc>): Services {
  const docs = new Proxy(
    { readDoc },
    { get: (target, key) => (key === "readDoc" ? target.readDoc : unavailableNamespace<Record<string, unknown>>("docs")[key as string]) },
  );
  const stand = <T,>(name: string) => unavailableNamespace<T>(name);
  // The composer's controller counts while the shell draws, so it needs a working namespace.
  const composer = createComposerService({
    counter: { count: (text) => (text ? text.length : 0) },
    snapshots: { latest: async () => null } as never,
    bundles: { list: async () => [], save: async () => undefined } as never,
    clipboard: { writeText: async () => undefined } as never,
  });
  return new Proxy({ docs, composer, senders: [], openNewWindow: async () => undefined } as unknown as Services, {
    get: (target, key) => (key in target ? target[key as keyof Services] : stand(String(key))),
  });
}

const key = (k: string, mods: KeyboardEventInit = {}) => act(() => void fireEvent.keyDown(window, { key: k, ...mods }));
const escape = () => key("Escape");

function mount(readDoc = async (_ws: string, relpath: string) => doc(relpath, "# fresh " + relpath)) {
  return render(
    <ServicesProvider services={fakeServices(readDoc)}>
      <WorkspaceShell onNewProject={() => undefined} />
    </ServicesProvider>,
  );
}

const dialogs = () => screen.queryAllByRole("dialog").map((d) => d.getAttribute("aria-label"));

beforeEach(() => {
  useWorkspaceStore.setState({ workspace: { path: "/w", name: "w" } });
  useRouteStore.getState().setRoute({ space: "plan", tool: "releases", detailId: null });
  useDocsStore.setState({ docs: [alpha, beta], activeRelpath: "alpha.md", buffer: { text: "# Alpha\nedited", savedText: alpha.raw } });
});
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspace: null });
});

async function chooseFile(relpath: string) {
  key("k", { ctrlKey: true });
  const row = [...document.querySelectorAll(".pal-item")].find((r) => r.querySelector(".pal-hint")?.textContent === relpath)!;
  await act(async () => void fireEvent.click(row));
}

beforeAll(loadShellParts);

describe("overlays and Escape", () => {
  it("one Escape closes the palette and the composer under it", () => {
    mount();
    fireEvent.click(screen.getByText("Compose context").closest("button")!);
    key("k", { metaKey: true });
    expect(dialogs()).toEqual(["Compose context", "Command palette"]);
    escape();
    expect(dialogs()).toEqual([]);
  });

  it("the palette opens and closes without drawing the shell again, by each of its ways", () => {
    mount();
    const drawn = railDraws.count;
    const ways: Array<[string, () => void, () => void]> = [
      ["Mod+K", () => key("k", { ctrlKey: true }), () => key("k", { metaKey: true })],
      ["the top bar's search and Escape", () => fireEvent.click(document.querySelector(".search-trigger")!), escape],
      ["the top bar's search and the backdrop", () => fireEvent.click(document.querySelector(".search-trigger")!), () => fireEvent.click(document.querySelector(".palette-scrim")!)],
    ];
    for (const [way, open, close] of ways) {
      open();
      expect(dialogs(), way).toEqual(["Command palette"]);
      close();
      expect(dialogs(), way).toEqual([]);
    }
    expect(railDraws.count).toBe(drawn);
  });

  it("an editor listening in the capture phase takes Escape alone", () => {
    mount();
    key("k", { ctrlKey: true });
    const nested = vi.fn((e: KeyboardEvent) => e.stopPropagation());
    window.addEventListener("keydown", nested, true);
    try {
      escape();
      expect(nested).toHaveBeenCalledTimes(1);
      expect(dialogs()).toEqual(["Command palette"]);
    } finally {
      window.removeEventListener("keydown", nested, true);
    }
    escape();
    expect(dialogs()).toEqual([]);
  });

  it("Escape with the discard confirm over the settings modal refuses and closes both; document and tool stay", async () => {
    mount();
    await chooseFile("beta.md");
    expect(screen.getByRole("alertdialog", { name: "Discard changes?" })).toBeTruthy();
    key(",", { ctrlKey: true });
    expect(dialogs()).toEqual(["Settings"]);
    await act(async () => escape());
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(dialogs()).toEqual([]);
    expect(useDocsStore.getState()).toMatchObject({ activeRelpath: "alpha.md", buffer: { text: "# Alpha\nedited" } });
    expect(useRouteStore.getState().route.tool).toBe("releases");
  });
});

describe("opening a document", () => {
  it("Discard opens the other document as read afresh, on the Documents tool", async () => {
    mount();
    await chooseFile("beta.md");
    await act(async () => void fireEvent.click(screen.getByText("Discard")));
    expect(useRouteStore.getState().route.tool).toBe("docs");
    expect(useDocsStore.getState()).toMatchObject({ activeRelpath: "beta.md", buffer: { text: "# fresh beta.md", savedText: "# fresh beta.md" } });
  });

  it("the open document again never asks and keeps its unsaved text", async () => {
    const readDoc = vi.fn(async () => alpha);
    mount(readDoc);
    await chooseFile("alpha.md");
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(readDoc).not.toHaveBeenCalled();
    expect(useDocsStore.getState().buffer?.text).toBe("# Alpha\nedited");
    expect(useRouteStore.getState().route.tool).toBe("docs");
  });

  it("a failed fresh read opens the document from memory", async () => {
    useDocsStore.setState({ buffer: { text: alpha.raw, savedText: alpha.raw } });
    mount(async () => {
      throw new Error("gone");
    });
    await chooseFile("beta.md");
    expect(useDocsStore.getState()).toMatchObject({ activeRelpath: "beta.md", buffer: { text: beta.raw } });
  });
});
