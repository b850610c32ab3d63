import { describe, expect, it } from "vitest";
import { createActiveContextStore } from "../../focus/activeContext";
import { feature, memoryStorage } from "../../testing";
import { toggleFeatureFocus } from "./focus";

function store() {
  return createActiveContextStore({ storage: memoryStorage().storage });
}

describe("toggleFeatureFocus", () => {
  it("stars a feature: pins its release, then the feature", () => {
    const s = store();
    toggleFeatureFocus(s.getState(), "p", feature({ id: "f", releaseId: "r" }));
    expect(s.getState().byProduct.p).toEqual({ releaseId: "r", featureId: "f", releaseAuto: false, featureAuto: false });
  });

  it("clearing the star makes the feature automatic and keeps the release's own flag", () => {
    const s = store();
    s.getState().setRelease("p", "r0", { auto: true });
    s.getState().setFeature("p", "f", "r0", { auto: true });
    toggleFeatureFocus(s.getState(), "p", feature({ id: "f", releaseId: "r" }));
    expect(s.getState().byProduct.p).toEqual({ releaseId: "r", featureId: null, releaseAuto: true, featureAuto: true });
  });

  it.each([
    ["a feature without release", "p", feature({ id: "f" })],
    ["no active product", null, feature({ id: "f", releaseId: "r" })],
  ])("does nothing for %s", (_name, productId, f) => {
    const s = store();
    toggleFeatureFocus(s.getState(), productId, f);
    expect(s.getState().byProduct).toEqual({});
  });
});
