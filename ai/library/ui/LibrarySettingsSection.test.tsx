// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createTemplateListStore, type JsonRecord } from "../../../ui/stores/loadedData";
import { createTemplatesFileStore } from "../templatesFile";
import { createTemplatesService } from "../templatesService";
import { fakeDialog, fakeFs, fakeTemplatesHost } from "../testing/fakes";
import type { PromptTemplate } from "../types";
import { LibrarySettingsSection } from "./LibrarySettingsSection";

const skill = (id: string): PromptTemplate => ({
  id,
  name: `Skill ${id}`,
  description: "",
  kind: "custom",
  category: "Skills",
  body: "Check {{scope}} now",
  variables: [],
  builtin: true,
});

afterEach(cleanup);

async function setup(text: string | null = null) {
  const host = fakeTemplatesHost(text);
  const dialog = fakeDialog("/out");
  const service = createTemplatesService({
    file: createTemplatesFileStore(host),
    fs: fakeFs(),
    dialog,
    extraPromptBuiltins: [skill("cc:s1"), skill("cc:s2")],
  });
  const lists = createTemplateListStore();
  lists.getState().setPromptTemplates((await service.listPromptTemplates()) as unknown as JsonRecord[]);
  lists.getState().setLibraryFiles((await service.listLibraryFiles()) as unknown as JsonRecord[]);
  const toast = { show: vi.fn(), error: vi.fn() };
  render(<LibrarySettingsSection service={service} lists={lists} toast={toast} />);
  const stored = () => JSON.parse(host.text ?? "{}");
  const groupNames = () => screen.getAllByRole("heading", { level: 4 }).map((h) => h.textContent);
  return { host, dialog, service, lists, toast, stored, groupNames };
}

const card = (id: string) => document.querySelector(`[data-template="${id}"]`) as HTMLElement;
const dialogNamed = (name: string) => screen.getByRole("dialog", { name });
const answer = async (name: string) => {
  const confirmDialog = await screen.findByRole("alertdialog");
  fireEvent.click(within(confirmDialog).getByRole("button", { name }));
};

