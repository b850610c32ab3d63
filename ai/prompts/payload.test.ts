import "../tokens/loadForTests";
import { describe, expect, it } from "vitest";
import { createTokenCounter } from "../tokens/tokenCounter";
import { buildPromptPayload } from "./payload";

const counter = createTokenCounter();
const doc = (relpath: string, raw: string) => ({ relpath, raw, type: "notes" });

describe("buildPromptPayload", () => {
  it.each([
    ["body alone, no Context heading", [], [], "Do it"],
    ["one file and no documents", [], [{ name: "a.txt", content: "\nA\n" }], "Do it\n\n---\n\n# Context\n\n## file: a.txt\n\nA"],
    [
      "documents as one section, then files",
      [doc("x.md", "X\n"), doc("y/z.md", "  Z  ")],
      [{ name: "f", content: "F" }],
      "Do it\n\n---\n\n# Context\n\n## x.md\n\nX\n\n\n## y/z.md\n\nZ\n\n\n## file: f\n\nF",
    ],
  ])("%s", (_name, docs, files, text) => {
    const payload = buildPromptPayload("  Do it \n", docs, counter, files);
    expect(payload.text).toBe(text);
    expect(payload.totalTokens).toBe(counter.count(text));
  });
});
