// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { buildDoc, useDocsStore, type Doc } from "../../../documents";
import { noteMeta } from "../../../overviews/notes/notes";
import { useToastStore } from "../../../ui/stores";
import { release } from "../../testing";
import type { Release } from "../../model/records";
import { listServices, mountWith, seed } from "../features/testing";
import { newReleaseDocPath, ReleaseDocumentsSection } from "./ReleaseDocumentsSection";
import { releaseNotePath, ReleaseNotesSection } from "./ReleaseNotesSection";

afterEach(cleanup);

const doc = (relpath: string, raw: string): Doc => buildDoc({ path: "/w/" + relpath, relpath, raw });
const note = (relpath: string, fm: string) => doc(relpath, `---\ntitle: "${relpath}"\ntype: notes\n${fm}\n---\n\nbody\n`);
const button = (name: string | RegExp, root: HTMLElement = document.body) => within(root).getByRole("button", { name });
const r = release({ id: "r", version: "1.0" });

function docsServices(over: { createFails?: boolean } = {}) {
  const docs = {
    createFolder: vi.fn(async () => undefined),
    createDoc: vi.fn(async (_ws: string, relpath: string, raw: string) => {
      if (over.createFails) throw new Error("read-only");
      return doc(relpath, raw);
    }),
    saveDoc: vi.fn(async () => undefined),
  };
  return { ...listServices({ docs }), docs };
}

describe("release note and document paths", () => {
  it.each([
    ["products/a", "Fix the login!", "products/a/notes/fix-the-login-12345678.md"],
    ["", "!!!", "notes/product-12345678.md"],
  ])("a note under %j titled %j", (root, title, path) => {
    expect(releaseNotePath(root, title, "12345678-aaaa")).toBe(path);
  });

  it("a document path takes the suffix only when the product already has that path", () => {
    const taken = [doc("products/a/release-plan.md", "")];
    expect(newReleaseDocPath("products/a", "Release plan", taken, "abcdef12-x")).toBe("products/a/release-plan-abcdef12.md");
    expect(newReleaseDocPath("", "Release plan", taken, "abcdef12-x")).toBe("release-plan.md");
  });
});

describe("ReleaseNotesSection", () => {
  const notes = [
    note("products/a/notes/mine.md", "created: 5\nscope: release\nscopeRef: r\nrelease: r"),
    note("products/a/notes/other.md", "created: 4\nscope: release\nscopeRef: r2\nrelease: r2"),
    note("products/a/notes/feat.md", "created: 3\nscope: feature\nscopeRef: f"),
    note("products/a/notes/old.md", "created: 2\narchived: true\nscope: release\nscopeRef: r"),
  ];
  function mount(over: { createFails?: boolean } = {}) {
    seed({ releases: [r] });
    useDocsStore.setState({ docs: [] });
    const s = docsServices(over);
    mountWith(s.services, <ReleaseNotesSection release={r} productDocs={notes} docRoot="products/a" onOpenDoc={() => undefined} />);
    return s;
  }

  it("lists the release's unarchived notes and picks others, marking those that move", async () => {
    const { docs } = mount();
    expect(screen.getByText("products/a/notes/mine.md")).toBeTruthy();
    expect(screen.queryByText("products/a/notes/old.md")).toBeNull();
    fireEvent.click(button(/Add from notes/));
    const other = button(/other\.md/);
    expect(other.textContent).toContain("moves here");
    expect(button(/feat\.md/).textContent).not.toContain("moves here");
    fireEvent.change(screen.getByPlaceholderText("Find a note…"), { target: { value: "zzz" } });
    expect(screen.getByPlaceholderText("Find a note…")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("Find a note…"), { target: { value: "FEAT" } });
    await act(async () => void fireEvent.click(button(/feat\.md/)));
    const written = docs.saveDoc.mock.calls[0] as unknown as [string, string, string];
    expect(noteMeta(written[2])).toMatchObject({ scopeType: "release", scopeRef: "r", release: "r" });
    expect(useDocsStore.getState().docs.map((d) => d.relpath)).toEqual(["products/a/notes/feat.md"]);
  });

  it("writes a new note scoped to the release and removes one back to the product", async () => {
    const { docs } = mount();
    fireEvent.click(button(/Write note/));
    const area = screen.getByPlaceholderText("Write a note… (markdown, [[links]], and - [ ] todos)");
    fireEvent.change(area, { target: { value: "  Ship checklist\n- [ ] smoke test  " } });
    await act(async () => void fireEvent.keyDown(area, { key: "Enter", ctrlKey: true }));
    expect(docs.createFolder).toHaveBeenCalledWith("/w", "products/a/notes");
    const [, path, text] = docs.createDoc.mock.calls[0] as unknown as [string, string, string];
    expect(path).toMatch(/^products\/a\/notes\/ship-checklist-[0-9a-f]{8}\.md$/);
    expect(noteMeta(text)).toMatchObject({ title: "Ship checklist", release: "r", scopeType: "release" });
    expect(screen.queryByPlaceholderText(/Write a note/)).toBeNull();
    await act(async () => void fireEvent.click(button("Remove note from this release")));
    expect(noteMeta((docs.saveDoc.mock.calls[0] as unknown as string[])[2])).toMatchObject({ scopeType: "product" });
    expect(useToastStore.getState().toast?.message).toBe("Removed note from release");
  });

  it("a failed write keeps the composer's text and shows the error", async () => {
    mount({ createFails: true });
    fireEvent.click(button(/Write note/));
    const area = screen.getByPlaceholderText(/Write a note/);
    fireEvent.change(area, { target: { value: "Idea" } });
    await act(async () => void fireEvent.click(button(/Add note/)));
    expect(useToastStore.getState().toast?.message).toBe("read-only");
    expect((area as HTMLTextAreaElement).value).toBe("Idea");
    expect(useDocsStore.getState().docs).toEqual([]);
  });
});

