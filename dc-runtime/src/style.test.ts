import { describe, expect, it } from "vitest";
import { cssToObj, hostPositionStyle, kebabToCamel } from "./style";

describe("style text", () => {
  it.each([
    ["color: red; background-color:blue", { color: "red", backgroundColor: "blue" }],
    ["-webkit-transform: none", { WebkitTransform: "none" }],
    ["--brand-color: #fff", { "--brand-color": "#fff" }],
    ["no colon; width: 3px ;;", { width: "3px" }],
    ["background: url(a:b)", { background: "url(a:b)" }],
    ["", {}],
  ])("cssToObj(%j)", (css, obj) => {
    expect(cssToObj(css)).toEqual(obj);
  });

  it.each([
    ["tab-index", "tabIndex"],
    ["component-from-global-scope", "componentFromGlobalScope"],
    ["plain", "plain"],
  ])("kebabToCamel(%s)", (s, out) => {
    expect(kebabToCamel(s)).toBe(out);
  });

  it.each<[unknown, unknown]>([
    ["position: absolute; left: 10px; color: red; z-index: 3", { position: "absolute", left: "10px", zIndex: "3" }],
    [{ width: 10, transform: "none", margin: 1 }, { width: 10, transform: "none" }],
    ["color: red", undefined],
    [42, undefined],
    [null, undefined],
  ])("hostPositionStyle(%j)", (style, out) => {
    expect(hostPositionStyle(style)).toEqual(out);
  });
});
