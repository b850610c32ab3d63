import { describe, expect, it } from "vitest";
import { baseName, isPathWithin, pathsOverlap, validateRelativePath } from "./paths";

const RELATIVE = "Use a path relative to the workspace.";
const ESCAPE = 'Path cannot escape the workspace ("..").';
const EMPTY = "Path has an empty segment.";

describe("validateRelativePath", () => {
  it.each([
    ["", "Name is required."],
    ["   ", "Name is required."],
    ["/docs/a.md", RELATIVE],
    ["\\\\server\\x", RELATIVE],
    ["C:\\notes", RELATIVE],
    ["d:/x", RELATIVE],
    // Drive-relative on Windows: resolved against the drive's current folder.
    ["C:notes", RELATIVE],
    ["a\tb.md", "Name contains control characters."],
    ["a/\u0000", "Name contains control characters."],
    ["a/../b.md", ESCAPE],
    ["..", ESCAPE],
    ["a\\..\\..\\b", ESCAPE],
    ["a/.. /b", ESCAPE],
    ["a/.../b", ESCAPE],
    ["a//b.md", EMPTY],
    ["a/", EMPTY],
    ["./a.md", EMPTY],
    ["a/ /b", EMPTY],
    ["a\\/b", EMPTY],
  ])("refuses %j", (path, error) => {
    expect(validateRelativePath(path)).toEqual({ ok: false, error });
  });

  it.each(["notes/a.md", "  spaced name.md  ", "a\\b.md", "a/..b/c", "v1.0/notes", "a\u007fb"])("accepts %j", (path) => {
    expect(validateRelativePath(path)).toEqual({ ok: true });
  });

  it("checks in order: the absolute form wins over an escape later in the path", () => {
    expect(validateRelativePath("/../x")).toEqual({ ok: false, error: RELATIVE });
  });
});

describe("path helpers", () => {
  it.each([
    ["C:\\work\\docs\\", "docs"],
    ["/home/me/project", "project"],
    ["plain", "plain"],
  ])("baseName(%j) is %j", (path, name) => {
    expect(baseName(path)).toBe(name);
  });

  it("compares paths at separator boundaries, either separator", () => {
    expect(isPathWithin("C:\\w\\proj\\docs", "C:/w/proj/")).toBe(true);
    expect(isPathWithin("/w/project2", "/w/proj")).toBe(false);
    expect(pathsOverlap("/w", "/w/proj")).toBe(true);
    expect(pathsOverlap("/w/a", "/w/b")).toBe(false);
  });
});