describe("LibrarySettingsSection", () => {
  it("groups the library with Uncategorized last", async () => {
    const { groupNames } = await setup(JSON.stringify({ prompts: [{ ...skill("u1"), category: "Audit", builtin: false }] }));
    expect(groupNames()).toEqual(["Audit", "Skills", "Uncategorized"]);
  });

  it("duplicates a core built-in into a user copy and leaves the built-in listed", async () => {
    const { stored, lists } = await setup();
    fireEvent.click(card("feature"));
    const editor = dialogNamed("New library prompt");
    expect(within(editor).getByText("Duplicating a built-in into an editable copy")).toBeTruthy();
    expect((within(editor).getByPlaceholderText("Name") as HTMLInputElement).value).toBe("Add a feature (copy)");
    expect((within(editor).getByLabelText("Label of details") as HTMLInputElement).value).toBe("Details / acceptance");
    expect(within(editor).getByRole("button", { name: "Remove" })).toBeTruthy();
    fireEvent.click(within(editor).getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const saved = stored().prompts[0];
    expect(saved).toMatchObject({ name: "Add a feature (copy)", kind: "feature", builtin: false });
    expect(saved.variables).toEqual([
      { name: "feature", label: "Feature" },
      { name: "details", label: "Details / acceptance", default: "" },
    ]);
    expect("category" in saved).toBe(false);
    expect(lists.getState().promptTemplates.map((t) => t.id)).toContain("feature");
  });

  it("a copy of a reference template gets one variable per placeholder", async () => {
    const { stored } = await setup();
    fireEvent.click(card("cc:s1"));
    fireEvent.click(within(dialogNamed("New library prompt")).getByRole("button", { name: "Save" }));
    await waitFor(() => expect(stored().prompts).toHaveLength(1));
    expect(stored().prompts[0]).toMatchObject({ category: "Skills", variables: [{ name: "scope", label: "scope" }] });
  });

  it("refuses a blank instruction and keeps the editor open", async () => {
    const { toast, host } = await setup();
    fireEvent.click(screen.getByRole("button", { name: "New" }));
    const editor = dialogNamed("New library prompt");
    fireEvent.change(within(editor).getByPlaceholderText("Name"), { target: { value: "N" } });
    fireEvent.change(within(editor).getByLabelText("Instruction"), { target: { value: "   " } });
    fireEvent.click(within(editor).getByRole("button", { name: "Save" }));
    expect(toast.error).toHaveBeenCalledWith("Add a name and an instruction.");
    expect(host.writes).toBe(0);
    expect(dialogNamed("New library prompt")).toBeTruthy();
  });

  it("a new category typed then cancelled saves the template uncategorised", async () => {
    const { stored } = await setup(JSON.stringify({ prompts: [{ ...skill("u1"), builtin: false }] }));
    fireEvent.click(card("u1"));
    const editor = dialogNamed("Edit library prompt");
    fireEvent.change(within(editor).getByLabelText("Category"), { target: { value: "__new_category__" } });
    const field = within(editor).getByPlaceholderText("New category name");
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: "Fresh" } });
    fireEvent.click(within(editor).getByRole("button", { name: "Cancel" }));
    fireEvent.click(within(editor).getByRole("button", { name: "Save changes" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(stored().prompts).toHaveLength(1);
    expect("category" in stored().prompts[0]).toBe(false);
  });

  it("removes a built-in, then restore brings it back once", async () => {
    const { toast, lists } = await setup();
    fireEvent.click(card("explain"));
    fireEvent.click(within(dialogNamed("New library prompt")).getByRole("button", { name: "Remove" }));
    await answer("Remove");
    await waitFor(() => expect(lists.getState().promptTemplates.map((t) => t.id)).not.toContain("explain"));
    fireEvent.click(screen.getByRole("button", { name: "Restore" }));
    await waitFor(() => expect(toast.show).toHaveBeenCalledWith("Built-in prompts restored", "history"));
    expect(lists.getState().promptTemplates.map((t) => t.id)).toContain("explain");
    fireEvent.click(screen.getByRole("button", { name: "Restore" }));
    await waitFor(() => expect(toast.show).toHaveBeenLastCalledWith("No removed built-in prompts to restore"));
  });

  it("manages categories: same-name rename writes nothing, delete asks with the count", async () => {
    const { host, toast, groupNames } = await setup();
    fireEvent.click(screen.getByRole("button", { name: "Categories" }));
    const manager = dialogNamed("Manage categories");
    expect(within(manager).getByText("2 prompts")).toBeTruthy();

    fireEvent.click(within(manager).getByRole("button", { name: "Rename category" }));
    const renameDialog = await screen.findByRole("dialog", { name: "Rename category" });
    fireEvent.click(within(renameDialog).getByRole("button", { name: "Rename" }));
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Rename category" })).toBeNull());
    expect([host.writes, toast.show.mock.calls.length]).toEqual([0, 0]);

    fireEvent.click(within(manager).getByRole("button", { name: "Delete category" }));
    const confirmDialog = await screen.findByRole("alertdialog");
    expect(confirmDialog.textContent).toContain("Delete “Skills”? 2 prompts will become Uncategorized.");
    fireEvent.click(within(confirmDialog).getByRole("button", { name: "Delete" }));
    await waitFor(() => expect(toast.show).toHaveBeenCalledWith("Category deleted", "trash"));
    await waitFor(() => expect(groupNames()).toEqual(["Uncategorized"]));
  });

  it("Escape closes only the topmost layer", async () => {
    await setup(JSON.stringify({ prompts: [{ ...skill("u1"), builtin: false }] }));
    const outer = vi.fn();
    window.addEventListener("keydown", outer);
    fireEvent.click(card("u1"));
    fireEvent.click(within(dialogNamed("Edit library prompt")).getByRole("button", { name: "Delete" }));
    await screen.findByRole("alertdialog");
    fireEvent.keyDown(window, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("alertdialog")).toBeNull());
    expect(dialogNamed("Edit library prompt")).toBeTruthy();
    outer.mockClear();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(outer).not.toHaveBeenCalled();
    window.removeEventListener("keydown", outer);
  });

  it("export with only built-ins refuses without asking for a folder", async () => {
    const { toast, dialog } = await setup();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    expect(toast.error).toHaveBeenCalledWith("No custom prompts to export. Built-in prompts are not exported.");
    expect(dialog.titles).toEqual([]);
  });

  it("a failed save keeps the editor open with its edits", async () => {
    const { host, toast } = await setup();
    host.failWrite = "disk full";
    fireEvent.click(card("test"));
    fireEvent.click(within(dialogNamed("New library prompt")).getByRole("button", { name: "Save" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("disk full"));
    expect((within(dialogNamed("New library prompt")).getByPlaceholderText("Name") as HTMLInputElement).value).toBe("Write tests (copy)");
  });

  it("loads a file's text into the file editor, keeping a typed name", async () => {
    const { stored } = await setup();
    fireEvent.click(screen.getByRole("button", { name: "Add file" }));
    const editor = dialogNamed("Add file");
    fireEvent.change(within(editor).getByLabelText("Name"), { target: { value: "mine.txt" } });
    const chooser = screen.getByTestId("library-file-chooser") as HTMLInputElement;
    await act(async () => {
      fireEvent.change(chooser, { target: { files: [new File(["héllo"], "words.txt")] } });
    });
    await waitFor(() => expect((within(editor).getByLabelText("Content") as HTMLTextAreaElement).value).toBe("héllo"));
    expect(within(editor).getByText("5 chars")).toBeTruthy();
    fireEvent.click(within(editor).getByRole("button", { name: "Save" }));
    await waitFor(() => expect(stored().files).toMatchObject([{ name: "mine.txt", content: "héllo" }]));
  });
});
