import { describe, expect, it, vi } from "vitest";
import { updateDocReferences, type DocReferencePorts } from "../../documents/fileops/references";
import {
  TokenCache,
  bundleSelection,
  deleteBundleFrom,
  meterLabel,
  saveBundleIn,
  toggleSelection,
} from "./composerRules";
import { composerReferencePorts, createComposerStore } from "./composerStore";

describe("selection and bundle rules", () => {
  it("toggles by appending at the end and removing in place", () => {
    expect(toggleSelection(["a", "b"], "c")).toEqual(["a", "b", "c"]);
    expect(toggleSelection(["a", "b", "c"], "b")).toEqual(["a", "c"]);
  });

  it("saving under an existing name replaces that bundle and moves it to the end", () => {
    const list = [
      { name: "x", filePaths: ["old.md"] },
      { name: "y", filePaths: ["y.md"] },
    ];
    expect(saveBundleIn(list, "x", ["n1.md", "n2.md"])).toEqual([
      { name: "y", filePaths: ["y.md"] },
      { name: "x", filePaths: ["n1.md", "n2.md"] },
    ]);
    expect(deleteBundleFrom(list, "x")).toEqual([{ name: "y", filePaths: ["y.md"] }]);
  });

  it("loads only the paths that still name a document, in bundle order, once each", () => {
    const bundle = { name: "b", filePaths: ["c.md", "gone.md", "a.md", "c.md"] };
    expect(bundleSelection(bundle, new Set(["a.md", "c.md"]))).toEqual(["c.md", "a.md"]);
  });

  it.each([
    [0, 0, "tokens · 0.0% of 200K context · 0 docs"],
    [25_000, 1, "tokens · 12.5% of 200K context · 1 doc"],
    [250_000, 3, "tokens · 100.0% of 200K context · 3 docs"],
  ])("meter label for %i tokens and %i docs", (tokens, docs, label) => {
    expect(meterLabel(tokens, docs)).toBe(label);
  });
});

describe("TokenCache", () => {
  it("counts each distinct text once and empties itself on the 2,002nd distinct text", () => {
    const count = vi.fn((text: string) => text.length);
    const cache = new TokenCache(count);
    for (let i = 0; i < 2_001; i++) cache.tokensOf(`t${i}`);
    expect(cache.size).toBe(2_001);
    expect(cache.tokensOf("t5")).toBe(2);
    expect(count).toHaveBeenCalledTimes(2_001);
    cache.tokensOf("new text");
    expect(cache.size).toBe(1);
    cache.tokensOf("t5");
    expect(count).toHaveBeenCalledTimes(2_003);
  });
});

describe("rename ports", () => {
  it("rewrites both bundles and the selection, writes the bundle file and counts two references", async () => {
    const store = createComposerStore();
    store.setState({
      selection: ["keep.md", "docs/old.md"],
      bundles: [
        { name: "one", filePaths: ["docs/old.md"] },
        { name: "two", filePaths: ["keep.md", "docs/old.md"] },
        { name: "three", filePaths: ["keep.md"] },
      ],
      activeBundle: "two",
    });
    const saveBundles = vi.fn(async () => undefined);
    const ports: DocReferencePorts = {
      cards: () => [],
      setCards: () => undefined,
      saveCards: async () => undefined,
      ...composerReferencePorts(saveBundles, store),
    };
    await expect(updateDocReferences(ports, "/w", "docs/old.md", "new.md")).resolves.toBe(2);
    const expected = [
      { name: "one", filePaths: ["new.md"] },
      { name: "two", filePaths: ["keep.md", "new.md"] },
      { name: "three", filePaths: ["keep.md"] },
    ];
    expect(store.getState()).toMatchObject({ selection: ["keep.md", "new.md"], bundles: expected, activeBundle: "two" });
    expect(saveBundles).toHaveBeenCalledWith("/w", expected);
  });
});
