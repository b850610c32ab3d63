// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createTemplatesFileStore } from "../templatesFile";
import { createTemplatesService } from "../templatesService";
import { fakeDialog, fakeFs, fakeTemplatesHost } from "../testing/fakes";
import type { PromptTemplate } from "../types";
import { initialLibraryTabState } from "./libraryTabState";
import { LibraryTab } from "./LibraryTab";

afterEach(cleanup);

const audit: PromptTemplate = {
  id: "cc:audit",
  name: "Audit",
  description: "Review code",
  kind: "custom",
  category: "Skills",
  body: "Look for Security holes in {{area}}",
  variables: [],
  builtin: true,
};

async function setup() {
  const host = fakeTemplatesHost();
  const service = createTemplatesService({ file: createTemplatesFileStore(host), fs: fakeFs(), dialog: fakeDialog(null), extraPromptBuiltins: [audit] });
  const onUse = vi.fn();
  const toast = { show: vi.fn(), error: vi.fn() };
  let n = 0;
  function Page() {
    const [templates, setTemplates] = useState<PromptTemplate[]>([]);
    const [state, setState] = useState(initialLibraryTabState);
    return (
      <LibraryTab
        templates={templates}
        files={[]}
        state={state}
        setState={setState}
        cardCount={0}
        running={false}
        onRequestStop={() => {}}
        onShowMine={() => {}}
        reload={async () => setTemplates(await service.listPromptTemplates())}
        onUse={onUse}
        service={service}
        showToast={toast.show}
        showError={toast.error}
        newId={() => `new-${++n}`}
      />
    );
  }
  render(<Page />);
  return { host, service, onUse, toast };
}

const seedLibrary = async () => {
  // The page fills the list on first use through the same reload the tab calls.
  fireEvent.click(screen.getByRole("button", { name: /New template/ }));
  fireEvent.change(screen.getByPlaceholderText("Name"), { target: { value: "Seed" } });
  fireEvent.change(screen.getByPlaceholderText(/What should the agent do/), { target: { value: "seed" } });
  fireEvent.click(screen.getByRole("button", { name: "Save" }));
  await screen.findByText("Your library prompt");
};
const row = (id: string) => document.querySelector(`[data-template="${id}"]`) as HTMLElement;

describe("LibraryTab", () => {
  it("searches bodies too, and collapsed groups stay collapsed across searches", async () => {
    await setup();
    await seedLibrary();
    const search = screen.getByPlaceholderText("Search the library…");
    fireEvent.change(search, { target: { value: "  security " } });
    expect(row("cc:audit")).toBeTruthy();
    expect(row("feature")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: /Skills/ }));
    expect(row("cc:audit")).toBeNull();
    fireEvent.change(search, { target: { value: "zzz" } });
    expect(screen.getByText("No library prompts match your search.")).toBeTruthy();
    fireEvent.change(search, { target: { value: "" } });
    expect(row("feature")).toBeTruthy();
    expect(row("cc:audit")).toBeNull();
  });

  it("saves a built-in as a copy that later saves update in place", async () => {
    const { host, toast } = await setup();
    await seedLibrary();
    fireEvent.click(row("cc:audit"));
    fireEvent.click(screen.getByRole("button", { name: "Save a copy" }));
    await waitFor(() => expect(toast.show).toHaveBeenCalledWith("Saved a copy to your library"));
    await screen.findByRole("button", { name: "Delete template" });
    fireEvent.change(screen.getByPlaceholderText("Name"), { target: { value: "Audit 2" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(toast.show).toHaveBeenCalledWith("Saved to library"));
    const prompts = JSON.parse(host.text!).prompts as PromptTemplate[];
    expect(prompts.map((p) => p.name)).toEqual(["Seed", "Audit 2"]);
    expect(prompts[1]).toMatchObject({ category: "Skills", variables: [{ name: "area", label: "area" }] });
    expect(row("cc:audit")).toBeTruthy();
  });

  it("deletes a user template without asking and empties the pane", async () => {
    const { toast } = await setup();
    await seedLibrary();
    fireEvent.click(screen.getByRole("button", { name: "Delete template" }));
    await screen.findByText("Select a prompt to preview it, or copy one into your project.");
    expect(toast.show).toHaveBeenCalledWith("Template deleted", "trash");
  });

  it("uses the edited, unsaved template under the built-in's id; a blank name is refused", async () => {
    const { onUse, toast, host } = await setup();
    await seedLibrary();
    const writes = host.writes;
    fireEvent.click(row("explain"));
    const pane = screen.getByText("Library prompt").closest(".library-editor") as HTMLElement;
    fireEvent.change(within(pane).getByPlaceholderText(/What should the agent do/), { target: { value: "Explain {{target}} briefly" } });
    fireEvent.click(within(pane).getByRole("button", { name: "Use prompt" }));
    expect(onUse).toHaveBeenCalledWith(expect.objectContaining({ id: "explain", body: "Explain {{target}} briefly", builtin: false }));
    fireEvent.change(within(pane).getByPlaceholderText("Name"), { target: { value: " " } });
    fireEvent.click(within(pane).getByRole("button", { name: "Use prompt" }));
    expect(toast.error).toHaveBeenCalledWith("Add a name and an instruction.");
    expect(onUse).toHaveBeenCalledTimes(1);
    expect(host.writes).toBe(writes);
  });
});
