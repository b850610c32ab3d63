// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useActiveProductStore, useWorkspaceStore } from "../../../stores";
import { useReleasesStore } from "../../../../planning";
import { TopBar } from "./TopBar";

vi.mock("../windowFlows", async () => {
  const { createActiveContextStore } = await import("../../../../planning");
  const memory = new Map<string, string>();
  const focus = createActiveContextStore({
    storage: { getItem: (k) => memory.get(k) ?? null, setItem: (k, v) => void memory.set(k, v), removeItem: (k) => void memory.delete(k) },
  });
  return { activeContextStore: () => focus };
});

const recent = (path: string) => ({ path, name: path.split("/").pop()!, lastOpenedAt: 1 });

function mount(patch: { dashboard?: boolean; leftOpen?: boolean; recents?: ReturnType<typeof recent>[] } = {}) {
  const h = {
    onOpenRecent: vi.fn(),
    onNewProject: vi.fn(),
    onOpenProject: vi.fn(),
    onToggleLeft: vi.fn(),
    onToggleRight: vi.fn(),
    onCompose: vi.fn(),
    onSearch: vi.fn(),
    onAddNew: vi.fn(),
    onOpenRelease: vi.fn(),
    onOpenFeature: vi.fn(),
  };
  render(
    <TopBar
      projectName="site"
      subdir="docs"
      dashboard={patch.dashboard ?? false}
      leftOpen={patch.leftOpen ?? true}
      rightOpen={false}
      recents={patch.recents ?? [recent("/w/site/docs"), recent("/w/other"), recent("/w/third")]}
      currentPath="/w/site/docs"
      {...h}
    />,
  );
  return h;
}

const switcher = () => screen.getByRole("button", { name: "Switch workspace (current: site)" });
const menus = () => screen.queryAllByRole("menu").map((m) => m.getAttribute("aria-label"));

beforeEach(() => useWorkspaceStore.setState({ workspace: { path: "/w/site/docs", name: "docs" } }));
afterEach(() => {
  cleanup();
  useWorkspaceStore.setState({ workspace: null });
  useReleasesStore.getState().reset();
});

describe("TopBar", () => {
  it.each([
    [false, true, ["Hide library", "Show inspector"]],
    [false, false, ["Show library", "Show inspector"]],
    [true, true, ["Show inspector"]],
  ])("dashboard %s, library open %s: the pane toggles read %j", (dashboard, leftOpen, labels) => {
    mount({ dashboard, leftOpen });
    expect(screen.getAllByRole("button", { name: /^(Hide|Show) / }).map((b) => b.getAttribute("aria-label"))).toEqual(labels);
  });

  it("titles the switcher with the sub-folder and lists the other recents, opening the chosen one", () => {
    const h = mount();
    expect(switcher().getAttribute("title")).toBe("site/docs");
    fireEvent.click(switcher());
    const items = screen.getAllByRole("menuitem").map((i) => i.textContent);
    expect(items).toEqual(["other", "third", "New workspace", "Open workspace…"]);
    fireEvent.click(screen.getByTitle("/w/third"));
    expect(h.onOpenRecent).toHaveBeenCalledWith("/w/third");
    expect(menus()).toEqual([]);
  });

  it("shows an empty switcher when the open workspace is the only recent", () => {
    const h = mount({ recents: [recent("/w/site/docs")] });
    fireEvent.click(switcher());
    expect(screen.getByText("No other workspaces yet.")).toBeTruthy();
    fireEvent.click(screen.getByText("Open workspace…"));
    expect(h.onOpenProject).toHaveBeenCalledOnce();
  });

  it("offers the five kinds in order and hands the chosen kind over", () => {
    const h = mount();
    const addNew = screen.getByRole("button", { name: /Add new/ });
    fireEvent.click(addNew);
    expect(addNew.getAttribute("aria-expanded")).toBe("true");
    expect(screen.getAllByRole("menuitem").map((i) => i.textContent)).toEqual(["New idea", "New bug", "New feature", "New task", "New note"]);
    fireEvent.click(screen.getByText("New bug"));
    expect(h.onAddNew).toHaveBeenCalledWith("bug");
    expect(menus()).toEqual([]);
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["a click behind it", () => fireEvent.click(document.querySelector(".menu-scrim")!)],
  ])("closes an open menu on %s", (_name, close) => {
    mount();
    fireEvent.click(switcher());
    expect(menus()).toEqual(["Switch workspace"]);
    close();
    expect(menus()).toEqual([]);
  });

  it("shows the focused release of the active product as a crumb that opens it", () => {
    useActiveProductStore.getState().setActive("/w/site/docs", "p1");
    const release = { id: "r1", productId: "p1", version: "2.0", status: "in-progress", items: [], createdAt: 1, order: 0 };
    useReleasesStore.getState().setItems([release as never]);
    const h = mount();
    fireEvent.click(screen.getByRole("button", { name: "Open focused release" }));
    expect(h.onOpenRelease).toHaveBeenCalledWith("r1");
  });
});
