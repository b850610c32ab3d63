// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createTemplatesFileStore } from "../../ai/library/templatesFile";
import { createTemplatesService } from "../../ai/library/templatesService";
import { fakeDialog, fakeFs, fakeTemplatesHost, type FakeTemplatesHost } from "../../ai/library/testing/fakes";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { useTemplateListStore, useToastStore } from "../../ui/stores";
import { docTemplateBuiltins } from "./docTemplate";
import { DocTemplatePicker, type DocTemplatePickerMode } from "./DocTemplatePicker";

const mine = { id: "u1", name: "Meeting", description: "Weekly sync notes", icon: "file-text", filename: "meeting.md", body: "# M\n", builtin: false };
const filed = { ...mine, id: "u2", name: "Runbook", description: "", category: "Ops" };

let host: FakeTemplatesHost;
function setup(mode: DocTemplatePickerMode, docOpen: boolean) {
  const service = createTemplatesService({
    file: createTemplatesFileStore(host),
    fs: fakeFs(),
    dialog: fakeDialog(null),
    docTemplateBuiltins,
  });
  const handlers = { onClose: vi.fn(), onCreate: vi.fn(), onCreateBlank: vi.fn(), onInsert: vi.fn() };
  const services = { templates: service } as unknown as Services;
  render(
    <ServicesProvider services={services}>
      <DocTemplatePicker mode={mode} {...handlers} onInsert={docOpen ? handlers.onInsert : undefined} />
    </ServicesProvider>,
  );
  return { handlers, service };
}

beforeEach(async () => {
  host = fakeTemplatesHost(JSON.stringify({ docs: [mine, filed] }));
  useToastStore.setState({ toast: null });
  const service = createTemplatesService({ file: createTemplatesFileStore(host), fs: fakeFs(), dialog: fakeDialog(null), docTemplateBuiltins });
  useTemplateListStore.getState().setDocTemplates(await service.listDocTemplates());
});
afterEach(cleanup);

const stored = () => JSON.parse(host.text ?? "{}").docs as Record<string, unknown>[];

describe("DocTemplatePicker", () => {
  it.each([
    ["create", false, 0, 0, "New documents are saved to the workspace root · you can move them anytime."],
    ["create", true, 7, 0, "New documents are saved to the workspace root · you can move them anytime."],
    ["manage", false, 0, 2, "Created at the workspace root · you'll name it next."],
    ["manage", true, 7, 2, "Click a template to create a new file · Insert adds it to the open document."],
  ] as const)("%s mode, document open %s: %i Insert and %i edit actions", (mode, docOpen, inserts, edits, foot) => {
    setup(mode, docOpen);
    expect(screen.queryAllByText("Insert")).toHaveLength(inserts);
    expect(screen.queryAllByLabelText("Edit this template").length + screen.queryAllByText("Edit").length).toBe(edits);
    expect(screen.getByText(foot)).toBeTruthy();
    expect(document.querySelectorAll(".tpl-card")).toHaveLength(6);
    expect(document.querySelector(".tpl-cat")!.textContent).toBe("Ops 1");
  });

  it("creates blank from the trimmed name, and from a template by card or row; inserts into the open document", () => {
    const { handlers } = setup("create", true);
    const create = screen.getByRole("button", { name: "Create" }) as HTMLButtonElement;
    const name = screen.getByLabelText("Document name");
    fireEvent.change(name, { target: { value: "   " } });
    expect(create.disabled).toBe(true);
    fireEvent.change(name, { target: { value: "  ideas " } });
    fireEvent.keyDown(name, { key: "Enter" });
    expect(handlers.onCreateBlank).toHaveBeenCalledWith("ideas");

    fireEvent.click(screen.getByText("Blank note"));
    fireEvent.click(screen.getByText("Runbook"));
    expect(handlers.onCreate.mock.calls.map(([t]) => t.id)).toEqual(["note", "u2"]);
    fireEvent.click(screen.getAllByText("Insert")[1]);
    expect(handlers.onInsert.mock.calls[0][0].id).toBe("plan");
  });

  it("filters by description too and names a search that matches nothing", () => {
    setup("manage", false);
    const search = screen.getByLabelText("Search templates");
    fireEvent.change(search, { target: { value: "weekly" } });
    expect([...document.querySelectorAll(".tpl-name")].map((n) => n.textContent)).toEqual(["Meeting"]);
    fireEvent.change(search, { target: { value: "nothing here" } });
    expect(screen.getByText("No templates match “nothing here”.")).toBeTruthy();
    expect(document.querySelector(".tpl-or")).toBeNull();
  });

  it("closes on Escape, on the backdrop and on Cancel", () => {
    const { handlers } = setup("create", false);
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.click(document.querySelector(".scrim")!);
    fireEvent.click(screen.getByText("Cancel"));
    expect(handlers.onClose).toHaveBeenCalledTimes(3);
  });
});

