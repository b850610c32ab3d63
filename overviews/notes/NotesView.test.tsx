// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { buildDoc, useDocsStore, type Doc } from "../../documents";
import type { Product } from "../../planning";
import { release } from "../../planning/testing";
import { ServicesProvider } from "../../ui/stores/services";
import {
  useActiveProductStore,
  usePendingCreateStore,
  useToastStore,
  useWorkspaceStore,
} from "../../ui/stores";
import { NotesView } from "./NotesView";
import { asStoreItems } from "./activeProduct";
import { fakeServices } from "./testing";
import { useProductsStore, useReleasesStore } from "../../planning";

const product = { id: "p", name: "Atlas", slug: "atlas", color: "", order: 0, status: "active", createdAt: 0, docRoot: "products/atlas" } as Product;
const doc = (relpath: string, raw: string): Doc => buildDoc({ path: "/w/" + relpath, relpath, raw });
const dated = doc("products/atlas/notes/plan-1.md", '---\ntitle: "Plan"\ncreated: 1700049600000\nscope: release\nscopeRef: r1\ntag: design\n---\n\nBody text\n');
const plain = doc("products/atlas/notes/plain.md", "no frontmatter here");

function mount(docs: Doc[], docsService: Record<string, unknown> = {}, confirm = vi.fn(async () => true)) {
  const service = {
    createFolder: vi.fn(async () => undefined),
    createDoc: vi.fn(async (_ws: string, relpath: string, text: string) => doc(relpath, text)),
    saveDoc: vi.fn(async (_ws: string, _relpath: string, _text: string) => undefined),
    deleteDoc: vi.fn(async () => undefined),
    ...docsService,
  };
  useDocsStore.setState({ docs });
  const Live = () => <NotesView productDocs={useDocsStore((s) => s.docs)} confirm={confirm} uuid={() => "0a1b2c3d-0000"} />;
  render(
    <ServicesProvider services={fakeServices({ docs: service })}>
      <Live />
    </ServicesProvider>,
  );
  return { service, confirm };
}

const click = (name: string) => act(async () => void fireEvent.click(screen.getByRole("button", { name })));
const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });

beforeEach(() => {
  useWorkspaceStore.setState({ workspace: { path: "/w", name: "w" } });
  useActiveProductStore.setState({ byWorkspace: { "/w": "p" } });
  useProductsStore.getState().setItems(asStoreItems([product]));
  useReleasesStore.getState().setItems(asStoreItems([release({ id: "r1", version: "1.2.0" })]));
  useToastStore.setState({ toast: null });
});
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspace: null });
  useReleasesStore.getState().setItems([]);
});

