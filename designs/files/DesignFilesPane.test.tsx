// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { useWorkspaceStore } from "../../ui/stores";
import { designFileKind, type DesignPack } from "../model/records";
import { DesignFilesPane, MAX_EDITABLE_CHARS } from "./DesignFilesPane";

// The editor's own behaviour is tested beside it; here a text area stands in for it.
vi.mock("./DesignCodeEditor", () => ({
  DesignCodeEditor: (props: { value: string; fileType: string; onChange(t: string): void; onSave(): void }) => (
    <div>
      <textarea aria-label={`editor ${props.fileType}`} value={props.value} onChange={(e) => props.onChange(e.target.value)} />
      <button type="button" onClick={props.onSave}>
        Mod-s
      </button>
    </div>
  ),
}));

const WS = "/ws";

function packOf(names: string[]): DesignPack {
  return {
    id: "p1",
    name: "Pack",
    files: names.map((name, i) => ({ id: `f${i}`, name, type: designFileKind(name) })),
    createdAt: 1,
    updatedAt: 1,
  };
}

function setup(files: Record<string, string>, service: { readFile?: Services["designService"]["readFile"] } = {}) {
  const disk = new Map(Object.entries(files));
  const readFile = vi.fn(
    service.readFile ??
      (async (_ws: string, _id: string, name: string) => {
        const text = disk.get(name);
        if (text === undefined) throw new Error(`ENOENT: ${name}`);
        return text;
      }),
  );
  const writeFile = vi.fn(async (_ws: string, _id: string, name: string, text: string) => void disk.set(name, text));
  const services = { designService: { readFile, writeFile } } as unknown as Services;
  const pack = packOf(Object.keys(files));
  const view = render(
    <ServicesProvider services={services}>
      <DesignFilesPane pack={pack} />
    </ServicesProvider>,
  );
  return { pack, disk, readFile, writeFile, view, services };
}

const editor = () => screen.findByRole("textbox");
const mark = () => document.querySelector(".design-files-unsaved");

beforeEach(() => useWorkspaceStore.setState({ workspace: { path: WS, name: "ws" } }));
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspace: null });
});

describe("design files pane", () => {
  it("shows No files and Select a file, without a bar, for a pack without files", () => {
    setup({});
    expect(screen.getByText("No files")).toBeTruthy();
    expect(screen.getByText("Select a file")).toBeTruthy();
    expect(screen.queryByText("Save")).toBeNull();
  });

  it("says a file is too large to edit instead of opening it, and opens a small one after it", async () => {
    setup({ "big.js": "x".repeat(MAX_EDITABLE_CHARS + 1), "small.css": "a{}" });
    expect((await screen.findByRole("note")).textContent).toMatch(/^This file is too large to edit here \(4\.0 MB\)/);
    expect(screen.queryByRole("textbox")).toBeNull();
    fireEvent.click(screen.getByText("small.css"));
    expect(((await editor()) as HTMLTextAreaElement).value).toBe("a{}");
    expect(screen.queryByRole("note")).toBeNull();
  });

  it("opens the first file; editing marks it unsaved, typing the text back or saving clears the mark", async () => {
    const { writeFile, pack } = setup({ "index.html": "<p>a</p>", "app.tsx": "x" });
    const box = await editor();
    expect(box.getAttribute("aria-label")).toBe("editor html");
    expect(mark()).toBeNull();
    fireEvent.change(box, { target: { value: "<p>b</p>" } });
    expect(mark()).not.toBeNull();
    fireEvent.change(box, { target: { value: "<p>a</p>" } });
    expect(mark()).toBeNull();
    // Mod-s on a saved file writes nothing.
    fireEvent.click(screen.getByText("Mod-s"));
    expect(writeFile).not.toHaveBeenCalled();
    fireEvent.change(box, { target: { value: "<p>c</p>" } });
    fireEvent.click(screen.getByText("Mod-s"));
    await vi.waitFor(() => expect(mark()).toBeNull());
    expect(writeFile).toHaveBeenCalledWith(WS, "p1", "index.html", "<p>c</p>");
    expect((screen.getByText("Save") as HTMLButtonElement).disabled).toBe(true);
    expect(pack.updatedAt).toBe(1);
  });

  it("keeps a file unsaved with the error shown when the write fails", async () => {
    const { writeFile } = setup({ "a.css": "a{}" });
    writeFile.mockRejectedValueOnce(new Error("disk full"));
    fireEvent.change(await editor(), { target: { value: "b{}" } });
    fireEvent.click(screen.getByText("Save"));
    expect(await screen.findByText("disk full")).toBeTruthy();
    expect(mark()).not.toBeNull();
    expect((screen.getByText("Save") as HTMLButtonElement).disabled).toBe(false);
  });

  it("drops unsaved edits when another file is chosen, and never shows one file's text as another's", async () => {
    const { disk, writeFile } = setup({ "a.html": "A", "b.json": "B", "c.js": "C" });
    fireEvent.change(await editor(), { target: { value: "edited" } });
    fireEvent.click(screen.getByText("b.json"));
    const box = await editor();
    expect((box as HTMLTextAreaElement).value).toBe("B");
    expect(box.getAttribute("aria-label")).toBe("editor json");
    disk.delete("c.js");
    fireEvent.click(screen.getByText("c.js"));
    expect(await screen.findByText("ENOENT: c.js")).toBeTruthy();
    expect(screen.queryByRole("textbox")).toBeNull();
    expect((screen.getByText("Save") as HTMLButtonElement).disabled).toBe(true);
    expect(writeFile).not.toHaveBeenCalled();
  });

  it("shows only the file chosen last when reads finish out of order", async () => {
    const pending: Record<string, (text: string) => void> = {};
    const readFile = (_ws: string, _id: string, name: string) => new Promise<string>((resolve) => (pending[name] = resolve));
    setup({ "a.html": "", "b.html": "" }, { readFile });
    expect(screen.getByText("Loading…")).toBeTruthy();
    fireEvent.click(screen.getByText("b.html"));
    await act(async () => pending["b.html"]("B text"));
    await act(async () => pending["a.html"]("A text"));
    expect(((await editor()) as HTMLTextAreaElement).value).toBe("B text");
  });

  it("reads nothing without an open workspace", () => {
    useWorkspaceStore.setState({ workspace: null });
    const { readFile } = setup({ "a.html": "A" });
    expect(readFile).not.toHaveBeenCalled();
  });
});
