import { describe, expect, it } from "vitest";
import {
  parseFrontmatter,
  parseInlineList,
  parseScalar,
  removeFrontmatterKey,
  setFrontmatterKey,
  type FrontmatterValue,
} from "./frontmatter";

describe("parseFrontmatter: finding the block", () => {
  it.each([
    ["LF", "---\ntitle: A\n---\nBody"],
    ["CR LF", "---\r\ntitle: A\r\n---\r\nBody"],
  ])("reads title and body with %s line ends", (_name, text) => {
    const parsed = parseFrontmatter(text);
    expect(parsed).toMatchObject({ hasFrontmatter: true, body: "Body" });
    expect(parsed.data.title).toBe("A");
  });

  it.each([
    ["a leading blank line", "\n---\ntitle: A\n---\n"],
    ["dashes followed by text on the first line", "---x\ntitle: A\n---\n"],
    ["two delimiter lines with nothing between", "---\n---\n"],
    ["no closing line", "---\ntitle: A\n"],
  ])("finds no block with %s", (_name, text) => {
    expect(parseFrontmatter(text)).toEqual({ data: {}, body: text, hasFrontmatter: false });
  });

  it("closes on a line that only begins with three dashes; the rest starts the body", () => {
    expect(parseFrontmatter("---\na: 1\n----\nB")).toMatchObject({ body: "-\nB", data: { a: 1 } });
    expect(parseFrontmatter("---\n\n---\n")).toEqual({ data: {}, body: "", hasFrontmatter: true });
  });
});

describe("parseFrontmatter: lines and values", () => {
  const data = (block: string) => parseFrontmatter(`---\n${block}\n---\n`).data;

  it.each<[string, string, Record<string, FrontmatterValue>]>([
    ["no space after the colon", "key:value", { key: "value" }],
    ["an indented key line is ignored", "  title: X\nname: Y", { name: "Y" }],
    ["a later # is part of the value", "title: a # b", { title: "a # b" }],
    ["comment lines are skipped", "# title: X\n  # y: 1\nz: 2", { z: 2 }],
    ["the last occurrence wins", "title: one\ntitle: two", { title: "two" }],
    ["block list", "tags:\n  - a\n  - b", { tags: ["a", "b"] }],
    ["empty value without items", "tags:\nnext: 1", { tags: "", next: 1 }],
    ["a blank line ends the list", "tags:\n - a\n\n - b", { tags: ["a"] }],
    ["inline list of scalars", "tags: [1, true, ~]", { tags: [1, true, null] }],
    ["inline list cut at a quoted comma", 'tags: ["a,b"]', { tags: ['"a', 'b"'] }],
    ["open bracket still makes a list", "tags: [x, y", { tags: ["x", "y"] }],
    ["empty inline list", "tags: []", { tags: [] }],
  ])("%s", (_name, block, expected) => {
    expect(data(block)).toEqual(expected);
  });

  it("keeps __proto__ as an own key and leaves the prototype alone", () => {
    const parsed = data("__proto__: x");
    expect(Object.keys(parsed)).toEqual(["__proto__"]);
    expect(({} as Record<string, unknown>).x).toBeUndefined();
  });
});

describe("parseScalar", () => {
  it.each<[string, FrontmatterValue]>([
    ["", ""],
    ["  plain  ", "plain"],
    ['"quoted  "', "quoted  "],
    ["'single'", "single"],
    ['"', ""],
    ['"a\\nb"', "a\\nb"],
    ["true", true],
    ["false", false],
    ["True", "True"],
    ["yes", "yes"],
    ["null", null],
    ["~", null],
    ["007", 7],
    ["1.50", 1.5],
    ["-3", -3],
    ["+1", "+1"],
    ["1e3", "1e3"],
    [".5", ".5"],
    ["1.", "1."],
  ])("%j", (raw, expected) => {
    expect(parseScalar(raw)).toEqual(expected);
  });

  it("reads inline lists piece by piece", () => {
    expect(parseInlineList("  [ a , 2 ]  ")).toEqual(["a", 2]);
  });
});

describe("setFrontmatterKey and removeFrontmatterKey", () => {
  it.each([
    ["prepends a block and a blank line", "Body", "title", "A", "---\ntitle: A\n---\n\nBody"],
    ["rewrites every line with the key", "---\ntitle: a\ntitle: b\n---\nB", "title", "C", "---\ntitle: C\ntitle: C\n---\nB"],
    ["appends a missing key", "---\na: 1\n---\nB", "b", true, "---\na: 1\nb: true\n---\nB"],
    ["keeps indentation of an indented match", "---\n  k: 1\n---\n", "k", 2, "---\n  k: 2\n---\n"],
    ["leaves a longer key alone", "---\nsubtype: x\n---\n", "type", "plans", "---\nsubtype: x\ntype: plans\n---\n"],
    ["keeps the CR LF breaks of the block and the body", "---\r\na: 1\r\n---\r\nx\r\ny", "a", 2, "---\r\na: 2\r\n---\r\nx\r\ny"],
    ["prepends a block with the text's own breaks", "x\r\ny", "a", 1, "---\r\na: 1\r\n---\r\n\r\nx\r\ny"],
    ["writes numbers in shortest form", "---\n\n---\n", "n", 1.5, "---\nn: 1.5\n---\n"],
  ])("%s", (_name, text, key, value, expected) => {
    expect(setFrontmatterKey(text, key, value)).toBe(expected);
  });

  it.each(["$&", "$1", "$$", "$'", "$`"])("takes %s literally in values and other lines", (token) => {
    const text = `---\nnote: pay ${token} now\na: 1\n---\nBody ${token}`;
    const set = setFrontmatterKey(text, "a", `v${token}`);
    expect(set).toBe(`---\nnote: pay ${token} now\na: v${token}\n---\nBody ${token}`);
    expect(removeFrontmatterKey(set, "a")).toBe(`---\nnote: pay ${token} now\n---\nBody ${token}`);
  });

  it.each(["a\nevil: 1", "a\r\n---\nbody", "a\u2028b"])("never lets a value break the block: %j", (value) => {
    const text = setFrontmatterKey("---\ntitle: x\n---\nBody", "title", value);
    const parsed = parseFrontmatter(text);
    expect(Object.keys(parsed.data)).toEqual(["title"]);
    expect(parsed.body).toBe("Body");
  });

  it("refuses a key the reader could not see", () => {
    expect(() => setFrontmatterKey("", "bad key", "x")).toThrow(/Invalid frontmatter key/);
    expect(() => removeFrontmatterKey("", "a\nb")).toThrow(/Invalid frontmatter key/);
  });

  it("removes a key, keeps orphaned list items, and leaves text without a block alone", () => {
    expect(removeFrontmatterKey("no block", "a")).toBe("no block");
    expect(removeFrontmatterKey("---\ntags:\n  - a\nb: 1\n---\n", "tags")).toBe("---\n  - a\nb: 1\n---\n");
    const emptied = removeFrontmatterKey("---\nonly: 1\n---\nB", "only");
    expect(emptied).toBe("---\n\n---\nB");
    expect(parseFrontmatter(emptied)).toEqual({ data: {}, body: "B", hasFrontmatter: true });
  });
});
