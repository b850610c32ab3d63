import { describe, expect, it } from "vitest";
import { boardSubtitle, runConfirmation, statusDot } from "./boardRules";

describe("runConfirmation", () => {
  it.each([
    // own mode, setting, target, mode named (null: runs without asking)
    ["", "plan", "claude-cli", "acceptEdits"],
    ["  ", "default", "claude-cli", "acceptEdits"],
    ["acceptEdits", "", "claude-cli", "acceptEdits"],
    ["bypassPermissions", "plan", "claude-cli", "bypassPermissions"],
    ["", "", "claude-cli", null],
    ["dontAsk", "plan", "claude-cli", null],
    ["bypassPermissions", "plan", "claude-terminal", null],
    ["", "plan", "copy", null],
    ["", "plan", "api", null],
  ])("own %j, setting %j, %s → %s", (own, setting, target, named) => {
    const ask = runConfirmation([{ target, permissionMode: own }], setting, "Acme");
    if (named === null) expect(ask).toBeNull();
    else
      expect(ask).toEqual({
        title: "Run 1 prompt?",
        message: `This will let Claude modify files in Acme (permission mode: ${named}). Continue?`,
        confirmLabel: "Run",
        danger: true,
      });
  });

  it("counts every card and names the first card that asks", () => {
    const ask = runConfirmation(
      [{ target: "copy" }, { target: "claude-cli", permissionMode: "bypassPermissions" }, { target: "claude-cli" }],
      "plan",
      "W",
    );
    expect(ask?.title).toBe("Run 3 prompts?");
    expect(ask?.message).toContain("(permission mode: bypassPermissions)");
  });
});

describe("board texts", () => {
  it.each([
    [[], "No prompts yet — create one, or copy from the library"],
    [["todo"], "1 prompt · 0 in progress · 0 done"],
    [["in-progress", "done", "done", "idea"], "4 prompts · 1 in progress · 2 done"],
  ])("subtitle of %j", (stages, text) => {
    expect(boardSubtitle(stages.map((stage) => ({ stage })))).toBe(text);
  });

  it.each([
    [{ running: true, error: "x", output: "y" }, "var(--composer)", true],
    [{ running: false, error: "x", output: "y" }, "var(--coral-500)", false],
    [{ running: false, output: "y" }, "var(--sage-500)", false],
    [{ running: false, output: "" }, "var(--border-strong)", false],
  ])("status dot of %j", (card, color, pulse) => {
    expect(statusDot(card)).toEqual({ color, pulse });
  });
});
