// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { applyTheme, nextTheme } from "./theme";

const root = () => document.documentElement;
const prop = (name: string) => root().style.getPropertyValue(name);

describe("applyTheme", () => {
  it("marks dark themes and presses the accent with its light step there", () => {
    applyTheme("black", "sage");
    expect([root().dataset.theme, root().dataset.dark]).toEqual(["black", "1"]);
    expect(prop("--accent-press")).toBe("var(--sage-300)");
    expect(prop("--accent-soft")).toBe("color-mix(in srgb, var(--sage-500) 20%, transparent)");
    applyTheme("paper", "sage");
    expect(root().hasAttribute("data-dark")).toBe(false);
    expect(prop("--accent-press")).toBe("var(--sage-700)");
    expect(prop("--accent-line")).toBe("color-mix(in srgb, var(--sage-500) 45%, transparent)");
  });

  it.each([
    ["sky", "default", "var(--sky-600)", "var(--sky-600)", "#ffffff"],
    ["butter", "moonlight", "var(--butter-600)", "var(--butter-300)", "var(--ink)"],
    ["mauve", "default", "var(--sage-600)", "var(--sage-700)", "#ffffff"],
  ])("accent %s in %s: hover %s, press %s, text %s", (accent, theme, hover, press, fg) => {
    applyTheme(theme, accent);
    expect([prop("--accent-hover"), prop("--accent-press"), prop("--accent-fg")]).toEqual([hover, press, fg]);
  });

  it("writes scales and editor settings, and removes the font family when empty", () => {
    applyTheme("default", "sage", { uiScale: 1.5, docScale: 2, editorFontSize: 15, editorLineHeight: 2, editorFontFamily: "Fira Code", reduceMotion: true });
    expect([prop("--ui-scale"), prop("--doc-scale"), prop("--editor-font-size"), prop("--editor-line-height")]).toEqual(["1.5", "2", "15px", "2"]);
    expect(prop("--editor-font-family")).toBe("'Fira Code', var(--mono)");
    expect(root().dataset.reduceMotion).toBe("1");
    applyTheme("default", "sage", { editorFontSize: 0, editorFontFamily: "" });
    expect([prop("--ui-scale"), prop("--editor-font-size")]).toEqual(["1", "15px"]);
    expect(prop("--editor-font-family")).toBe("");
    expect(root().hasAttribute("data-reduce-motion")).toBe(false);
  });

  it.each([["x'; color: red"], ["a, b"], ["url(x)"], ['"Quoted"']])("keeps the stored font name %j out of the page", (name) => {
    applyTheme("default", "sage", { editorFontFamily: name });
    expect(prop("--editor-font-family")).toBe("");
  });

  it("an unknown theme id counts as light, and the theme button wraps round", () => {
    applyTheme("slate", "sage");
    expect(root().hasAttribute("data-dark")).toBe(false);
    expect(nextTheme("contrast-dark")).toBe("default");
    expect(nextTheme("default")).toBe("paper");
  });
});
