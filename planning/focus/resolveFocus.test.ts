import { describe, expect, it } from "vitest";
import type { Feature, Release } from "../model/records";
import { feature, memoryStorage, release } from "../testing";
import { createActiveContextStore, EMPTY_FOCUS, focusEntry, type FocusEntry } from "./activeContext";
import { resolveFocus, type FocusSources } from "./resolveFocus";

function sources(releases: Release[], features: Feature[], loaded = true): FocusSources {
  return { productId: "p", releases: { items: releases, loaded }, features: { items: features, loaded } };
}

// Applies write-backs the way the crumbs do until the entry settles.
function settle(input: FocusSources, start: FocusEntry = EMPTY_FOCUS) {
  const store = createActiveContextStore({ storage: memoryStorage().storage });
  store.setState({ byProduct: { p: start } });
  for (let pass = 0; pass < 5; pass += 1) {
    const { writeBack } = resolveFocus(input, focusEntry(store.getState().byProduct, "p"));
    if (!writeBack) break;
    const state = store.getState();
    if (writeBack.kind === "release") state.setRelease(writeBack.productId, writeBack.releaseId, { auto: true });
    else state.setFeature(writeBack.productId, writeBack.featureId, writeBack.releaseId, { auto: true });
  }
  const entry = focusEntry(store.getState().byProduct, "p");
  return { entry, resolution: resolveFocus(input, entry) };
}

const releases = [
  release({ id: "old", order: 0, status: "published" }),
  release({ id: "next", order: 1, status: "planned" }),
  release({ id: "later", order: 2, status: "planned" }),
  release({ id: "elsewhere", productId: "q", order: -1 }),
];
const features = [
  feature({ id: "shipped", releaseId: "next", stage: "shipped", order: 0 }),
  feature({ id: "open", releaseId: "next", order: 1 }),
  feature({ id: "onLater", releaseId: "later", order: 0 }),
];

describe("resolveFocus", () => {
  it("without a pin takes the first unpublished release and its first unshipped feature, stored as automatic", () => {
    const { entry, resolution } = settle(sources(releases, features));
    expect(resolution.release?.id).toBe("next");
    expect(resolution.feature?.id).toBe("open");
    expect(entry).toEqual({ releaseId: "next", featureId: "open", releaseAuto: true, featureAuto: true });
  });

  it("keeps a pinned release whatever its status", () => {
    const pinned = { releaseId: "old", featureId: null, releaseAuto: false, featureAuto: true };
    const { entry, resolution } = settle(sources(releases, features), pinned);
    expect(resolution.release?.id).toBe("old");
    expect(entry.releaseAuto).toBe(false);
  });

  it("drops a pin on a deleted release for good and falls back to the automatic choice", () => {
    const pinned = { releaseId: "deleted", featureId: "gone", releaseAuto: false, featureAuto: false };
    const { entry, resolution } = settle(sources(releases, features), pinned);
    expect(resolution.release?.id).toBe("next");
    expect(entry).toEqual({ releaseId: "next", featureId: "open", releaseAuto: true, featureAuto: true });
  });

  it("drops a pinned feature that was deleted or moved to another release", () => {
    const pinned = { releaseId: "next", featureId: "onLater", releaseAuto: false, featureAuto: false };
    const { entry } = settle(sources(releases, features), pinned);
    expect(entry).toEqual({ releaseId: "next", featureId: "open", releaseAuto: false, featureAuto: true });
  });

  it("keeps a pinned 'no feature'", () => {
    const pinned = { releaseId: "next", featureId: null, releaseAuto: false, featureAuto: false };
    const { entry, resolution } = settle(sources(releases, features), pinned);
    expect(resolution.feature).toBeNull();
    expect(entry).toEqual(pinned);
  });

  it("writes an empty automatic entry once every release of the product is deleted", () => {
    const pinned = { releaseId: "next", featureId: "open", releaseAuto: false, featureAuto: false };
    const { entry, resolution } = settle(sources([releases[3]], features), pinned);
    expect(resolution.release).toBeNull();
    expect(entry).toEqual(EMPTY_FOCUS);
  });

  it("writes nothing while the stores are loading, or without an active product", () => {
    expect(resolveFocus(sources(releases, features, false), EMPTY_FOCUS).writeBack).toBeNull();
    const none = { ...sources(releases, features), productId: null };
    expect(resolveFocus(none, EMPTY_FOCUS)).toEqual({ release: null, feature: null, writeBack: null });
  });
});

describe("ActiveContextStore", () => {
  it("a new release clears the feature; the same release keeps it", () => {
    const store = createActiveContextStore({ storage: memoryStorage().storage });
    const s = () => store.getState();
    s().setFeature("p", "f", "r", { auto: false });
    expect(focusEntry(s().byProduct, "p")).toEqual({ releaseId: "r", featureId: "f", releaseAuto: true, featureAuto: false });
    s().setRelease("p", "r");
    expect([s().release("p"), s().feature("p"), s().releaseIsAuto("p"), s().featureIsAuto("p")]).toEqual(["r", "f", false, false]);
    s().setRelease("p", "r2", { auto: true });
    expect(focusEntry(s().byProduct, "p")).toEqual({ releaseId: "r2", featureId: null, releaseAuto: true, featureAuto: true });
    s().setFeature("p", "g");
    expect(s().release("p")).toBe("r2");
  });

  it("persists its map under its name and reads a malformed saved map as empty", async () => {
    const { storage, data } = memoryStorage();
    const store = createActiveContextStore({ storage });
    store.getState().setRelease("p", "r", { auto: false });
    expect(JSON.parse(data.get("vantrel-active-context")!)).toEqual({
      state: { byProduct: { p: { releaseId: "r", featureId: null, releaseAuto: false, featureAuto: true } } },
      version: 0,
    });

    const saved = { state: { byProduct: null, release: "not a function" }, version: 0 };
    const broken = memoryStorage({ "vantrel-active-context": JSON.stringify(saved) });
    const restored = createActiveContextStore({ storage: broken.storage });
    await restored.persist.rehydrate();
    expect(restored.getState().release("p")).toBeNull();
    expect(restored.getState().releaseIsAuto("p")).toBe(true);
    restored.getState().setRelease("p", "r");
    expect(restored.getState().release("p")).toBe("r");
  });
});
