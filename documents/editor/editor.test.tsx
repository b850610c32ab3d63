// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { createRef } from "react";
import { buildDoc } from "../model/doc";
import { createDocsStore } from "../service/docsStore";
import { AssistModal } from "./Assist";
import { DocumentEditorView, linkTargetsOf, splitBody, type DocumentEditorViewProps } from "./DocumentEditorView";
import { MarkdownSourceEditor, carryEditorState, editorStateCache, type MarkdownSourceEditorHandle } from "./MarkdownSourceEditor";

afterEach(cleanup);

const doc = (relpath: string, raw: string) => buildDoc({ path: "/ws/" + relpath, relpath, raw });

describe("MarkdownSourceEditor", () => {
  it("brings back its undo history for the same text, and starts fresh after an outside change", () => {
    editorStateCache.clear();
    const ref = createRef<MarkdownSourceEditorHandle>();
    const flags = vi.fn();
    const first = render(<MarkdownSourceEditor ref={ref} value="hello" docKey="a.md" onChange={vi.fn()} onHistoryChange={flags} />);
    act(() => ref.current!.replaceRange(5, 5, " world"));
    expect(flags).toHaveBeenLastCalledWith({ canUndo: true, canRedo: false });
    first.unmount();

    const again = vi.fn();
    const second = render(<MarkdownSourceEditor ref={ref} value="hello world" docKey="a.md" onChange={vi.fn()} onHistoryChange={again} />);
    expect(again).toHaveBeenCalledWith({ canUndo: true, canRedo: false });
    second.unmount();

    const changed = vi.fn();
    render(<MarkdownSourceEditor value="changed outside" docKey="a.md" onChange={vi.fn()} onHistoryChange={changed} />);
    expect(changed).toHaveBeenCalledWith({ canUndo: false, canRedo: false });
  });
});

describe("MarkdownSourceEditor moved to a new relpath", () => {
  it("starts from the old editor's state, undo history included, and takes the focus back", () => {
    editorStateCache.clear();
    const ref = createRef<MarkdownSourceEditorHandle>();
    const first = render(<MarkdownSourceEditor ref={ref} value="hello" docKey="old.md" onChange={vi.fn()} />);
    act(() => ref.current!.replaceRange(5, 5, "!"));
    act(() => ref.current!.focus());
    expect(document.activeElement?.classList.contains("cm-content")).toBe(true);
    first.unmount();
    carryEditorState("old.md", "new.md");
    const flags = vi.fn();
    render(<MarkdownSourceEditor value="hello!" docKey="new.md" onChange={vi.fn()} onHistoryChange={flags} />);
    expect(flags).toHaveBeenCalledWith({ canUndo: true, canRedo: false });
    expect(document.activeElement?.classList.contains("cm-content")).toBe(true);
  });
});

describe("MarkdownSourceEditor line breaks", () => {
  it.each([
    ["CR LF", "---\r\ntitle: A\r\n---\r\nbody\r\n"],
    ["lone CR", "one\rtwo\r"],
    ["mixed", "one\r\ntwo\nthree\r"],
  ])("%s: shows the text without reporting a change, and an edit keeps the file's breaks", (_name, value) => {
    const ref = createRef<MarkdownSourceEditorHandle>();
    const onChange = vi.fn();
    const view = render(<MarkdownSourceEditor ref={ref} value={value} onChange={onChange} />);
    view.rerender(<MarkdownSourceEditor ref={ref} value={value} onChange={onChange} />);
    expect(onChange).not.toHaveBeenCalled();
    act(() => ref.current!.replaceRange(0, 0, "X"));
    expect(onChange).toHaveBeenLastCalledWith("X" + value);
  });
});

