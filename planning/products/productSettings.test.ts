import { describe, expect, it, vi } from "vitest";
import type { Product } from "../model/records";
import {
  initialForm,
  moveDocFolder,
  moveProjectStorage,
  saveProductSettings,
  type DocFolderPorts,
  type StoragePorts,
} from "./productSettings";
import { newProjectProduct, onboardingStep } from "./creators";

const product = (over: Partial<Product> & { id: string }): Product => ({
  name: over.id,
  slug: over.id,
  color: "var(--sage-500)",
  order: 0,
  status: "active",
  createdAt: 0,
  docRoot: "",
  ...over,
});

function folderPorts(products: Product[], docs: string[], over: Partial<DocFolderPorts> = {}) {
  let list = products;
  const calls: string[] = [];
  const ports: DocFolderPorts = {
    products: () => list,
    upsert: (p) => void (list = list.map((x) => (x.id === p.id ? p : x))),
    saveAll: vi.fn(async () => void calls.push("save")),
    toast: { show: vi.fn(), error: vi.fn() },
    confirm: vi.fn(async () => true),
    moveFolder: vi.fn(async () => (calls.push("move"), docs.length)),
    docRelpaths: () => docs,
    activeRelpath: () => "products/app/open.md",
    closeDoc: vi.fn(() => void calls.push("close")),
    onDocsChanged: vi.fn(async () => void calls.push("reload")),
    ...over,
  };
  return { ports, calls, list: () => list };
}

const app = product({ id: "app", name: "App", docRoot: "products/app", order: 1 });
const web = product({ id: "web", name: "Web", docRoot: "products/web", order: 2 });
const root = product({ id: "root" });

describe("saveProductSettings", () => {
  it("saves trimmed name, status, colour and icon, keeps folder and slug, and leaves out an empty icon", async () => {
    const { ports, list } = folderPorts([{ ...app, icon: "star" }], []);
    const form = { ...initialForm(app), name: "  New name ", icon: "", status: "paused" as const, folder: "elsewhere" };
    await saveProductSettings(ports, "/ws", "app", form);
    const saved = list()[0];
    expect(saved).toMatchObject({ name: "New name", status: "paused", docRoot: "products/app", slug: "app" });
    expect("icon" in saved).toBe(false);
    expect(ports.saveAll).toHaveBeenCalledWith("/ws", [saved]);
    expect(ports.toast.show).toHaveBeenCalledWith("Product settings saved", "pencil");
  });

  it("refuses a blank name and reports a failed write while keeping the change", async () => {
    const { ports, list } = folderPorts([app], []);
    await saveProductSettings(ports, "/ws", "app", { ...initialForm(app), name: "  " });
    expect(ports.toast.error).toHaveBeenCalledWith("Name cannot be empty.");
    expect(ports.saveAll).not.toHaveBeenCalled();

    ports.saveAll = vi.fn(async () => Promise.reject(new Error("disk full")));
    await saveProductSettings(ports, "/ws", "app", { ...initialForm(app), name: "Kept" });
    expect(ports.toast.error).toHaveBeenLastCalledWith("disk full");
    expect(list()[0].name).toBe("Kept");
  });
});

describe("moveDocFolder", () => {
  it.each([
    [3, "Move 3 documents from “products/app” to “docs/app” on disk. The folder is changed only now.", "Moved 3 documents to docs/app"],
    [1, "Move 1 document from “products/app” to “docs/app” on disk. The folder is changed only now.", "Moved 1 document to docs/app"],
  ])("with %i document(s) asks, moves, saves the stored product, closes the open doc and reloads", async (n, ask, done) => {
    const docs = ["products/app/a.md", "products/app/b.md", "products/app/c/d.md"].slice(0, n);
    const { ports, calls, list } = folderPorts([app, root], [...docs, "products/apple/x.md"]);
    ports.moveFolder = vi.fn(async () => (calls.push("move"), n));
    await moveDocFolder(ports, "/ws", "app", " docs/app/ ");
    expect(ports.confirm).toHaveBeenCalledWith(expect.objectContaining({ title: "Move document folder?", message: ask, confirmLabel: "Move" }));
    expect(ports.moveFolder).toHaveBeenCalledWith("/ws", "products/app", "docs/app");
    expect(list()[0]).toMatchObject({ docRoot: "docs/app", name: "App" });
    expect(calls).toEqual(["move", "save", "close", "reload"]);
    expect(ports.toast.show).toHaveBeenCalledWith(done, "folder");
  });

  it.each([
    ["products/web", "That folder belongs to “Web”."],
    ["products/web/docs", "That folder overlaps “Web”."],
    ["", "Folder is required."],
    ["../x", 'Path cannot escape the workspace ("..").'],
  ])("refuses %j with its message and moves nothing", async (typed, message) => {
    const { ports } = folderPorts([app, web], []);
    await moveDocFolder(ports, "/ws", "app", typed);
    expect(ports.toast.error).toHaveBeenCalledWith(message);
    expect(ports.confirm).not.toHaveBeenCalled();
  });

  it("keeps the old folder when the move stops half-way, and does nothing when declined", async () => {
    const failing = folderPorts([app], ["products/app/a.md"], {
      moveFolder: vi.fn(async () => Promise.reject(new Error('"docs/a.md" already exists.'))),
    });
    await moveDocFolder(failing.ports, "/ws", "app", "docs");
    expect(failing.ports.toast.error).toHaveBeenCalledWith('"docs/a.md" already exists.');
    expect(failing.list()[0].docRoot).toBe("products/app");
    expect(failing.ports.saveAll).not.toHaveBeenCalled();

    const declined = folderPorts([app], [], { confirm: vi.fn(async () => false) });
    await moveDocFolder(declined.ports, "/ws", "app", "docs");
    expect(declined.ports.moveFolder).not.toHaveBeenCalled();
  });

  it("leaves an open document outside the old folder open", async () => {
    const { ports } = folderPorts([app], [], { activeRelpath: () => "products/apple/x.md" });
    await moveDocFolder(ports, "/ws", "app", "docs");
    expect(ports.closeDoc).not.toHaveBeenCalled();
  });
});

