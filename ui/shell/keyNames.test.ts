import { describe, expect, it } from "vitest";
import { keyCapPattern, keyLabel, keyPlatform, keyText } from "./keyNames";

describe("shortcut names", () => {
  it("reads the platform from the navigator", () => {
    expect(keyPlatform({ platform: "MacIntel" })).toBe("mac");
    expect(keyPlatform({ platform: "Linux x86_64", userAgent: "X11; Linux" })).toBe("other");
    expect(keyPlatform({ platform: "Win32" })).toBe("other");
  });

  it.each([
    ["⌘K", "Ctrl+K"],
    ["⇧⌘N", "Ctrl+Shift+N"],
    ["⌘\\", "Ctrl+\\"],
    ["⌘,", "Ctrl+,"],
    ["⌥⌘I", "Ctrl+Alt+I"],
    ["esc", "esc"],
  ])("%s off the Mac reads %s, and stays as it is on the Mac", (mac, other) => {
    expect(keyLabel(mac, "other")).toBe(other);
    expect(keyLabel(mac, "mac")).toBe(mac);
  });

  it("rewrites each shortcut inside a text and nothing else", () => {
    expect(keyText("Press ⌘K, then ⇧⌘N; ⌘1 to ⌘4 switch spaces.", "other")).toBe("Press Ctrl+K, then Ctrl+Shift+N; Ctrl+1 to Ctrl+4 switch spaces.");
    expect(keyText("| ⌘+ | bigger |", "other")).toBe("| Ctrl++ | bigger |");
    expect(keyText("No keys here.", "other")).toBe("No keys here.");
  });

  it("finds the keys a text names, shortcuts and keys named alone, but not words that hold a key's name", () => {
    const found = (text: string) => [...text.matchAll(keyCapPattern())].map(([k]) => k);
    expect(found("Press Esc or ⌘↵; Enter, F1, ↑ ↓ and ↵.")).toEqual(["Esc", "⌘↵", "Enter", "F1", "↑", "↓", "↵"]);
    expect(found("Escape, Entering and F12 are no keys here.")).toEqual([]);
  });
});
