// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { release, feature } from "../../testing";
import { BugsView } from "../bugs/BugsView";
import { ReleaseDetail } from "../releases/ReleaseDetail";
import { FeatureDetail } from "./FeatureDetail";
import { FeaturesView } from "./FeaturesView";
import { listServices, mountWith, seed } from "./testing";

afterEach(cleanup);
const noop = () => undefined;

describe("full screen", () => {
  it.each<[string, ReactNode]>([
    ["features list", <FeaturesView />],
    ["feature page", <FeatureDetail featureId="f" onBack={noop} onDelete={noop} />],
    ["release page", <ReleaseDetail releaseId="r" onBack={noop} onDelete={noop} productDocs={[]} onOpenDoc={noop} />],
    ["bugs list", <BugsView />],
  ])("the %s enters it with its button and leaves it with Escape", async (_name, view) => {
    seed({ releases: [release({ id: "r" })], features: [feature({ id: "f" })] });
    mountWith(listServices().services, view);
    const root = () => document.querySelector(".tool-view")!;
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Full screen" })));
    expect(root().classList.contains("fullscreen")).toBe(true);
    expect(screen.getByRole("button", { name: "Exit full screen" }).getAttribute("aria-pressed")).toBe("true");
    await act(async () => void fireEvent.keyDown(window, { key: "Escape" }));
    expect(root().classList.contains("fullscreen")).toBe(false);
  });

  it("Escape closes the new-feature dialog first and keeps the list in full screen", async () => {
    seed();
    mountWith(listServices().services, <FeaturesView />);
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: "Full screen" })));
    await act(async () => void fireEvent.click(screen.getByRole("button", { name: /Add feature/ })));
    await act(async () => void fireEvent.keyDown(window, { key: "Escape" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.querySelector(".tool-view")!.classList.contains("fullscreen")).toBe(true);
  });
});