describe("moveProjectStorage", () => {
  function storagePorts(over: Partial<StoragePorts> = {}) {
    const ports: StoragePorts = {
      confirm: vi.fn(async () => true),
      pickDirectory: vi.fn(async () => "/new"),
      moveStorage: vi.fn(async () => ({ workspace: { path: "/new/ws", name: "ws" }, sourceRemoved: true })),
      setWorkspace: vi.fn(),
      removeRecent: vi.fn(),
      toast: { show: vi.fn(), error: vi.fn() },
      ...over,
    };
    return ports;
  }

  it.each([
    [true, "Moved storage to /new/ws"],
    [false, "Storage is now at /new/ws — the old folder couldn’t be removed, delete it manually."],
  ])("reopens at the new place (old folder removed: %s)", async (sourceRemoved, message) => {
    const ports = storagePorts({ moveStorage: vi.fn(async () => ({ workspace: { path: "/new/ws", name: "ws" }, sourceRemoved })) });
    await moveProjectStorage(ports, "/old/ws");
    expect(ports.confirm).toHaveBeenCalledWith(expect.objectContaining({ title: "Move project storage?", danger: true, confirmLabel: "Move" }));
    expect(ports.moveStorage).toHaveBeenCalledWith("/old/ws", "/new");
    expect(ports.setWorkspace).toHaveBeenCalledWith({ path: "/new/ws", name: "ws" });
    expect(ports.removeRecent).toHaveBeenCalledWith("/old/ws");
    expect(ports.toast.show).toHaveBeenCalledWith(message, "folder");
  });

  it("stops on a cancelled pick and changes nothing on a refused move", async () => {
    const cancelled = storagePorts({ pickDirectory: vi.fn(async () => null) });
    await moveProjectStorage(cancelled, "/old/ws");
    expect(cancelled.confirm).not.toHaveBeenCalled();

    const refused = storagePorts({
      moveStorage: vi.fn(async () => Promise.reject(new Error("That’s the current storage location — nothing to move."))),
    });
    await moveProjectStorage(refused, "/old/ws");
    expect(refused.toast.error).toHaveBeenCalledWith("That’s the current storage location — nothing to move.");
    expect(refused.setWorkspace).not.toHaveBeenCalled();
  });
});

describe("product creators", () => {
  it("makes a new project's product in its own folder with one folder per role", () => {
    const folder = (id: string) => ({ id, sourcePath: `/src/${id}`, name: id, mount: "x", lastSyncedAt: 5 });
    const made = newProjectProduct({
      name: "  My App ",
      color: "var(--t-plans)",
      id: "n",
      now: 9,
      folders: [
        { folder: folder("root"), role: "project" },
        { folder: folder("docs"), role: "docs" },
      ],
    });
    expect(made).toMatchObject({ name: "My App", slug: "my-app", docRoot: "products/my-app", order: 0, status: "active", createdAt: 9 });
    expect(made.folders?.map((f) => [f.id, f.role, f.mount])).toEqual([
      ["root", "project", ""],
      ["docs", "docs", ""],
    ]);
  });

  it.each([
    ["an active product: nothing", [app], "app", null],
    ["no active product: the first in store order", [web, app], null, { activeId: "web" }],
    ["an active id naming no product: the first", [web], "gone", { activeId: "web" }],
  ])("onboarding with %s", (_name, products, activeId, step) => {
    expect(onboardingStep({ products, activeId, workspaceName: "ws", id: "n", now: 1 })).toEqual(step);
  });

  it("onboarding of a workspace without products creates and activates one", () => {
    const step = onboardingStep({ products: [], activeId: null, workspaceName: "  ", id: "n", now: 1 });
    expect(step?.activeId).toBe("n");
    expect(step?.created).toMatchObject({ name: "Product", slug: "product", color: "var(--coral-400)", order: 0, docRoot: "products/product" });
  });
});
