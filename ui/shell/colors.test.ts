import { describe, expect, it } from "vitest";
import { NEUTRALS, parseHexColor, randomPaletteColor, safeCssColor, SPECTRUM, THEME_PALETTE } from "./colors";

describe("colour lists and colour text", () => {
  it("has the palette, greys and spectrum in their orders", () => {
    expect(THEME_PALETTE).toHaveLength(26);
    expect(THEME_PALETTE[11]).toBe("var(--sage-500)");
    expect(NEUTRALS.map((c) => Number(/(\d+)%\)$/.exec(c)![1]))).toEqual([100, 93, 87, 80, 73, 67, 60, 53, 47, 40, 33, 27, 20, 13, 7, 0]);
    expect(SPECTRUM).toHaveLength(240);
    expect(SPECTRUM.slice(0, 10).map((c) => /(\d+)%\)$/.exec(c)![1]).join()).toBe("86,79,73,66,59,53,46,39,33,26");
    expect([SPECTRUM[10], SPECTRUM[239]]).toEqual(["hsl(15 68% 86%)", "hsl(345 68% 26%)"]);
    expect([randomPaletteColor(() => 0), randomPaletteColor(() => 0.9999)]).toEqual(["var(--coral-400)", "var(--t-notes)"]);
  });

  it.each([
    ["#ABC", "#abc"],
    ["abc", "#abc"],
    ["  #AbCdEf ", "#abcdef"],
    ["#abcd", null],
    ["red", null],
    ["rgb(1,2,3)", null],
    ["#12345678", null],
  ])("parseHexColor(%j) is %j", (text, colour) => {
    expect(parseHexColor(text)).toBe(colour);
  });

  it.each([
    ["var(--coral-400)", "var(--coral-400)"],
    ["hsl(15 68% 86%)", "hsl(15 68% 86%)"],
    ["#A1B2C3", "#a1b2c3"],
    ["red; background: url(http://x)", null],
    ["url(http://x)", null],
    ["var(--x) , url(y)", null],
    [12, null],
  ])("a stored colour %j reaches a style as %j", (value, safe) => {
    expect(safeCssColor(value)).toBe(safe);
  });
});
