import { describe, expect, it } from "vitest";
import { isSafeSegment, joinPath, validateRelativePath } from "./paths";
import { workspaceDisplayName, workspaceFromPath } from "./workspaceNames";

describe("path joins and workspace names", () => {
  it.each([
    ["C:/a//", "b", "C:/a/b"],
    ["C:\\a\\", "b", "C:\\a/b"],
    ["/w/proj", ".vantrel", "/w/proj/.vantrel"],
    ["/", "x", "/x"],
  ])("join(%j, %j) is %j", (base, name, joined) => {
    expect(joinPath(base, name)).toBe(joined);
  });

  it.each([
    ["C:\\work\\proj\\", "proj"],
    ["/", "/"],
    ["/home/me/site", "site"],
    ["D:/work/site/.github", ".github"],
  ])("workspaceFromPath(%j) is named %j and keeps the path", (path, name) => {
    expect(workspaceFromPath(path)).toEqual({ path, name });
  });

  it.each([
    ["C:\\code\\app\\docs", { name: "app", subdir: "docs" }],
    ["C:\\code\\app\\Docs", { name: "app", subdir: "Docs" }],
    ["docs", { name: "docs" }],
    ["C:\\code\\app\\src", { name: "src" }],
    ["D:/work/site/.github", { name: "site", subdir: ".github" }],
    ["/", { name: "/" }],
  ])("workspaceDisplayName(%j)", (path, shown) => {
    expect(workspaceDisplayName(path)).toEqual(shown);
  });
});

describe("relative paths and segments from workspace data", () => {
  it.each([
    ["", "Name is required."],
    ["   ", "Name is required."],
    ["/etc/passwd", "Use a path relative to the workspace."],
    ["\\x", "Use a path relative to the workspace."],
    ["C:\\x", "Use a path relative to the workspace."],
    ["a\u0001b", "Name contains control characters."],
    ["a/../../b", 'Path cannot escape the workspace ("..").'],
    ["a\\..\\b", 'Path cannot escape the workspace ("..").'],
    ["a//b", "Path has an empty segment."],
    ["a/./b", "Path has an empty segment."],
  ])("%j is refused with %j", (text, error) => {
    expect(validateRelativePath(text)).toEqual({ ok: false, error });
  });

  it("accepts a plain nested path, trimmed", () => {
    expect(validateRelativePath("  responses/p1/run.md ")).toEqual({ ok: true });
  });

  it.each([
    ["alpha", true],
    ["report (1).pdf", true],
    [".env", true],
    ["", false],
    [" ", false],
    [".", false],
    ["..", false],
    ["a/b", false],
    ["a\\b", false],
    ["C:", false],
    ["x\ny", false],
    [42, false],
  ])("isSafeSegment(%j) is %j", (name, safe) => {
    expect(isSafeSegment(name)).toBe(safe);
  });
});