describe("NotesView", () => {
  it("asks for a product while none is active", () => {
    useActiveProductStore.setState({ byWorkspace: {} });
    mount([dated]);
    expect(screen.getByRole("heading", { name: "Notes" })).toBeTruthy();
    expect(screen.queryByRole("button", { name: /New note/ })).toBeNull();
  });

  it("lists notes newest first, filters by scope and shows the same date in both layouts", () => {
    mount([plain, dated, doc("docs/other.md", "x")]);
    expect(screen.getByText(/^2 notes · ideas/)).toBeTruthy();
    const titles = () => [...document.querySelectorAll(".note-card-title")].map((e) => e.textContent);
    expect(titles()).toEqual(["Plan", "Untitled note"]);
    expect(document.querySelector(".note-scope-pill.scope-release")?.textContent).toBe("1.2.0");
    expect(document.querySelector(".note-scope-pill.scope-product")?.textContent).toBe("Atlas");
    fireEvent.click(screen.getByRole("button", { name: "Table" }));
    expect(screen.getByRole("columnheader", { name: "Updated" })).toBeTruthy();
    expect(screen.getAllByText("Nov 15").length).toBe(1);
    fireEvent.click(screen.getByRole("button", { name: "Feature" }));
    expect(screen.getByText("No notes with this scope.")).toBeTruthy();
    expect(screen.getByText(/^2 notes/)).toBeTruthy();
  });

  it("creates a note in the product's notes folder, titled from a punctuation-only name", async () => {
    const { service } = mount([]);
    expect(screen.getByText("No notes yet. Write the first one.")).toBeTruthy();
    await click("New note");
    type("Title", "!!!");
    type("Note", "  first line  \n");
    await click("Save note");
    expect(service.createFolder).toHaveBeenCalledWith("/w", "products/atlas/notes");
    expect(service.createDoc).toHaveBeenCalledWith("/w", "products/atlas/notes/note-0a1b2c3d.md", expect.stringContaining("\n\nfirst line\n"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useDocsStore.getState().docs.map((d) => d.relpath)).toEqual(["products/atlas/notes/note-0a1b2c3d.md"]);
  });

  it("scopes a note to Release with no release to choose: None, no ref written", async () => {
    useReleasesStore.getState().setItems([]);
    const { service } = mount([]);
    await click("New note");
    type("Title", "R");
    fireEvent.change(screen.getByLabelText("Tag type"), { target: { value: "release" } });
    const item = screen.getByLabelText("Item") as HTMLSelectElement;
    expect(item.disabled).toBe(true);
    expect(item.textContent).toBe("None");
    await click("Save note");
    const text = service.createDoc.mock.calls[0][2] as string;
    expect(text).toContain("scope: release\ntag: research\n");
    expect(text).not.toMatch(/scopeRef|release:/);
  });

  it("saves an edit over the stored text and keeps the dialog open when the write fails", async () => {
    const saveDoc = vi.fn().mockRejectedValueOnce(new Error("disk full")).mockResolvedValue(undefined);
    mount([dated], { saveDoc });
    fireEvent.click(screen.getByText("Plan"));
    expect(screen.getByRole("dialog", { name: "Edit note" })).toBeTruthy();
    type("Title", "Plan v2");
    await click("Save note");
    expect(useToastStore.getState().toast?.message).toBe("disk full");
    expect((screen.getByLabelText("Title") as HTMLInputElement).value).toBe("Plan v2");
    await click("Save note");
    const text = saveDoc.mock.calls[1][2] as string;
    expect(text).toContain('title: "Plan v2"\ncreated: 1700049600000\nscope: release\nscopeRef: r1\ntag: design\nrelease: r1\n');
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(useDocsStore.getState().docs[0].raw).toBe(text);
  });

  it("keeps the ref of a note whose release is gone unless another item is chosen", async () => {
    const orphan = doc("products/atlas/notes/o.md", "---\ntitle: \"O\"\nscope: release\nscopeRef: gone\n---\n\nx\n");
    const { service } = mount([orphan]);
    expect(document.querySelector(".note-scope-pill")?.textContent).toBe("Release");
    fireEvent.click(screen.getByText("O"));
    expect((screen.getByLabelText("Item") as HTMLSelectElement).value).toBe("gone");
    await click("Save note");
    expect(service.saveDoc.mock.calls[0][2]).toContain("scopeRef: gone\n");
  });

  it("deletes only after confirmation", async () => {
    const confirm = vi.fn().mockResolvedValueOnce(false).mockResolvedValue(true);
    const { service } = mount([dated], {}, confirm);
    fireEvent.click(screen.getByText("Plan"));
    await click("Delete");
    expect(service.deleteDoc).not.toHaveBeenCalled();
    await click("Delete");
    expect(service.deleteDoc).toHaveBeenCalledWith("/w", dated.relpath);
    expect(useDocsStore.getState().docs).toEqual([]);
    expect(useToastStore.getState().toast).toEqual({ message: "Deleted note", icon: "trash" });
  });

  it("opens a new draft for a pending note request, once", () => {
    usePendingCreateStore.getState().request("note");
    mount([]);
    expect(screen.getByRole("dialog", { name: "New note" })).toBeTruthy();
    expect(usePendingCreateStore.getState().pending).toBeNull();
    act(() => void fireEvent.keyDown(window, { key: "Escape" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
