import { describe, expect, it } from "vitest";
import { createSettingsStorage } from "../../../ui/stores/settingsStorage";
import { createModeStore, createToggleStore } from "./viewPrefs";

function storageWith(members: Record<string, unknown>) {
  let text = JSON.stringify(members);
  const storage = createSettingsStorage({ readSettings: async () => text, writeSettings: async (t) => void (text = t) });
  return { storage, file: () => JSON.parse(text) as Record<string, string> };
}

const envelope = (state: unknown) => JSON.stringify({ state, version: 0 });

describe("view preference stores", () => {
  it.each([
    [{ mode: "full" }, "full"],
    [{ mode: "wide" }, "short"],
    [{ mode: 3 }, "short"],
    [null, "short"],
  ])("a stored %j loads as %s", async (state, mode) => {
    const { storage } = storageWith(state === null ? {} : { "vantrel-x": envelope(state) });
    const store = createModeStore("vantrel-x", ["short", "full"], "short", storage);
    await store.persist.rehydrate();
    expect(store.getState().mode).toBe(mode);
  });

  it("saves only the persisted field, as an envelope", async () => {
    const { storage, file } = storageWith({});
    const store = createToggleStore("vantrel-t", storage);
    await store.persist.rehydrate();
    store.getState().toggle();
    await storage.idle();
    expect(JSON.parse(file()["vantrel-t"])).toEqual({ state: { on: false }, version: 0 });
  });

  it("a toggle stored as something other than a boolean loads as on", async () => {
    const { storage } = storageWith({ "vantrel-t": envelope({ on: "no" }) });
    const store = createToggleStore("vantrel-t", storage);
    await store.persist.rehydrate();
    expect(store.getState().on).toBe(true);
  });
});