describe("ReleaseDocumentsSection", () => {
  const library = [doc("products/a/arch.md", "---\ntitle: Arch\ntype: arch\n---\n"), doc("products/a/notes/n.md", "# n")];
  function mount(rel: Release, over: { createFails?: boolean } = {}) {
    seed({ releases: [rel] });
    useDocsStore.setState({ docs: [] });
    const s = docsServices(over);
    const onUpdate = vi.fn();
    mountWith(s.services, <ReleaseDocumentsSection release={rel} productDocs={library} docRoot="products/a" onUpdateRelease={onUpdate} onOpenDoc={() => undefined} />);
    return { ...s, onUpdate };
  }

  it("creates a typed document under the root and links it", async () => {
    const { docs, onUpdate } = mount(r);
    fireEvent.click(button(/New document/));
    fireEvent.change(screen.getByPlaceholderText("Document title…"), { target: { value: "Rollout" } });
    fireEvent.change(screen.getByLabelText("Type"), { target: { value: "adr" } });
    await act(async () => void fireEvent.click(button("Create")));
    expect(docs.createFolder).toHaveBeenCalledWith("/w", "products/a");
    expect(docs.createDoc.mock.calls[0][1]).toBe("products/a/rollout.md");
    expect(docs.createDoc.mock.calls[0][2]).toContain("type: adr");
    expect(onUpdate.mock.calls[0][0].docs).toEqual(["products/a/rollout.md"]);
  });

  it("picks from the library without notes, and shows a missing link that can be removed", async () => {
    const { onUpdate } = mount(release({ id: "r", docs: ["gone.md"] }));
    expect(screen.getByText("Missing")).toBeTruthy();
    fireEvent.click(button(/Add from library/));
    expect(screen.queryByRole("button", { name: /n\.md|^n/ })).toBeNull();
    await act(async () => void fireEvent.click(button(/Arch/)));
    expect(onUpdate.mock.calls[0][0].docs).toEqual(["gone.md", "products/a/arch.md"]);
    await act(async () => void fireEvent.click(button("Remove broken link")));
    expect(onUpdate.mock.calls[1][0].docs).toEqual([]);
    expect(useToastStore.getState().toast?.message).toBe("Removed document from release");
  });

  it("a failed create links nothing", async () => {
    const { onUpdate } = mount(r, { createFails: true });
    fireEvent.click(button(/New document/));
    fireEvent.change(screen.getByPlaceholderText("Document title…"), { target: { value: "Plan" } });
    await act(async () => void fireEvent.keyDown(screen.getByPlaceholderText("Document title…"), { key: "Enter" }));
    expect(onUpdate).not.toHaveBeenCalled();
    expect(useToastStore.getState().toast?.message).toBe("read-only");
  });
});
