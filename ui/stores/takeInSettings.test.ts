// What another window saved to the settings file reaches this window's stores: the frame's own,
// and the subsystems' stores the composition root names, and no store it does not name.
import { describe, expect, it, vi } from "vitest";
import { create } from "zustand";
import { persist } from "zustand/middleware";

const file = vi.hoisted(() => ({ text: "{}" }));
vi.mock("../shell/hostApi", () => ({
  host: {
    readSettings: async () => file.text,
    writeSettings: async (text: string) => void (file.text = text),
  },
}));

import { persistedOptions } from "./persist";
import { settingsStorage, takeInSettings } from "./index";

type Choice = { choice: string };
const storeNamed = (name: string) =>
  create<Choice>()(persist(() => ({ choice: "mine" }), persistedOptions<Choice>({ name, storage: settingsStorage, fields: ["choice"] })));
const envelope = (choice: string) => JSON.stringify({ state: { choice }, version: 0 });

describe("takeInSettings", () => {
  it("loads again only the named stores whose saved state another window changed", async () => {
    file.text = JSON.stringify({ "vantrel-followed": envelope("first"), "vantrel-unnamed": envelope("first") });
    const followed = storeNamed("vantrel-followed");
    const unnamed = storeNamed("vantrel-unnamed");
    await Promise.all([followed.persist.rehydrate(), unnamed.persist.rehydrate()]);
    expect([followed.getState().choice, unnamed.getState().choice]).toEqual(["first", "first"]);

    file.text = JSON.stringify({ "vantrel-followed": envelope("elsewhere"), "vantrel-unnamed": envelope("elsewhere") });
    await takeInSettings([followed]);
    expect(followed.getState().choice).toBe("elsewhere");
    expect(unnamed.getState().choice).toBe("first");
  });
});
