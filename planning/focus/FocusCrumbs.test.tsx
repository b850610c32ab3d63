// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { feature, memoryStorage, release } from "../testing";
import { createActiveContextStore, focusEntry } from "./activeContext";
import { FocusCrumbs } from "./FocusCrumbs";
import type { FocusSources } from "./resolveFocus";

afterEach(cleanup);

const loaded: FocusSources = {
  productId: "p",
  releases: { items: [release({ id: "r1", version: "1.4.0" })], loaded: true },
  features: { items: [feature({ id: "f1", releaseId: "r1", title: "Sync" })], loaded: true },
};

function mount(sources: FocusSources) {
  const focus = createActiveContextStore({ storage: memoryStorage().storage });
  const onOpenRelease = vi.fn();
  const onOpenFeature = vi.fn();
  const view = render(<FocusCrumbs sources={sources} focus={focus} onOpenRelease={onOpenRelease} onOpenFeature={onOpenFeature} />);
  return { focus, onOpenRelease, onOpenFeature, view };
}

describe("FocusCrumbs", () => {
  it("shows the focused release and feature, opens them, and stores the automatic choice", () => {
    const { focus, onOpenRelease, onOpenFeature } = mount(loaded);
    fireEvent.click(screen.getByRole("button", { name: "Open focused release" }));
    fireEvent.click(screen.getByRole("button", { name: "Open focused feature" }));
    expect(onOpenRelease).toHaveBeenCalledWith("r1");
    expect(onOpenFeature).toHaveBeenCalledWith("f1");
    expect(screen.getByText("1.4.0")).toBeTruthy();
    expect(screen.getByText("Sync")).toBeTruthy();
    expect(focusEntry(focus.getState().byProduct, "p")).toEqual({
      releaseId: "r1",
      featureId: "f1",
      releaseAuto: true,
      featureAuto: true,
    });
  });

  it("writes nothing while loading, and disappears when the release is deleted", () => {
    const { focus, view } = mount({ ...loaded, features: { items: [], loaded: false } });
    expect(focus.getState().byProduct).toEqual({});
    act(() => focus.getState().setRelease("p", "r1", { auto: false }));
    view.rerender(
      <FocusCrumbs
        sources={{ ...loaded, releases: { items: [], loaded: true } }}
        focus={focus}
        onOpenRelease={() => {}}
        onOpenFeature={() => {}}
      />,
    );
    expect(view.container.textContent).toBe("");
    expect(focusEntry(focus.getState().byProduct, "p")).toEqual({
      releaseId: null,
      featureId: null,
      releaseAuto: true,
      featureAuto: true,
    });
  });
});
