import { describe, expect, it } from "vitest";
import { validateRelativePath } from "../../ui/shell/paths";
import { assertRelpath, relpathProblem } from "./paths";

describe("stored relpaths follow the typed-path rule", () => {
  // "/"-separated paths without blanks around them: a stored relpath and a typed path of the
  // same text must get the same verdict.
  it.each([
    ["notes/a.md", true],
    ["a/..b/c.md", true],
    ["v1.0/notes.md", true],
    ["C:notes.md", false],
    ["/etc/x.md", false],
    ["a/.. /b.md", false],
    ["a/.../b.md", false],
    ["a/./b.md", false],
    ["a//b.md", false],
    ["a/ /b.md", false],
    ["a\u007fb.md", true],
    ["a\u0000b.md", false],
    ["", false],
  ])("%j safe: %j", (relpath, safe) => {
    expect(relpathProblem(relpath) === null).toBe(safe);
    expect(validateRelativePath(relpath).ok).toBe(safe);
  });

  it("refuses a backslash in a stored relpath, which a typed path reads as a separator", () => {
    expect(relpathProblem("a\\b.md")).toBe('The path must use "/" between folders.');
    expect(validateRelativePath("a\\b.md").ok).toBe(true);
  });

  it("lets names listed from the disk keep control characters, nothing else", () => {
    expect(() => assertRelpath("a/b\u0001.md", "document path", { allowControl: true })).not.toThrow();
    expect(() => assertRelpath("a/../b\u0001.md", "document path", { allowControl: true })).toThrow(
      /Invalid document path "a\/\.\.\/b\\u0001\.md": The path may not contain/,
    );
  });
});
