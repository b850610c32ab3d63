import { get_encoding, type Tiktoken } from "tiktoken";
import { afterAll, describe, expect, it } from "vitest";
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

  it("survives a lone surrogate", () => {
    expect(counter.count("a\ud800b")).toBeGreaterThan(0);
  });
});
