// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { createPseudoSheet } from "./pseudo";

describe("createPseudoSheet", () => {
  it("names classes scp0, scp1 … in base 36, shares equal pairs and writes one rule each", () => {
    const doc = document;
    const pseudoClass = createPseudoSheet(doc);
    expect(pseudoClass("hover", "color: red")).toBe("scp0");
    expect(pseudoClass("hover", "color: red")).toBe("scp0");
    expect(pseudoClass("focus", "color: red")).toBe("scp1");
    expect(pseudoClass("before", "content: 'x'")).toBe("scp2");
    for (let i = 3; i < 11; i++) pseudoClass("hover", `width: ${i}px`);
    expect(pseudoClass("after", "content: 'y'")).toBe("scpb");
    const sheet = doc.head.querySelector("style")?.sheet;
    const rules = Array.from(sheet?.cssRules ?? []).map((r) => (r as CSSStyleRule).selectorText);
    expect(rules.slice(0, 3)).toEqual([".scp0:hover", ".scp1:focus", ".scp2::before"]);
    expect(rules.at(-1)).toBe(".scpb::after");
    expect(doc.head.querySelectorAll("style")).toHaveLength(1);
    doc.head.replaceChildren();
  });

  it("throws on a rule the sheet rejects", () => {
    const pseudoClass = createPseudoSheet(document);
    expect(() => pseudoClass("hover", "color: red} }{")).toThrow();
  });
});
