import { describe, expect, it } from "vitest";
import { cutText, pairSafeIndex } from "./cutText";

const smile = "\u{1F600}"; // two UTF-16 units

describe("cutText", () => {
  it.each([
    ["shorter than the limit", "abc", 80, "abc"],
    ["exactly the limit", "abcd", 4, "abcd"],
    ["plain cut", "abcdef", 3, "abc"],
    ["pair straddling the cut", "a".repeat(79) + smile + "z", 80, "a".repeat(79)],
    ["pair ending at the cut", "a".repeat(78) + smile + "z", 80, "a".repeat(78) + smile],
    ["pair at the start", smile + "abc", 1, ""],
    ["limit zero", "abc", 0, ""],
    ["a lone half already in the text is left as it is", "ab\ud83dcd", 3, "ab\ud83d"],
    ["a lone low half at the cut", "ab\ude00cd", 3, "ab\ude00"],
  ])("%s", (_name, text, limit, expected) => {
    expect(cutText(text, limit)).toBe(expected);
  });

  it("never leaves a lone high half for any limit across a run of emoji", () => {
    const text = `x${smile}${smile}y${smile}`;
    for (let limit = 0; limit <= text.length; limit++) {
      const cut = cutText(text, limit);
      expect(cut.length).toBeLessThanOrEqual(limit);
      expect(cut.length).toBeGreaterThanOrEqual(limit - 1);
      expect(cut).not.toMatch(/[\ud800-\udbff]$/);
    }
  });
});

describe("pairSafeIndex", () => {
  it.each([
    [0, 0],
    [1, 1],
    [2, 1],
    [3, 3],
    [4, 4],
  ])("index %i of 'a😀b' is %i", (at, expected) => {
    expect(pairSafeIndex(`a${smile}b`, at)).toBe(expected);
  });
});
