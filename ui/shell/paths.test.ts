import { describe, expect, it } from "vitest";
import { isSafeSegment, joinPath, relativePathProblem, validateRelativePath } from "./paths";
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
    ["C:notes.md", "Use a path relative to the workspace."],
    ["a/.. /b.md", 'Path cannot escape the workspace ("..").'],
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
    [".. ", false],
    ["...", false],
    ["a\u007f", true],
    ["x\ny", false],
    [42, false],
  ])("isSafeSegment(%j) is %j", (name, safe) => {
    expect(isSafeSegment(name)).toBe(safe);
  });
});

describe("the one path rule, typed and stored", () => {
  // Path, its problem where "/" and "\\" both separate (typed), its problem as a stored relpath.
  it.each([
    ["notes/a.md", null, null],
    ["a/..b/c", null, null],
    [" a.md", null, null],
    ["C:notes.md", "absolute", "absolute"],
    ["d:/x", "absolute", "absolute"],
    ["\\x", "absolute", "absolute"],
    ["a/.. /b.md", "escape", "escape"],
    ["a/.../b", "escape", "escape"],
    ["a/b/..", "escape", "escape"],
    ["a\u007fb.md", null, null],
    ["a\tb.md", "control", "control"],
    ["a/ /b.md", "empty", "empty"],
    ["a/", "empty", "empty"],
    ["a\\b.md", null, "backslash"],
    ["a\\..\\b.md", "escape", "backslash"],
  ])("%j: typed %j, stored %j", (path, typed, stored) => {
    expect(relativePathProblem(path)).toBe(typed);
    expect(relativePathProblem(path, { slashOnly: true })).toBe(stored);
  });

  it("admits control characters only when asked, for names listed from the disk", () => {
    expect(relativePathProblem("a/b\u0001.md", { slashOnly: true, allowControl: true })).toBeNull();
    expect(relativePathProblem("a/../b\u0001.md", { slashOnly: true, allowControl: true })).toBe("escape");
  });
});
