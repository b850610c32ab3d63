// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { buildDoc, useDocsStore } from "../../../../documents";
import { StatusLine } from "./StatusLine";
import { useUnsavedFilesStore } from "../../../stores/fileProblems";

function mount(patch: Partial<Parameters<typeof StatusLine>[0]> = {}) {
  const h = { onCommit: vi.fn(), onSyncAll: vi.fn(), onOpenTasks: vi.fn(), onOpenMilestone: vi.fn() };
  render(
    <StatusLine
      branch={null}
      changesCount={0}
      canSync={false}
      syncing={false}
      openTasks={0}
      overdue={0}
      milestoneCode={null}
      milestonePercent={0}
      {...h}
      {...patch}
    />,
  );
  return h;
}

const line = () => document.querySelector(".statusline")!.textContent!;
const doc = buildDoc({ path: "/w/a.md", relpath: "a.md", raw: "---\ntitle: A\n---\nsaved text" });

afterEach(() => {
  cleanup();
  useDocsStore.setState({ docs: [], activeRelpath: null, buffer: null });
  useUnsavedFilesStore.setState({ problems: [] });
});

describe("StatusLine", () => {
  it("outside a git repository, without a release or a document, shows neither git item nor words, but the task count", () => {
    mount();
    expect(line()).toBe("SyncedAll changes saved0 openCtrl+K commandsv1.2.0");
    expect(screen.queryByRole("button", { name: /Synced/ })).toBeNull();
  });

  it("shows git, overdue, release and the open buffer's words, and wires their actions", () => {
    useDocsStore.setState({ docs: [doc], activeRelpath: "a.md", buffer: { text: doc.raw + " and more", savedText: doc.raw } });
    const h = mount({ branch: "main", changesCount: 1, canSync: true, openTasks: 4, overdue: 2, milestoneCode: "v1.2", milestonePercent: 40 });
    for (const text of ["Unsaved changes", "1 uncommitted change", "4 open", "2 overdue", "v1.2 · 40%", "main", "4 words"]) expect(line()).toContain(text);
    fireEvent.click(screen.getByText("Synced"));
    fireEvent.click(screen.getByText("main"));
    fireEvent.click(screen.getByText("2 overdue"));
    fireEvent.click(screen.getByText("v1.2 · 40%"));
    expect([h.onSyncAll, h.onCommit, h.onOpenTasks, h.onOpenMilestone].map((f) => f.mock.calls.length)).toEqual([1, 1, 1, 1]);
  });

  it("never says all changes are saved while a workspace file could not be written, and says so again once it is", () => {
    const message = "Couldn't save .vantrel/tasks.json: No space left on device";
    useUnsavedFilesStore.getState().add("/w/.vantrel/tasks.json", message);
    mount();
    expect(line()).toContain("Unsaved changes");
    expect(screen.getByText("Unsaved changes").getAttribute("data-tip")).toBe(message);
    act(() => useUnsavedFilesStore.getState().remove("/w/.vantrel/tasks.json"));
    expect(line()).toContain("All changes saved");
  });

  it("disables Sync all while it runs", () => {
    mount({ canSync: true, syncing: true });
    expect((screen.getByText("Syncing…").closest("button") as HTMLButtonElement).disabled).toBe(true);
  });

  it("counts the saved text of an open document that has no buffer", () => {
    useDocsStore.setState({ docs: [doc], activeRelpath: "a.md", buffer: null });
    mount();
    expect(line()).toContain("All changes saved");
    expect(line()).toContain("2 words");
  });

  it("shows no words on a page other than the document's, though the document stays open", () => {
    useDocsStore.setState({ docs: [doc], activeRelpath: "a.md", buffer: null });
    mount({ showWords: false });
    expect(line()).not.toContain("words");
  });
});
