import { describe, expect, it } from "vitest";
import { permissionChoices } from "./assistantArgs";

describe("permissionChoices", () => {
  // A card may carry a mode written by an older build or by hand: it must stay selectable, or
  // the select would show another choice and the next save would drop the stored one.
  it.each([
    ["", []],
    ["plan", []],
    ["ask-me", ["ask-me"]],
  ])("for %j offers Default, the four modes and %j", (current, extra) => {
    expect(permissionChoices(current).map((c) => c.value)).toEqual(["", "plan", "default", "acceptEdits", "bypassPermissions", ...extra]);
  });
});
