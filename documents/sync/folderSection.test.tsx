// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { Product } from "../../planning/model/records";
import type { ConfirmOptions } from "../../ui/shell/useDialogs";
import { DocsService } from "../service/docsService";
import { MemoryHost, portsFromHost } from "../service/testing/memoryHost";
import { ConnectedFoldersSection } from "./ConnectedFoldersSection";
import { createFolderSectionFlows, removeKind, statusText, type FolderSectionContext } from "./folderSection";
import { folder, product as baseProduct } from "./fixtures";
import { createFolderSyncEngine } from "./folderSyncEngine";

const WS = "/ws";
const product = (over: Partial<Product> = {}): Product => baseProduct({ docRoot: "products/app", ...over });

afterEach(cleanup);

async function setup(seed: Record<string, string>, products: Product[], picked: string | null, answers: boolean[] = []) {
  const host = new MemoryHost().seed(seed);
  await host.allowWorkspace(WS);
  const ports = portsFromHost(host);
  const engine = createFolderSyncEngine({ fs: ports.fs, dialogs: { pickDirectory: async () => picked }, docs: new DocsService(ports) });
  const state = { products, toasts: [] as string[], asked: [] as ConfirmOptions[], saves: 0 };
  const flows = createFolderSectionFlows({
    engine,
    products: () => state.products,
    saveProducts: async (next) => {
      state.products = next;
      state.saves += 1;
    },
    toast: { show: (m, icon) => state.toasts.push(`${icon}: ${m}`), error: (m) => state.toasts.push(`error: ${m}`) },
    newId: () => "new",
    now: () => 42,
  });
  const ctx: FolderSectionContext = {
    productId: "p1",
    workspacePath: WS,
    confirm: async (options) => {
      state.asked.push(options);
      return answers.shift() ?? false;
    },
    reloadDocs: () => undefined,
    refreshStatus: () => undefined,
  };
  return { host, engine, flows, ctx, state };
}

