// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider } from "../../ui/stores/services";
import { fakeServices } from "../notes/testing";
import type { DocFolderCandidate, NewProjectPorts } from "./newProject";
import { NewProjectWizard } from "./NewProjectWizard";

afterEach(cleanup);

const candidate = (sourcePath: string, markdownCount: number): DocFolderCandidate => ({
  sourcePath,
  relpath: sourcePath.split("/").pop()!,
  name: sourcePath.split("/").pop()!,
  depth: 1,
  markdownCount,
  score: 0,
});

function mount(over: Partial<NewProjectPorts> & { picks?: Array<string | null> } = {}) {
  const picks = [...(over.picks ?? [])];
  const base = {
    defaultStorageBase: vi.fn(async () => "/base"),
    proposeStoragePath: (base: string, name: string) => `${base}/${name.trim().toLowerCase() || "project"}`,
    createProject: vi.fn(async ({ storagePath }: { storagePath: string }) => ({ workspace: { path: storagePath, name: "acme" } })),
    chooseFolder: vi.fn(async () => picks.shift() ?? null),
    findDocFolders: vi.fn(async () => [candidate("/code/docs", 12), candidate("/code/notes", 0)]),
    importFolder: vi.fn(async (_ws: string, _root: string, _folder: unknown) => 0),
    loadProducts: vi.fn(async () => []),
    saveProducts: vi.fn(async () => undefined),
  } satisfies NewProjectPorts;
  const { picks: _picks, ...rest } = over;
  const ports = { ...base, ...rest } as typeof base;
  const onClose = vi.fn();
  const onCreated = vi.fn();
  render(
    <ServicesProvider services={fakeServices({})}>
      <NewProjectWizard onClose={onClose} onCreated={onCreated} ports={ports} />
    </ServicesProvider>,
  );
  return { ports, onClose, onCreated };
}

const button = (name: string | RegExp) => screen.getByRole("button", { name }) as HTMLButtonElement;
const press = (name: string | RegExp) => act(async () => void fireEvent.click(button(name)));
const sub = () => screen.getByText(/^Step \d of 3/).textContent;

async function toStep1(name = "Acme") {
  await act(async () => undefined);
  const field = screen.getByLabelText("Project name");
  fireEvent.change(field, { target: { value: name } });
  fireEvent.keyDown(field, { key: "Enter" });
}

describe("NewProjectWizard", () => {
  it("cannot leave the name step without a storage base", async () => {
    mount({ defaultStorageBase: vi.fn(async () => "") });
    await toStep1();
    expect(screen.getByText("Couldn't resolve a default storage location.")).toBeTruthy();
    expect(sub()).toBe("Step 1 of 3 · Name your project");
    expect(button("Next").disabled).toBe(true);
  });

  it("scans a chosen root, suggests its best folder and imports the chosen one on Start", async () => {
    const { ports, onCreated } = mount({ picks: ["/base", "/code"] });
    await toStep1();
    expect(sub()).toBe("Step 2 of 3 · Connect the project root");
    await press(/Choose project folder/);
    expect(screen.getByText(/That folder is inside the Vantrel storage/)).toBeTruthy();
    await press(/Choose project folder/);
    expect(screen.queryByText(/inside the Vantrel storage/)).toBeNull();
    expect(ports.findDocFolders).toHaveBeenCalledWith("/code");
    expect(screen.getByText("Found 2 possible documentation folders — pick one on the next step.")).toBeTruthy();
    expect(button(/Change project folder/)).toBeTruthy();
    await press("Next");
    expect(button(/docs/).getAttribute("aria-pressed")).toBe("true");
    expect(screen.getByText("Suggested")).toBeTruthy();
    expect(screen.getByText("12 md")).toBeTruthy();
    expect(screen.getByText("—")).toBeTruthy();
    await press(/Start/);
    expect(ports.createProject).toHaveBeenCalledWith({ name: "Acme", storagePath: "/base/acme" });
    const imported = ports.importFolder.mock.calls.map((c) => (c as unknown as [string, string, { role: string; sourcePath: string }])[2]);
    expect(imported.map((f) => [f.role, f.sourcePath])).toEqual([
      ["project", "/code"],
      ["docs", "/code/docs"],
    ]);
    expect(onCreated).toHaveBeenCalledWith({ path: "/base/acme", name: "acme" });
  });

  it("clears the documentation choice when its row is clicked again", async () => {
    const { ports } = mount({ picks: ["/code"] });
    await toStep1();
    await press(/Choose project folder/);
    await press("Next");
    await press(/docs/);
    expect(button(/docs/).getAttribute("aria-pressed")).toBe("false");
    await press(/Start/);
    expect(ports.importFolder.mock.calls.map((c) => (c as unknown as [string, string, { role: string }])[2].role)).toEqual(["project"]);
  });

  it("refuses a docs folder holding the root, adds one by hand, and a new root scan replaces the list", async () => {
    mount({ picks: ["/code/app", "/code", "/elsewhere/guides", "/code/app"] });
    await toStep1();
    await press(/Choose project folder/);
    await press("Next");
    await press(/Choose another folder/);
    expect(screen.getByText(/is \(or contains\) the project root/)).toBeTruthy();
    await press(/Choose another folder/);
    expect(button(/guides/).getAttribute("aria-pressed")).toBe("true");
    await press("Back");
    expect(screen.queryByText(/project root —/)).toBeNull();
    await press(/Change project folder/);
    await press("Next");
    expect(screen.queryByText("guides")).toBeNull();
    expect(button(/docs/).getAttribute("aria-pressed")).toBe("true");
  });

  it("keeps the wizard open on step 3 when Start fails, and says so when no root was chosen", async () => {
    const { onCreated } = mount({ findDocFolders: vi.fn(async () => []), createProject: vi.fn(async () => Promise.reject(new Error("no space"))) });
    await toStep1();
    await press("Next");
    expect(screen.getByText("Choose a documentation folder to import, or skip and connect it later.")).toBeTruthy();
    await press(/Start/);
    expect(screen.getByText("no space")).toBeTruthy();
    expect(sub()).toBe("Step 3 of 3 · Confirm documentation");
    expect(button(/Start/).disabled).toBe(false);
    expect(onCreated).not.toHaveBeenCalled();
  });

  it.each([
    ["Close", () => fireEvent.click(button("Close"))],
    ["Cancel", () => fireEvent.click(button("Cancel"))],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["the scrim", () => fireEvent.click(screen.getByRole("dialog").parentElement!)],
  ])("%s closes it", async (_how, leave) => {
    const { onClose } = mount();
    await act(async () => undefined);
    leave();
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
