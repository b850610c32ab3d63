import { get_encoding, type Tiktoken } from "tiktoken";
import { afterAll, describe, expect, it } from "vitest";
import "./loadForTests";
import { createTokenCounter } from "./tokenCounter";
import { specialMarkers, tokenFixture } from "./tokenFixture";

const counter = createTokenCounter();
// The reference encoder with every special marker treated as ordinary text.
const reference: Tiktoken = get_encoding("o200k_base");
const referenceCount = (text: string) => reference.encode(text, [], []).length;
afterAll(() => reference.free());

describe("TokenCounter", () => {
  it.each(tokenFixture.map((text, i) => [i, text] as const))("agrees with the reference on fixture %i", (_, text) => {
    expect(counter.count(text)).toBe(referenceCount(text));
  });

  it("agrees on the whole fixture joined, which is not the sum of its parts", () => {
    const joined = tokenFixture.join("\n\n");
    expect(counter.count(joined)).toBe(referenceCount(joined));
  });

  it.each(specialMarkers)("counts %s as ordinary text instead of throwing", (marker) => {
    const text = `before ${marker} after`;
    expect(() => counter.count(text)).not.toThrow();
    expect(counter.count(text)).toBe(referenceCount(text));
    expect(counter.count(marker)).toBeGreaterThan(1);
  });

  it.each([["", 0], [null, 0], [undefined, 0], [" ", 1]] as const)("counts %j as %i", (text, n) => {
    expect(counter.count(text)).toBe(n);
  });

  // Seeded ASCII markdown: repeated pieces come from the counter's own table, and
  // the last text holds more distinct pieces than the table keeps, so it starts over.
  function asciiText(seed: number, words: number): string {
    let x = seed;
    const rnd = () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 4294967296;
    const letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const marks = [" ", " ", " ", "\n", "\n\n", ", ", ". ", "'s ", " - ", "\t", "`", "**", "## ", "\r\n", " 2026 ", "/"];
    let text = "";
    for (let i = 0; i < words; i++) {
      const length = 1 + Math.floor(rnd() * 9);
      for (let k = 0; k < length; k++) text += letters[Math.floor(rnd() * (rnd() < 0.9 ? 26 : 52))];
      text += marks[Math.floor(rnd() * marks.length)];
    }
    return text;
  }

  it("agrees with the reference on seeded ASCII texts, counted fresh and again", () => {
    const shared = createTokenCounter();
    const texts = [asciiText(1, 50), asciiText(2, 2_000), asciiText(3, 120_000)];
    for (const text of [...texts, ...texts]) expect(shared.count(text)).toBe(referenceCount(text));
  });

  it("survives a lone surrogate", () => {
    expect(counter.count("a\ud800b")).toBeGreaterThan(0);
  });
});
