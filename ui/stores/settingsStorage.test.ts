import { describe, expect, it, vi } from "vitest";
import { createAppearanceStore } from "./appearance";
import { createLayoutStore } from "./preferences";
import { createSettingsStorage, type SettingsHost } from "./settingsStorage";
import { createWorkspaceStore } from "./workspace";

/** The host's settings file shared by every window of a test. */
function settingsFile(initial: string | null = null) {
  const file = { text: initial, writes: [] as string[], failWrites: false, failReads: false };
  const host: SettingsHost = {
    readSettings: async () => {
      if (file.failReads) throw "permission denied";
      return file.text;
    },
    writeSettings: async (text) => {
      await new Promise((r) => setTimeout(r, 1));
      if (file.failWrites) throw "disk full";
      file.writes.push(text);
      file.text = text;
    },
  };
  return { file, host };
}

const envelope = (state: object, version = 0) => JSON.stringify({ state, version });
const members = (text: string | null) => Object.keys(JSON.parse(text ?? "{}"));
const entry = (text: string | null, name: string) => JSON.parse(JSON.parse(text ?? "{}")[name]);

describe("settings storage and store envelopes", () => {
  it("with no file, starts from defaults and writes the workspace entry alone once hydrated", async () => {
    const { file, host } = settingsFile();
    const storage = createSettingsStorage(host);
    const workspace = createWorkspaceStore(storage);
    const layout = createLayoutStore(storage);
    await Promise.all([workspace.persist.rehydrate(), layout.persist.rehydrate()]);
    await storage.idle();
    expect(workspace.getState()).toMatchObject({ hydrated: true, recents: [], lastPath: null });
    expect(members(file.text)).toEqual(["vantrel-workspace"]);
    expect(entry(file.text, "vantrel-workspace")).toEqual({ state: { recents: [], lastPath: null }, version: 0 });
    expect(file.text).not.toMatch(/\n/);
  });

  it("reads the file once, keeps unknown members in their order and appends new stores", async () => {
    const start = JSON.stringify({ zeta: "keep me", "vantrel-layout": envelope({ leftWidth: 1000 }), alpha: { nested: [1] } });
    const { file, host } = settingsFile(start);
    let reads = 0;
    const counted = { ...host, readSettings: () => (reads++, host.readSettings()) };
    const storage = createSettingsStorage(counted);
    const layout = createLayoutStore(storage);
    const look = createAppearanceStore(storage);
    await Promise.all([layout.persist.rehydrate(), look.persist.rehydrate()]);
    expect(reads).toBe(1);
    expect(layout.getState().leftWidth).toBe(1000); // stored widths are used as stored
    look.getState().setTheme("black");
    await storage.idle();
    expect(members(file.text)).toEqual(["zeta", "vantrel-layout", "alpha", "vantrel-theme"]);
    expect(JSON.parse(file.text!).alpha).toEqual({ nested: [1] });
  });

  it.each([
    ["an entry of version 1", envelope({ theme: "black" }, 1)],
    ["an entry that is not JSON", "{state:"],
    ["an entry without state", JSON.stringify({ version: 0 })],
  ])("%s loads as the defaults and is not written back", async (_label, stored) => {
    const { file, host } = settingsFile(JSON.stringify({ "vantrel-theme": stored }));
    const storage = createSettingsStorage(host);
    const look = createAppearanceStore(storage);
    await look.persist.rehydrate();
    await storage.idle();
    expect(look.getState().theme).toBe("default");
    expect(file.writes).toEqual([]);
  });

  it("a burst of changes ends with the last state, in fewer writes than changes", async () => {
    const { file, host } = settingsFile();
    const storage = createSettingsStorage(host);
    const layout = createLayoutStore(storage);
    await layout.persist.rehydrate();
    for (let w = 200; w <= 400; w += 10) layout.getState().setLeftWidth(w);
    await storage.idle();
    expect(entry(file.text, "vantrel-layout").state.leftWidth).toBe(400);
    expect(file.writes.length).toBeLessThan(21);
    const seen = file.writes.map((t) => entry(t, "vantrel-layout").state.leftWidth);
    expect(seen).toEqual([...seen].sort((a, b) => a - b)); // never an older state after a newer one
  });

  it("two windows replace only their own entries, so neither undoes the other", async () => {
    const { file, host } = settingsFile();
    const a = createSettingsStorage(host);
    const b = createSettingsStorage(host);
    const lookA = createAppearanceStore(a);
    const layoutA = createLayoutStore(a);
    const lookB = createAppearanceStore(b);
    await Promise.all([lookA.persist.rehydrate(), layoutA.persist.rehydrate(), lookB.persist.rehydrate()]);
    lookB.getState().setTheme("paper");
    await b.idle();
    layoutA.getState().setLeftWidth(300); // window A still holds the default theme in memory
    await a.idle();
    expect(entry(file.text, "vantrel-theme").state.theme).toBe("paper");
    expect(entry(file.text, "vantrel-layout").state.leftWidth).toBe(300);
    lookA.getState().setTheme("moonlight"); // a later change of the same store wins
    await a.idle();
    expect(entry(file.text, "vantrel-theme").state.theme).toBe("moonlight");
  });

  it("a window takes in what another saved, keeping its own change not yet written", async () => {
    const { file, host } = settingsFile();
    const a = createSettingsStorage(host);
    const b = createSettingsStorage(host);
    const lookA = createAppearanceStore(a);
    const layoutA = createLayoutStore(a);
    const lookB = createAppearanceStore(b);
    const layoutB = createLayoutStore(b);
    await Promise.all([lookA, layoutA, lookB, layoutB].map((store) => store.persist.rehydrate()));
    await Promise.all([a.idle(), b.idle()]);
    expect(await a.takeIn()).toEqual([]);
    lookB.getState().setTheme("paper");
    layoutB.getState().setLeftWidth(300);
    await b.idle();
    // A's own width, set but not yet written when the take-in is asked, is not replaced by B's.
    layoutA.getState().setLeftWidth(420);
    expect(await a.takeIn()).toEqual(["vantrel-theme"]);
    await lookA.persist.rehydrate();
    expect(lookA.getState().theme).toBe("paper");
    expect(layoutA.getState().leftWidth).toBe(420);
    await a.idle();
    expect(entry(file.text, "vantrel-layout").state.leftWidth).toBe(420);
    expect(entry(file.text, "vantrel-theme").state.theme).toBe("paper");
    const writes = file.writes.length;
    expect(await a.takeIn()).toEqual([]);
    expect(file.writes).toHaveLength(writes);
  });

  it("a failed write is retried with the next one", async () => {
    const { file, host } = settingsFile();
    const storage = createSettingsStorage(host);
    const layout = createLayoutStore(storage);
    await layout.persist.rehydrate();
    file.failWrites = true;
    layout.getState().setLeftWidth(250);
    await storage.idle();
    file.failWrites = false;
    layout.getState().setRightWidth(300);
    await storage.idle();
    expect(entry(file.text, "vantrel-layout").state).toEqual({ leftWidth: 250, rightWidth: 300 });
  });

  it("a failed write is told once, and written on its own after a while", async () => {
    const { file, host } = settingsFile();
    const told: string[] = [];
    const storage = createSettingsStorage(host, { retryMs: 20, onWriteFailed: (m) => told.push(m), onWritten: () => told.push("written") });
    const layout = createLayoutStore(storage);
    await layout.persist.rehydrate();
    file.failWrites = true;
    layout.getState().setLeftWidth(250);
    layout.getState().setLeftWidth(260);
    await storage.idle();
    expect(told).toEqual(["Couldn't save settings.json: disk full"]);
    file.failWrites = false;
    await vi.waitFor(() => expect(told).toEqual(["Couldn't save settings.json: disk full", "written"]));
    expect(entry(file.text, "vantrel-layout").state.leftWidth).toBe(260);
  });

  it("an unparsable file is never written over until the user starts fresh, and its text is kept", async () => {
    const broken = '{"vantrel-theme": "{\\"state\\":{\\"theme\\":\\"black\\"}}", oops';
    const { file, host } = settingsFile(broken);
    const problems: string[] = [];
    const storage = createSettingsStorage(host, { onProblem: (p) => problems.push(p.kind) });
    const workspace = createWorkspaceStore(storage);
    const look = createAppearanceStore(storage);
    await Promise.all([workspace.persist.rehydrate(), look.persist.rehydrate()]);
    look.getState().setAccent("coral");
    await storage.idle();
    expect(workspace.getState().hydrated).toBe(true);
    expect(look.getState().theme).toBe("default");
    expect(file.writes).toEqual([]);
    expect(problems).toEqual(["unparsable"]);

    await storage.replaceUnparsable(1234);
    const saved = JSON.parse(file.text!);
    expect(saved["settings.json.corrupt-1234"]).toBe(broken);
    expect(JSON.parse(saved["vantrel-theme"]).state.accent).toBe("coral");
    look.getState().setTheme("paper");
    await storage.idle();
    expect(entry(file.text, "vantrel-theme").state.theme).toBe("paper");
  });

  it("an unreadable file is not written over for the window's run", async () => {
    const { file, host } = settingsFile('{"a":1}');
    file.failReads = true;
    const storage = createSettingsStorage(host);
    const workspace = createWorkspaceStore(storage);
    await workspace.persist.rehydrate();
    await storage.idle();
    expect(workspace.getState().hydrated).toBe(true);
    expect(storage.problem()).toMatchObject({ kind: "unreadable", error: "permission denied" });
    expect(file.writes).toEqual([]);
  });

  it("keeps a file with repeated keys as written until a setting changes, then keeps every other member as written", async () => {
    const theme = JSON.stringify(envelope({ theme: "black" }));
    const layout = JSON.stringify(envelope({ leftWidth: 321 }));
    const start = `{ "zeta": {"first": [1, "}"]},\n  "vantrel-theme": ${theme},\n  "zeta": "second",\n  "vantrel-layout":${layout} }`;
    const { file, host } = settingsFile(start);
    const storage = createSettingsStorage(host);
    const look = createAppearanceStore(storage);
    const panes = createLayoutStore(storage);
    await Promise.all([look.persist.rehydrate(), panes.persist.rehydrate()]);
    await storage.idle();
    expect(look.getState().theme).toBe("black");
    expect(file.writes).toEqual([]);
    expect(file.text).toBe(start);

    look.getState().setTheme("paper");
    await storage.idle();
    expect(file.text).toContain(`"zeta": {"first": [1, "}"]}`);
    expect(file.text).toContain(`"zeta": "second"`);
    expect(file.text).toContain(`"vantrel-layout":${layout}`);
    expect(entry(file.text, "vantrel-theme").state.theme).toBe("paper");
  });

  it("a changed member that was repeated is written once, where its last copy stood", async () => {
    const old = (theme: string) => JSON.stringify(envelope({ theme }));
    const { file, host } = settingsFile(`{"vantrel-theme":${old("black")},"a":1,"vantrel-theme":${old("moonlight")},"b":2}`);
    const storage = createSettingsStorage(host);
    const look = createAppearanceStore(storage);
    await look.persist.rehydrate();
    expect(look.getState().theme).toBe("moonlight"); // the last copy counts, as parsing reads it
    look.getState().setTheme("paper");
    await storage.idle();
    expect(members(file.text)).toEqual(["a", "vantrel-theme", "b"]);
    expect(file.text!.match(/"vantrel-theme"/g)).toHaveLength(1);
    expect(entry(file.text, "vantrel-theme").state.theme).toBe("paper");
  });

  it.each([
    ["at the first read", true],
    ["when a write reads it again", false],
  ])("a file nested too deep is unreadable %s and never written over", async (_when, fromStart) => {
    const deep = `{"a":${"[".repeat(1_000_000)}${"]".repeat(1_000_000)}}`;
    const { file, host } = settingsFile(fromStart ? deep : "{}");
    const problems: string[] = [];
    const storage = createSettingsStorage(host, { onProblem: (p) => problems.push(p.kind) });
    const look = createAppearanceStore(storage);
    await look.persist.rehydrate();
    file.text = deep;
    look.getState().setTheme("paper");
    await storage.idle();
    expect(file.text).toBe(deep);
    expect(problems).toEqual(["unreadable"]);
    expect(storage.problem()).toMatchObject({ kind: "unreadable", error: "its values are nested more than 512 levels deep" });
  });

  it("never writes the assistant's API keys to the file", async () => {
    const { file, host } = settingsFile();
    const storage = createSettingsStorage(host);
    await storage.setItem(
      "vantrel-prompt-settings",
      envelope({ model: "m", apiKey: "sk-secret", geminiKey: "g-secret" }),
    );
    expect(file.text).not.toMatch(/secret/);
    expect(entry(file.text, "vantrel-prompt-settings").state).toEqual({ model: "m" });
  });

  it("falls back to the webview's local storage for a store the file lacks", async () => {
    const saved = envelope({ defaultStorageBase: "/from/local" });
    const globals = globalThis as { window?: unknown };
    const before = globals.window;
    globals.window = { localStorage: { getItem: (k: string) => (k === "vantrel-settings" ? saved : null) } };
    try {
      const { host } = settingsFile();
      const storage = createSettingsStorage(host);
      expect(await storage.getItem("vantrel-settings")).toBe(saved);
      expect(await storage.getItem("vantrel-theme")).toBeNull();
    } finally {
      globals.window = before;
    }
  });
});
