import { describe, expect, it } from "vitest";
import { filterRecents, displayPath, glyphColor, glyphLetter } from "./launcher/launcherRules";
import { startChoice } from "./startChoice";

describe("start choice", () => {
  it.each([
    ["a host path opens even in a further window", { initialWorkspacePath: "/w/a/", isSecondaryWindow: true }, { path: "/w/a/", name: "a" }],
    ["a further window without one stays on the launcher", { isSecondaryWindow: true, lastPath: "/w/last" }, null],
    ["the main window reopens the last path", { lastPath: "C:\\work\\last" }, { path: "C:\\work\\last", name: "last" }],
    ["nothing to reopen", {}, null],
    ["a workspace already open is kept", { lastPath: "/w/last", workspaceOpen: true }, null],
  ])("%s", (_label, inputs, expected) => {
    expect(startChoice({ initialWorkspacePath: null, isSecondaryWindow: false, workspaceOpen: false, lastPath: null, ...inputs })).toEqual(expected);
  });
});

describe("launcher rules", () => {
  const recents = [
    { path: "/home/ada/Work/Alpha", name: "Alpha", lastOpenedAt: 2 },
    { path: "/srv/docs", name: "beta", lastOpenedAt: 1 },
  ];

  it.each([
    ["", ["Alpha", "beta"]],
    ["   ", ["Alpha", "beta"]],
    ["WORK", ["Alpha"]],
    [" srv ", ["beta"]],
    ["nope", []],
  ])("query %j keeps %j in stored order", (query, names) => {
    expect(filterRecents(recents, query).map((r) => r.name)).toEqual(names);
  });

  it.each([
    ["/home/ada", "~"],
    ["/home/ada/x", "~/x"],
    ["/Users/bo/Projects/a", "~/Projects/a"],
    ["/home/", "/home/"],
    ["C:\\Users\\bo\\a", "C:\\Users\\bo\\a"],
  ])("shows %j as %j", (path, shown) => {
    expect(displayPath(path)).toBe(shown);
  });

  it("glyphs: the first trimmed letter upper-cased, a colour from the path", () => {
    expect([glyphLetter("  zeta"), glyphLetter(""), glyphLetter("éclair")]).toEqual(["Z", "?", "É"]);
    const palette = ["a", "b", "c", "d", "e", "f", "g"];
    // h = ((0*31 + 65)*31 + 66) = 2081 -> 2081 mod 7 = 2
    expect(glyphColor("AB", palette)).toBe("c");
    expect(glyphColor("/one/same", palette)).not.toBe(glyphColor("/two/same", palette));
    // Wrapping to a signed 32-bit value keeps long paths on the palette.
    expect(palette).toContain(glyphColor("/".repeat(400) + "x".repeat(400), palette));
  });
});