describe("DocTemplateEditor inside the picker", () => {
  it("saves a new template with the defaults for blank fields and reloads the list", async () => {
    setup("manage", false);
    fireEvent.click(screen.getByText("New template"));
    fireEvent.change(screen.getByLabelText("Default filename"), { target: { value: " " } });
    fireEvent.change(screen.getByLabelText("Template name"), { target: { value: "  Retro " } });
    fireEvent.change(screen.getByLabelText("Body"), { target: { value: "# Retro\n" } });
    fireEvent.click(screen.getByText("Save template"));
    await waitFor(() => expect(screen.queryByText("Save template")).toBeNull());
    const saved = stored().find((t) => t.name === "Retro")!;
    expect(saved).toMatchObject({ description: "User template", filename: "note.md", icon: "file-text", body: "# Retro\n", builtin: false });
    expect(typeof saved.id).toBe("string");
    expect(screen.getByText("Retro")).toBeTruthy();
  });

  it("refuses a blank body, and keeps the editor open with the error when the write fails", async () => {
    setup("manage", false);
    fireEvent.click(screen.getByLabelText("Edit this template"));
    fireEvent.change(screen.getByLabelText("Body"), { target: { value: "  \n" } });
    fireEvent.click(screen.getByText("Save changes"));
    expect(useToastStore.getState().toast?.message).toBe("Name and body are required.");

    fireEvent.change(screen.getByLabelText("Body"), { target: { value: "# M2\n" } });
    host.failWrite = "disk full";
    fireEvent.click(screen.getByText("Save changes"));
    await waitFor(() => expect(useToastStore.getState().toast?.message).toBe("disk full"));
    expect(screen.getByText("Save changes")).toBeTruthy();
    expect(stored().find((t) => t.id === "u1")!.body).toBe("# M\n");
  });

  it("edits an uncategorised copy of a filed template and deletes without asking", async () => {
    setup("manage", false);
    fireEvent.click(screen.getByText("Edit"));
    fireEvent.change(screen.getByLabelText("Template name"), { target: { value: "Runbook 2" } });
    fireEvent.click(screen.getByText("Save changes"));
    await waitFor(() => expect(screen.queryByText("Save changes")).toBeNull());
    expect(stored().find((t) => t.id === "u2")).not.toHaveProperty("category");
    expect(document.querySelector(".tpl-group")).toBeNull();

    fireEvent.click(screen.getAllByLabelText("Edit this template")[0]);
    fireEvent.click(screen.getByLabelText("Delete"));
    await waitFor(() => expect(stored().map((t) => t.id)).toEqual(["u2"]));
    expect(screen.queryByText("Meeting")).toBeNull();
  });

  it("closes alone on Escape", () => {
    const { handlers } = setup("manage", false);
    fireEvent.click(screen.getByText("New template"));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByText("Save template")).toBeNull();
    expect(handlers.onClose).not.toHaveBeenCalled();
  });
});
