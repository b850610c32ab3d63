import { describe, expect, it } from "vitest";
import { shortcutFor, type KeyLike } from "./keys";

const press = (key: string, mods: Partial<Omit<KeyLike, "key">> = {}): KeyLike => ({
  key,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  ...mods,
});
const ctrl = (key: string, shift = false) => press(key, { ctrlKey: true, shiftKey: shift });
const cmd = (key: string) => press(key, { metaKey: true });
const docs = { space: "build" as const, tool: "docs" };
const roadmap = { space: "plan" as const, tool: "releases" };

describe("window shortcuts", () => {
  it.each([
    ["Ctrl+= on Documents", ctrl("="), docs, "zoom-in"],
    ["Cmd++ on Documents", cmd("+"), docs, "zoom-in"],
    ["Ctrl+_ on Documents", ctrl("_", true), docs, "zoom-out"],
    ["Ctrl+0 on Documents", ctrl("0"), docs, "zoom-reset"],
    ["Ctrl+0 elsewhere", ctrl("0"), roadmap, null],
    ["F1 with Shift", press("F1", { shiftKey: true }), roadmap, "help"],
    ["Ctrl+S", ctrl("s"), roadmap, "save"],
    ["Ctrl+Shift+S still saves", ctrl("S", true), roadmap, "save"],
    ["Cmd+K", cmd("k"), roadmap, "palette"],
    ["Ctrl+N", ctrl("n"), roadmap, "new-file"],
    ["Ctrl+Shift+N stays with the menu", ctrl("N", true), roadmap, null],
    ["Ctrl+,", ctrl(","), roadmap, "settings"],
    ["Ctrl+B", ctrl("B"), roadmap, "library"],
    ["Ctrl+\\", ctrl("\\"), roadmap, "inspector"],
    ["plain k", press("k"), roadmap, null],
    ["Ctrl+Shift+1", ctrl("1", true), roadmap, null],
  ])("%s", (_label, event, route, kind) => {
    expect(shortcutFor(event, route)?.kind ?? null).toBe(kind);
  });

  it.each([
    ["1", "home"],
    ["2", "plan"],
    ["3", "build"],
    ["4", "analyze"],
  ])("Mod+%s goes to %s", (key, space) => {
    expect(shortcutFor(ctrl(key), roadmap)).toEqual({ kind: "space", space });
  });
});
