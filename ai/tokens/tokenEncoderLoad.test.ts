import { describe, expect, it } from "vitest";
import { createTokenCounter, loadTokenEncoder, tokenEncoderReady } from "./tokenCounter";

// The encoder's tables arrive after the window's first paint; until then a count must still
// answer, and never below the exact one.
describe("the token encoder loaded late", () => {
  it("answers the UTF-8 length before the tables are in, the exact count after", async () => {
    const counter = createTokenCounter();
    const text = "Grüße aus der Werkstatt, hello world";
    expect(tokenEncoderReady()).toBe(false);
    expect(counter.count(text)).toBe(new TextEncoder().encode(text).length);
    expect(counter.count("")).toBe(0);
    expect(counter.count("hello world")).toBe(11);

    await Promise.all([loadTokenEncoder(), loadTokenEncoder()]);
    expect(tokenEncoderReady()).toBe(true);
    const exact = counter.count(text);
    expect(exact).toBeGreaterThan(0);
    expect(exact).toBeLessThan(new TextEncoder().encode(text).length);
    // The same counter keeps no bound it answered before.
    expect(counter.count("hello world")).toBe(2);
  });
});
