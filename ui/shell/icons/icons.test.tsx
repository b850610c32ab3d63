// @vitest-environment jsdom
import { act, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { BUILTIN_ICONS } from "./builtinIcons";
import { Icon } from "./Icon";
import { getIconLibrary, loadIconLibrary, resetIconLibraryForTests, searchIcons, type IconLibrary } from "./iconLibrary";

afterEach(() => resetIconLibraryForTests());

function fixture(names: string[], tags: Record<string, string[]> = {}): IconLibrary {
  return {
    names: [...names].sort((a, b) => (a < b ? -1 : 1)),
    nodes: new Map(names.map((n) => [n, [["path", { d: "M0 0h1" }]] as const])),
    tags: new Map(names.map((n) => [n, tags[n] ?? []])),
  };
}

describe("searchIcons", () => {
  const lib = fixture(["clock", "lock-open", "lock", "padlock", "shield", "alarm-clock-check", "alarm-clock", "key"], {
    shield: ["security", "lock"],
    key: ["password"],
  });

  it("ranks equal, prefix, substring, then tag matches, trimming and lower-casing the query", () => {
    expect(searchIcons(lib, "  LOCK ")).toEqual(["lock", "lock-open", "alarm-clock", "alarm-clock-check", "clock", "padlock", "shield"]);
  });

  it("a blank query gives every name in code-unit order; no match gives nothing", () => {
    expect(searchIcons(lib, " ")).toEqual(lib.names);
    expect(lib.names.indexOf("alarm-clock")).toBeLessThan(lib.names.indexOf("alarm-clock-check"));
    expect(searchIcons(lib, "zzz")).toEqual([]);
  });
});

describe("the full icon set", () => {
  it("loads once from the package, every name sorted, built-in-only names absent", async () => {
    const [a, b] = await Promise.all([loadIconLibrary(), loadIconLibrary()]);
    expect(a).toBe(b);
    expect(a.names.length).toBeGreaterThan(1500);
    expect(a.names).toEqual([...a.names].sort((x, y) => (x < y ? -1 : x > y ? 1 : 0)));
    expect(a.names).toContain("bug");
    expect(a.names).not.toContain("columns");
    expect(searchIcons(a, "column")).toContain("columns-2");
    expect(a.names.every((n) => a.tags.has(n))).toBe(true);
  });

  it("keeps a failed load and does not retry it", async () => {
    let calls = 0;
    const failing = { nodes: async () => (calls++, Promise.reject(new Error("offline"))), tags: async () => ({}) };
    await expect(loadIconLibrary(failing)).rejects.toThrow("offline");
    await expect(loadIconLibrary(failing)).rejects.toThrow("offline");
    expect(calls).toBe(1);
  });
});

describe("Icon", () => {
  it("has the 97 built-in drawings", () => {
    expect(Object.keys(BUILTIN_ICONS)).toHaveLength(97);
  });

  it("draws a built-in name at once without loading the full set, split into sub-paths", () => {
    const { container } = render(<Icon name="plus" size={20} />);
    const svg = container.querySelector("svg")!;
    expect([svg.getAttribute("width"), svg.getAttribute("viewBox"), svg.getAttribute("aria-hidden")]).toEqual(["20", "0 0 24 24", "true"]);
    expect([...svg.querySelectorAll("path")].map((p) => p.getAttribute("d"))).toEqual(["M12 5v14", "M5 12h14"]);
    expect(getIconLibrary()).toBeNull();
  });

  it("draws nothing for an empty or unknown name", async () => {
    const { container } = render(
      <>
        <Icon name="" />
        <Icon name="no-such-icon" />
      </>,
    );
    await act(() => loadIconLibrary().then(() => undefined));
    expect(container.innerHTML).toBe("");
  });

  it("draws a name of the full set once it has loaded", async () => {
    const { container } = render(<Icon name="bug" />);
    expect(container.querySelector("svg")).toBeNull();
    await act(() => loadIconLibrary().then(() => undefined));
    expect(container.querySelectorAll("svg > *").length).toBeGreaterThan(0);
  });
});
