// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Release } from "../../model/records";
import { release } from "../../testing";
import { ServicesProvider, type Services } from "../../../ui/stores/services";
import { activeContextStore } from "../../focus/windowFocus";
import { RoadmapView } from "./RoadmapView";
import { releaseShowShippedStore } from "./releasePrefs";
import { useActiveProductStore, useToastStore, useWorkspaceStore } from "../../../ui/stores";
import { useBugfixesStore, useReleasesStore } from "../../stores";

let saves: { releases: unknown[][]; bugfixes: unknown[][] };
let services: Services;

function setReleases(list: Release[]) {
  useReleasesStore.getState().setItems(list);
}
const stored = () => useReleasesStore.getState().items;

beforeEach(() => {
  saves = { releases: [], bugfixes: [] };
  services = {
    releases: { load: vi.fn(), saveAll: vi.fn(async (_ws: string, items: unknown[]) => void saves.releases.push(items)) },
    bugfixes: { load: vi.fn(), saveAll: vi.fn(async (_ws: string, items: unknown[]) => void saves.bugfixes.push(items)) },
  } as unknown as Services;
  useWorkspaceStore.setState({ workspace: { path: "/ws", name: "WS" } });
  useActiveProductStore.getState().setActive("/ws", "p");
  useBugfixesStore.getState().setItems([]);
  useToastStore.getState().clear();
  releaseShowShippedStore().setState({ on: true });
  activeContextStore().setState({ byProduct: {} });
  setReleases([]);
  onOpen.mockClear();
});
afterEach(cleanup);

const onOpen = vi.fn();
const mount = () =>
  render(
    <ServicesProvider services={services}>
      <RoadmapView onOpenRelease={onOpen} />
    </ServicesProvider>,
  );
const button = (name: string | RegExp) => screen.getByRole("button", { name }) as HTMLButtonElement;

describe("NewReleaseDialog through the roadmap", () => {
  it("proposes by number, refuses a duplicate, and creates a published release with a closed bugfix", async () => {
    setReleases([
      release({ id: "a", version: "1.2.0", order: 0 }),
      release({ id: "b", version: "1.10.0", order: 1, archived: true }),
      release({ id: "o", productId: "other", version: "1.11.0", order: 9 }),
    ]);
    mount();
    fireEvent.click(button(/New release/));
    const version = screen.getByLabelText("Version") as HTMLInputElement;
    expect(version.value).toBe("1.11.0");
    fireEvent.click(button("Major"));
    expect(version.value).toBe("2.0.0");

    fireEvent.change(version, { target: { value: "  1.10.0 " } });
    fireEvent.click(button("Create release"));
    expect(useToastStore.getState().toast?.message).toBe("Version 1.10.0 already exists in this product.");
    expect(stored()).toHaveLength(3);

    fireEvent.change(version, { target: { value: "1.11.0" } });
    fireEvent.change(screen.getByLabelText("Status"), { target: { value: "published" } });
    await act(async () => fireEvent.click(button("Create release")));
    const made = stored()[3];
    expect(made).toMatchObject({ productId: "p", version: "1.11.0", status: "published", order: 2 });
    expect(useBugfixesStore.getState().items[0]).toMatchObject({ releaseId: made.id, status: "closed" });
    expect(saves.releases.at(-1)).toHaveLength(4);
    expect(saves.bugfixes.at(-1)).toHaveLength(1);
    expect(onOpen).toHaveBeenCalledWith(made.id);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("Enter in Name creates with the proposal while the button is disabled for a blank version", async () => {
    mount();
    fireEvent.click(button(/New release/));
    fireEvent.change(screen.getByLabelText("Version"), { target: { value: "  " } });
    expect(button("Create release").disabled).toBe(true);
    await act(async () => fireEvent.keyDown(screen.getByLabelText("Name"), { key: "Enter" }));
    expect(stored()[0]).toMatchObject({ version: "0.1.0", order: 0 });
  });
});

describe("RoadmapView", () => {
  it("counts non-archived releases whatever the toggles, and explains an empty list", () => {
    setReleases([
      release({ id: "a", status: "published" }),
      release({ id: "b", status: "created", archived: true }),
    ]);
    releaseShowShippedStore().setState({ on: false });
    mount();
    expect(screen.getByText("0 in progress · 1 shipped · 0 planned")).toBeTruthy();
    expect(screen.getByText("All releases are shipped. Use “Shipped” to show them.")).toBeTruthy();
    fireEvent.click(button("Show archived (1)"));
    expect(screen.getByText("v1.0.0")).toBeTruthy();
  });

  it("archives, focuses and deletes from the cards, without opening them", () => {
    setReleases([release({ id: "a", version: "1.0.0" }), release({ id: "b", version: "2.0.0", order: 1 })]);
    mount();
    fireEvent.click(button("Roadmap"));
    const first = within(button("Release v1.0.0"));
    fireEvent.click(first.getByRole("button", { name: "Focus this release" }));
    expect(activeContextStore().getState().byProduct.p).toMatchObject({ releaseId: "a", releaseAuto: false });
    fireEvent.click(within(button("Release v1.0.0")).getByRole("button", { name: "Focused release — click to clear" }));
    expect(activeContextStore().getState().byProduct.p).toMatchObject({ releaseAuto: true });

    fireEvent.click(first.getByRole("button", { name: "Archive release" }));
    expect(stored()[0].archived).toBe(true);
    fireEvent.click(button("Show archived (1)"));
    fireEvent.click(within(button("Release v1.0.0")).getByRole("button", { name: "Unarchive release" }));
    expect(stored()[0]).toHaveProperty("archived", false);
    fireEvent.click(within(button("Release v2.0.0")).getByRole("button", { name: "Delete release" }));
    expect(stored().map((r) => r.id)).toEqual(["a"]);
    expect(onOpen).not.toHaveBeenCalled();
    fireEvent.keyDown(button("Release v1.0.0"), { key: "Enter" });
    expect(onOpen).toHaveBeenCalledWith("a");
  });
});
