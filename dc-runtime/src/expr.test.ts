import { describe, expect, it } from "vitest";
import { resolve } from "./expr";

const fn = () => 1;
const scope = {
  count: "0",
  zero: 0,
  flag: "yes",
  nil: null,
  key: "b",
  i: 1,
  $index: 1,
  items: [{ name: "first" }, { name: "second" }],
  rows: ["r0", "r1"],
  map: { key: "by-literal", b: "by-root-key", nested: { deep: 5 } },
  text: "hello",
  fn,
  a: undefined,
};

describe("resolve", () => {
  it.each<[string, unknown]>([
    ["   ", undefined],
    ["", undefined],
    ["((zero))", 0],
    ["(zero) == (count)", true],
    // loose and strict equality
    ["count == 0", true],
    ["count === 0", false],
    ["count !== 0", true],
    ["nil != null", false],
    ["a != null", false],
    ["nil == undefined", true],
    ["nil === undefined", false],
    ["1 == '1'", true],
    ["1 === '1'", false],
    ["2 == 1 == 0", false], // 2 == (1 == 0); read left to right it would be true
    // negation binds tighter than equality
    ["!!flag", true],
    ["!flag", false],
    ["!zero == true", true],
    ["!(zero == 0)", false],
    ["!== x", true],
    // literals
    ["true", true],
    ["null", null],
    ["undefined", undefined],
    ["True", undefined],
    ["-3", -3],
    ["3.25", 3.25],
    ["007", 7],
    [".5", undefined],
    ["1e3", undefined],
    ["+1", undefined],
    ["-x", undefined],
    ["'it''s'", "it''s"],
    ['"quoted"', "quoted"],
    ["'", undefined],
    // paths
    ["items[0].name", "first"],
    ["items.1.name", "second"],
    ["rows[$index]", "r1"],
    ["map['key']", "by-literal"],
    ["map[key]", "by-root-key"],
    ["map[map.nested.deep == 5]", undefined],
    ["items[i].name", "second"],
    ["map.nested.deep", 5],
    ["items.length", 2],
    ["text.length", 5],
    ["a.b.c", undefined],
    ["missing[0]", undefined],
    ["fn", fn],
    // unsupported forms
    ["a . b", undefined],
    ["map .key", undefined],
    ["items[0", undefined],
    ["a || b", undefined],
    ["zero + 1", undefined],
    ["fn()", undefined],
    ["flag ? 1 : 2", undefined],
    ["zero < 1", undefined],
    ["1abc", undefined],
  ])("%s", (src, expected) => {
    expect(resolve(scope, src)).toBe(expected);
  });

  it("reads nothing from an absent scope", () => {
    expect(resolve(undefined, "a.b")).toBeUndefined();
    expect(resolve(null, "'x' == 'x'")).toBe(true);
  });

  it("cuts quoted text at an operator inside it", () => {
    // read as "'a" == "b'": both sides unreadable, so undefined == undefined
    expect(resolve(scope, "'a==b'")).toBe(true);
  });
});