describe("editor helpers", () => {
  it("keeps the frontmatter block apart from the body", () => {
    const text = "---\ntitle: A\n---\nBody here\n";
    const { head, body } = splitBody(text);
    expect(head + body).toBe(text);
    expect(body.startsWith("Body")).toBe(true);
  });

  it("offers each document name once, without its markdown ending", () => {
    expect(linkTargetsOf([doc("b/Plan.MD", ""), doc("a/Plan.md", ""), doc("notes.mdx", ""), doc(".md", "")])).toEqual(["notes", "Plan"]);
  });
});

describe("AssistModal", () => {
  it("drops a superseded run's late answer and accepts the suggestion as edited", async () => {
    let finishFirst: (t: string) => void = () => undefined;
    const run = vi
      .fn()
      .mockImplementationOnce(() => new Promise<string>((ok) => (finishFirst = ok)))
      .mockImplementationOnce(async () => "second");
    const onAccept = vi.fn();
    const view = render(<AssistModal request={{ action: "improve", text: "", mode: "doc" }} run={run} onAccept={onAccept} onClose={vi.fn()} />);
    expect(screen.queryByText("Original")).toBeNull();
    await waitFor(() => expect(run).toHaveBeenCalledTimes(1));
    view.rerender(<AssistModal request={{ action: "shorten", text: "x", mode: "doc" }} run={run} onAccept={onAccept} onClose={vi.fn()} />);
    await waitFor(() => expect((screen.getByLabelText("Suggestion") as HTMLTextAreaElement).value).toBe("second"));
    await act(async () => finishFirst("first"));
    expect((screen.getByLabelText("Suggestion") as HTMLTextAreaElement).value).toBe("second");
    fireEvent.change(screen.getByLabelText("Suggestion"), { target: { value: "  " } });
    expect((screen.getByText("Accept") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Suggestion"), { target: { value: "edited" } });
    fireEvent.click(screen.getByText("Accept"));
    expect(onAccept).toHaveBeenCalledWith("edited");
  });

  it("asks once per request and Regenerate, not again when its view draws it with a new run function", async () => {
    const run = vi.fn(async (_request: unknown) => "answer");
    const request = { action: "improve" as const, text: "x", mode: "doc" as const };
    const view = render(<AssistModal request={request} run={(r) => run(r)} onAccept={vi.fn()} onClose={vi.fn()} />);
    await waitFor(() => expect((screen.getByLabelText("Suggestion") as HTMLTextAreaElement).value).toBe("answer"));
    fireEvent.change(screen.getByLabelText("Suggestion"), { target: { value: "edited" } });
    view.rerender(<AssistModal request={request} run={(r) => run(r)} onAccept={vi.fn()} onClose={vi.fn()} />);
    await act(async () => undefined);
    expect(run).toHaveBeenCalledTimes(1);
    expect((screen.getByLabelText("Suggestion") as HTMLTextAreaElement).value).toBe("edited");
    fireEvent.click(screen.getByText("Regenerate"));
    await waitFor(() => expect(run).toHaveBeenCalledTimes(2));
  });
});

describe("DocumentEditorView", () => {
  const props = (over: Partial<DocumentEditorViewProps> = {}): DocumentEditorViewProps => ({
    onSave: vi.fn(),
    onChangeType: vi.fn(),
    onChangeRelease: vi.fn(),
    onOpenDoc: vi.fn(),
    onDelete: vi.fn(),
    onSync: vi.fn(),
    syncTargetCount: 0,
    products: [],
    activeProductId: null,
    releases: [],
    assist: vi.fn(async () => "New body"),
    prompt: vi.fn(async () => null),
    openExternal: vi.fn(),
    copyText: vi.fn(async () => undefined),
    ...over,
  });

  it("replaces only the body on a whole-document assist, frontmatter kept character for character", async () => {
    const store = createDocsStore();
    const raw = "---\ntitle:  Odd   spacing\nstatus: weird\n---\nOld body\n";
    store.getState().openDoc(doc("a.md", raw));
    render(<DocumentEditorView {...props({ store })} />);
    expect(screen.getByText("Draft")).toBeTruthy();
    expect((screen.getByText("Sync").closest("button") as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByTitle("LLM assist"));
    fireEvent.click(screen.getByRole("menuitem", { name: "Improve" }));
    await waitFor(() => expect((screen.getByLabelText("Suggestion") as HTMLTextAreaElement).value).toBe("New body"));
    fireEvent.click(screen.getByText("Accept"));
    expect(store.getState().buffer!.text).toBe("---\ntitle:  Odd   spacing\nstatus: weird\n---\nNew body");
  });

  it("opens a file that is not UTF-8 read-only with a notice until the user chooses to edit it", async () => {
    const store = createDocsStore();
    store.getState().openDoc(doc("bad.md", "# Bad \uFFFD\n"));
    store.getState().setMode("split");
    const checkUndecodable = vi.fn(async () => true);
    const onAllowReplacing = vi.fn();
    render(<DocumentEditorView {...props({ store, checkUndecodable, onAllowReplacing })} />);
    await screen.findByText(/This file is not valid UTF-8/);
    const content = () => document.querySelector(".cm-content")!;
    expect(content().getAttribute("contenteditable")).toBe("false");
    expect((screen.getByLabelText("Doc type") as HTMLSelectElement).disabled).toBe(true);
    expect(screen.queryByTitle("LLM assist")).toBeNull();
    fireEvent.click(screen.getByText("Edit anyway"));
    expect(onAllowReplacing).toHaveBeenCalledWith("bad.md");
    expect(screen.queryByText(/This file is not valid UTF-8/)).toBeNull();
    expect(content().getAttribute("contenteditable")).toBe("true");
    expect(checkUndecodable).toHaveBeenCalledTimes(1);
  });

  it("leaves a file with U+FFFD in its valid text editable, and never asks for a text without one", async () => {
    const store = createDocsStore();
    store.getState().openDoc(doc("fine.md", "a \uFFFD b"));
    store.getState().setMode("source");
    const checkUndecodable = vi.fn(async () => false);
    render(<DocumentEditorView {...props({ store, checkUndecodable })} />);
    await waitFor(() => expect(document.querySelector(".cm-content")!.getAttribute("contenteditable")).toBe("true"));
    act(() => store.getState().openDoc(doc("plain.md", "plain")));
    expect(checkUndecodable).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["a 5 MB single line", "x".repeat(5_000_000)],
    ["many short lines over the size limit", "line of text\n".repeat(200_000)],
  ])("opens %s in the plain view with a notice, drawing only the rows in view", (_name, raw) => {
    const store = createDocsStore();
    store.getState().openDoc(doc("big.md", raw));
    store.getState().setMode("split");
    render(<DocumentEditorView {...props({ store })} />);
    expect(screen.getByRole("status").textContent).toMatch(/shown as plain text, read-only/);
    expect(document.querySelector(".cm-editor")).toBeNull();
    expect(document.querySelector(".md")).toBeNull();
    const rows = document.querySelectorAll(".plain-row");
    expect(rows.length).toBeGreaterThan(0);
    expect(rows.length).toBeLessThan(200);
  });

  it("shows a document too large to preview as source in Preview and Split, and says why", () => {
    const store = createDocsStore();
    store.getState().openDoc(doc("long.md", "A line of ordinary text.\n".repeat(12_000)));
    store.getState().setMode("preview");
    render(<DocumentEditorView {...props({ store })} />);
    expect(screen.getByRole("status").textContent).toMatch(/too large to preview .* shown as source/);
    expect(document.querySelector(".cm-editor")).not.toBeNull();
    expect(document.querySelector(".md")).toBeNull();
  });

  it("shows the empty state without a document", () => {
    render(<DocumentEditorView {...props({ store: createDocsStore() })} />);
    expect(screen.getByText("Select a doc from the library to start editing.")).toBeTruthy();
  });
});
