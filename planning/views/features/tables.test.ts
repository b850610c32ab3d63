import { describe, expect, it } from "vitest";
import { task } from "../../testing";
import { releaseOptionLabel, releaseSwatchColor, swatchPalette, toggledDone } from "./tables";

describe("feature tables", () => {
  it.each([
    ["abc", 0],
    ["r1", 1],
    ["", 0],
  ])("swatch of %j is palette entry %i", (text, index) => {
    expect(releaseSwatchColor(text)).toBe(swatchPalette[index]);
  });

  it("hashes long ids without leaving 32 bits", () => {
    const id = "f3b2c1d0-9a8b-4c7d-8e6f-5a4b3c2d1e0f".repeat(4);
    expect(swatchPalette).toContain(releaseSwatchColor(id));
  });

  it.each([
    ["done", "todo"],
    ["review", "done"],
    ["in-progress", "done"],
    ["todo", "done"],
  ] as const)("ticking a %s task makes it %s", (from, to) => {
    expect(toggledDone(task({ id: "t", status: from })).status).toBe(to);
  });

  it("labels releases with their codename only when it is not blank", () => {
    expect(releaseOptionLabel({ version: "1.0", name: "Apple" })).toBe("v1.0 · Apple");
    expect(releaseOptionLabel({ version: "1.0", name: "  " })).toBe("v1.0");
  });
});
