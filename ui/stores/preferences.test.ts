import { describe, expect, it } from "vitest";
import { createAppearanceStore, loadAppearance, appearanceDefaults } from "./appearance";
import { createHelpStore, createPendingCreateStore, createReleaseScopeStore, releaseScopeOf } from "./memoryStores";
import { createActiveProductStore, createLayoutStore } from "./preferences";
import { createSettingsStorage } from "./settingsStorage";
import { createWorkspaceStore } from "./workspace";
import { createCollectionStore } from "./collections";

const memoryStorage = (text: string | null = null) =>
  createSettingsStorage({ readSettings: async () => text, writeSettings: async () => undefined });

describe("value rules of the preference stores", () => {
  it.each([
    ["left", 120.4, 200],
    ["left", 300.5, 301],
    ["left", 999, 480],
    ["right", 600, 520],
    ["right", 239.4, 240],
    ["right", 300.49, 300],
  ] as const)("the %s pane set to %d is %d", (side, value, width) => {
    const layout = createLayoutStore(memoryStorage());
    if (side === "left") layout.getState().setLeftWidth(value);
    else layout.getState().setRightWidth(value);
    expect(side === "left" ? layout.getState().leftWidth : layout.getState().rightWidth).toBe(width);
  });

  it.each([
    [{ uiScale: 3 }, { uiScale: 1.5 }],
    [{ uiScale: 0.83 }, { uiScale: 0.85 }],
    [{ docScale: 0.5 }, { docScale: 0.7 }],
    [{ theme: "slate" }, { theme: "default" }],
    [{ accent: "mauve" }, { accent: "sage" }],
    [{}, { uiScale: 1, docScale: 1 }],
    [{ editorFontSize: 40, editorFontFamily: "  Fira  " }, { editorFontSize: 40, editorFontFamily: "  Fira  " }],
  ])("a stored appearance %j loads as %j", (stored, expected) => {
    expect(loadAppearance(stored, appearanceDefaults)).toMatchObject(expected);
  });

  it("steps scales and font sizes without floating-point remainders, within bounds", () => {
    const look = createAppearanceStore(memoryStorage()).getState;
    for (let i = 0; i < 3; i++) look().setDocScale(look().docScale + 0.1);
    expect(look().docScale).toBe(1.3);
    look().setDocScale(0.7);
    look().setDocScale(look().docScale - 0.1);
    expect(look().docScale).toBe(0.7);
    const sizes: number[] = [];
    for (let i = 0; i < 3; i++) {
      look().setEditorFontSize(look().editorFontSize - 1);
      sizes.push(look().editorFontSize);
    }
    expect(sizes).toEqual([12.5, 11.5, 11]);
    look().setEditorFontSize(30);
    expect(look().editorFontSize).toBe(24);
    look().setEditorFontFamily("  Fira Code ");
    expect(look().editorFontFamily).toBe("Fira Code");
  });
});

describe("workspace recents and small stores", () => {
  it("keeps at most eight recents, newest first, paths compared as exact text", () => {
    let t = 0;
    const ws = createWorkspaceStore(memoryStorage(), () => ++t).getState;
    for (let i = 1; i <= 9; i++) ws().setWorkspace({ path: `/w/${i}`, name: `${i}` });
    expect(ws().recents.map((r) => r.path)).toEqual(["/w/9", "/w/8", "/w/7", "/w/6", "/w/5", "/w/4", "/w/3", "/w/2"]);
    ws().setWorkspace({ path: "/w/5", name: "renamed" });
    expect(ws().recents[0]).toEqual({ path: "/w/5", name: "renamed", lastOpenedAt: 10 });
    expect(ws().recents).toHaveLength(8);
    ws().setWorkspace({ path: "/w/5/", name: "5" });
    expect(ws().recents.filter((r) => r.path.startsWith("/w/5"))).toHaveLength(2);
    ws().setWorkspace(null);
    expect([ws().workspace, ws().lastPath, ws().recents.length]).toEqual([null, "/w/5/", 8]);
    ws().removeRecent("/w/5/");
    expect(ws().lastPath).toBeNull();
  });

  it("answers the active product per workspace, and reads no stored member as an operation", async () => {
    const stored = JSON.stringify({
      "vantrel-active-product": JSON.stringify({ state: { byWorkspace: { "/w": "p1" }, activeId: "x" }, version: 0 }),
    });
    const products = createActiveProductStore(memoryStorage(stored));
    await products.persist.rehydrate();
    expect(products.getState().activeId("/w")).toBe("p1");
    expect(products.getState().activeId("/other")).toBeNull();
    expect(products.getState().activeId("constructor")).toBeNull();
  });

  it("takes a pending create request only for its own kind", () => {
    const pending = createPendingCreateStore().getState;
    pending().request("task");
    pending().request("bug");
    expect(pending().take("task")).toBe(false);
    expect(pending().pending).toBe("bug");
    expect(pending().take("bug")).toBe(true);
    expect(pending().pending).toBeNull();
  });

  it("shows the first help document after a hide, and resets a release scope to all", () => {
    const help = createHelpStore().getState;
    help().show("keys");
    help().hide();
    expect(help()).toMatchObject({ open: false, slug: "keys" });
    help().show();
    expect(help()).toMatchObject({ open: true, slug: null });
    const scope = createReleaseScopeStore();
    expect(releaseScopeOf(scope.getState(), "/w")).toBe("all");
    scope.getState().setScope("/w", "r1");
    scope.getState().reset("/w");
    expect(releaseScopeOf(scope.getState(), "/w")).toBe("all");
  });

  it("upserts in place or at the end and tracks loaded", () => {
    const store = createCollectionStore<{ id: string; v: number }>();
    store.getState().setItems([]);
    expect(store.getState().loaded).toBe(true);
    store.getState().setItems([{ id: "a", v: 1 }, { id: "b", v: 1 }]);
    store.getState().upsert({ id: "a", v: 2 });
    store.getState().upsert({ id: "c", v: 1 });
    expect(store.getState().items).toEqual([{ id: "a", v: 2 }, { id: "b", v: 1 }, { id: "c", v: 1 }]);
    store.getState().reset();
    expect(store.getState()).toMatchObject({ items: [], loaded: false });
  });
});