describe("section flows", () => {
  it.each([
    ["inside the workspace", "/ws/sub", [], "error: That folder is inside the Vantrel storage (or contains it) — connect a folder from outside it."],
    ["the project root", "/code/app", [folder({ id: "r", sourcePath: "/code/app", role: "project" })], "error: That’s the project root — choose a documentation subfolder instead."],
    ["around the project root", "/code", [folder({ id: "r", sourcePath: "/code/app", role: "project" })], "error: That folder contains the project root, which would scan your whole project. Choose a documentation subfolder."],
  ])("refuses a docs folder %s", async (_case, picked, folders, toast) => {
    const t = await setup({ "/ws/": "" }, [product({ folders })], picked);
    await t.flows.connect(t.ctx, "docs");
    expect(t.state.toasts).toEqual([toast]);
    expect(t.state.saves).toBe(0);
  });

  it("connects a docs folder in place of the previous one and imports its files", async () => {
    const t = await setup(
      { "/ws/products/app/old.md": "O", "/old/old.md": "O", "/src/docs/a.md": "A", "/src/docs/g/b.md": "B" },
      [product({ folders: [folder({ id: "old", sourcePath: "/old", name: "old" }), folder({ id: "r", sourcePath: "/code", role: "project" })] })],
      "/src/docs/",
    );
    await t.flows.connect(t.ctx, "docs");
    expect(t.state.toasts).toEqual(["folder-plus: Connected “docs” · imported 2 files"]);
    expect(t.state.products[0].folders?.map((f) => [f.id, f.role, f.lastSyncedAt])).toEqual([
      ["r", "project", undefined],
      ["new", "docs", 42],
    ]);
    expect(t.host.files.get("/ws/products/app/g/b.md")).toBe("B");
    expect(t.host.files.has("/ws/products/app/old.md")).toBe(false);
  });

  it("asks before forcing a sync whose copy reads empty, and stops when declined", async () => {
    const t = await setup({ "/ws/": "", "/src/docs/a.md": "A" }, [product({ folders: [folder()] })], null, [true, false]);
    await t.flows.sync(t.ctx, folder(), undefined);
    expect(t.state.asked.map((q) => q.title)).toEqual(["Sync “docs” to the project?", "Delete 1 file from the project?"]);
    expect(t.host.files.has("/src/docs/a.md")).toBe(true);
    expect(t.state.toasts).toEqual([]);
  });

  it("re-importing the root product's folder says what happens in counts and rewrites only what differs", async () => {
    const seed = {
      "/ws/a.md": "mine",
      "/ws/same.md": "\uFEFFsame",
      "/ws/x.md": "X",
      "/ws/notes/y.md": "Y",
      "/src/docs/a.md": "theirs",
      "/src/docs/same.md": "\uFEFFsame",
      "/src/docs/n.md": "N",
    };
    const t = await setup(seed, [product({ docRoot: "", folders: [folder()] })], null, [true]);
    await t.flows.reimport(t.ctx, folder());
    expect(t.state.asked.map((q) => q.message)).toEqual([
      "Pull the latest from /src/docs: 2 documents that are not in the folder go to the basket; 1 is replaced by the folder’s version; 1 new document comes in. Continue?",
    ]);
    expect([t.host.files.get("/ws/a.md"), t.host.files.get("/ws/n.md"), t.host.files.has("/ws/x.md")]).toEqual(["theirs", "N", false]);
    expect(t.host.calls.filter((call) => call.startsWith("writeTextFile /ws/") && !call.includes(".vantrel"))).toEqual([
      "writeTextFile /ws/a.md",
      "writeTextFile /ws/n.md",
    ]);
  });

  it("reports an in-sync folder without asking", async () => {
    const t = await setup({}, [product({ folders: [folder()] })], null);
    await t.flows.sync(t.ctx, folder(), { state: "ready", plan: { writes: [], deletes: [], unchanged: ["a.md"] } });
    expect([t.state.asked.length, t.state.toasts]).toEqual([0, ["check: Already up to date"]]);
  });

  it.each([
    [{ mount: "docs" }, "products/app", "mounted"],
    [{}, "products/app", "trashing"],
    [{}, "", "unlinking"],
    [{ role: "project" as const }, "products/app", "unlinking"],
  ])("removing %j under %j is %s", (over, docRoot, kind) => {
    expect(removeKind(product({ docRoot }), folder(over))).toBe(kind);
  });

  it.each([
    [undefined, "Checking…"],
    [{ state: "error" as const }, "Couldn’t read folder"],
    [{ state: "ready" as const, plan: { writes: ["a"], deletes: ["b", "c"], unchanged: [] } }, "1 to push · 2 to delete"],
  ])("status %j reads %j", (status, text) => expect(statusText(status)).toBe(text));
});

describe("ConnectedFoldersSection", () => {
  it("shows each folder's status and removes one after confirmation", async () => {
    const t = await setup(
      { "/ws/products/app/a.md": "A", "/src/docs/a.md": "old", "/src/docs/z.md": "Z" },
      [product({ folders: [folder(), folder({ id: "r", name: "code", sourcePath: "/code", role: "project" })] })],
      null,
      [true],
    );
    const view = () => (
      <ConnectedFoldersSection
        productId="p1"
        workspacePath={WS}
        confirm={t.ctx.confirm}
        onReloadDocs={() => undefined}
        products={t.state.products}
        flows={t.flows}
        engine={t.engine}
      />
    );
    const { rerender } = render(view());
    expect(await screen.findByText("Documentation folder · 1 to push · 1 to delete")).toBeTruthy();
    expect(screen.getByText("Project root folder · LLM working directory · docs not imported")).toBeTruthy();
    fireEvent.click(screen.getAllByRole("button", { name: "Remove from product (deletes imported files)" })[0]);
    await waitFor(() => expect(t.state.toasts).toEqual(["trash: Removed “docs” from App"]));
    expect(t.state.asked[0]).toMatchObject({ confirmLabel: "Remove", danger: true });
    expect(t.host.files.has("/ws/products/app/a.md")).toBe(false);
    await act(async () => rerender(view()));
    expect(screen.queryByText(/Documentation folder ·/)).toBeNull();
  });
});
