import { describe, expect, it } from "vitest";
import { dominantLineBreak, toLineFeeds, withLineBreak, withLineBreaksOf } from "./lineEnds";

const FILES: Array<[string, string]> = [
  ["LF", "---\ntitle: A\n---\n# A\n\nbody\n"],
  ["CR LF", "---\r\ntitle: A\r\n---\r\n# A\r\n\r\nbody\r\n"],
  ["lone CR", "---\rtitle: A\r---\r# A\r\rbody\r"],
  ["mixed", "one\r\ntwo\nthree\rfour\r\n\r\nfive"],
  ["no break at the end", "a\r\nb"],
  ["breaks only", "\r\n\n\r\r\n"],
  ["empty", ""],
];

describe("line breaks through the editor", () => {
  it.each(FILES)("%s: a text shown and handed back unchanged is the same text", (_name, text) => {
    expect(withLineBreaksOf(text, toLineFeeds(text))).toBe(text);
  });

  it.each([
    ["CR LF", "a\r\nb\r\nc\r\n", "a\nB!\nc\n", "a\r\nB!\r\nc\r\n"],
    ["lone CR", "a\rb\rc", "a\rb\rc".replace(/\r/g, "\n") + "\nd", "a\rb\rc\rd"],
    ["a new line in CR LF", "a\r\nb\r\n", "a\nnew\nb\n", "a\r\nnew\r\nb\r\n"],
    // Lines outside the edited stretch keep their own breaks, whatever the file's usual one.
    ["mixed, one line edited", "one\r\ntwo\nthree\rfour\r\n", "one\ntwo\nTHREE\nfour\n", "one\r\ntwo\nTHREE\rfour\r\n"],
    ["mixed, first line edited", "a\nb\r\nc\r\n", "A\nb\nc\n", "A\nb\r\nc\r\n"],
    ["a joined line", "a\r\nb\nc\r\n", "ab\nc\n", "ab\nc\r\n"],
    ["everything removed", "a\r\nb\r\n", "", ""],
  ])("%s: an edit keeps the file's breaks", (_name, previous, edited, expected) => {
    expect(withLineBreaksOf(previous, edited)).toBe(expected);
  });

  it.each([
    ["a\nb\n", "\n"],
    ["a\r\nb\r\nc\n", "\r\n"],
    ["a\rb\rc\n", "\r"],
    ["a\r\nb\n", "\n"],
    ["one line", "\n"],
  ] as const)("the usual break of %j is %j", (text, lineBreak) => {
    expect(dominantLineBreak(text)).toBe(lineBreak);
  });

  it("writes inserted text with a given break", () => {
    expect(withLineBreak("a\nb", "\r\n")).toBe("a\r\nb");
    expect(withLineBreak("a\nb", "\n")).toBe("a\nb");
  });
});
