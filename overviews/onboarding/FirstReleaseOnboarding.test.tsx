// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { release } from "../../planning/testing";
import { ServicesProvider } from "../../ui/stores/services";
import { createSettingsStorage } from "../../ui/stores/settingsStorage";
import { useActiveProductStore } from "../../ui/stores";
import { asStoreItems } from "../notes/activeProduct";
import { fakeServices } from "../notes/testing";
import { FirstReleaseOnboarding } from "./FirstReleaseOnboarding";
import { createOnboardingStore, isPending } from "./onboardingStore";
import { useBugfixesStore, useFeaturesStore, useProductsStore, useReleasesStore } from "../../planning";

const ws = { path: "/w", name: "Acme" };
const product = { id: "p", name: "Acme", slug: "acme", color: "", order: 0, status: "active", createdAt: 0, docRoot: "" };

function mount(fail: { releases?: string; products?: string } = {}) {
  const save = (why?: string) => vi.fn(async (_ws: string, _items: readonly unknown[]) => (why ? Promise.reject(new Error(why)) : undefined));
  const services = { releases: { saveAll: save(fail.releases) }, bugfixes: { saveAll: save() }, features: { saveAll: save() }, products: { saveAll: save(fail.products) } };
  const onClose = vi.fn();
  const onOpenRelease = vi.fn();
  render(
    <ServicesProvider services={fakeServices(services)}>
      <FirstReleaseOnboarding workspace={ws} onClose={onClose} onOpenRelease={onOpenRelease} />
    </ServicesProvider>,
  );
  return { services, onClose, onOpenRelease };
}

const version = () => screen.getByLabelText("Version") as HTMLInputElement;
const createButton = () => screen.getByRole("button", { name: /Create release|Creating/ }) as HTMLButtonElement;

beforeEach(() => {
  useProductsStore.getState().setItems(asStoreItems([product]));
  useActiveProductStore.setState({ byWorkspace: { "/w": "p" } });
  for (const store of [useReleasesStore, useBugfixesStore, useFeaturesStore]) store.getState().setItems([]);
});
afterEach(cleanup);

describe("FirstReleaseOnboarding", () => {
  it("creates the release, its bugfix and the listed features, then opens the release", async () => {
    const { services, onOpenRelease } = mount();
    expect(version().value).toBe("0.1.0");
    fireEvent.click(screen.getByRole("button", { name: "Major" }));
    expect(version().value).toBe("1.0.0");
    fireEvent.change(version(), { target: { value: "  2.0.0 " } });
    const field = screen.getByPlaceholderText("Name a feature…");
    for (const title of ["Login", "Sync", "Drop me"]) {
      fireEvent.change(field, { target: { value: ` ${title} ` } });
      fireEvent.keyDown(field, { key: "Enter" });
    }
    fireEvent.click(screen.getByRole("button", { name: "Remove Drop me" }));
    await act(async () => void fireEvent.click(createButton()));
    const [savedRelease] = services.releases.saveAll.mock.calls[0][1] as Array<{ id: string; version: string }>;
    expect(savedRelease.version).toBe("2.0.0");
    expect(services.bugfixes.saveAll.mock.calls[0][1]).toEqual([expect.objectContaining({ releaseId: savedRelease.id, status: "open" })]);
    expect((services.features.saveAll.mock.calls[0][1] as Array<{ title: string }>).map((f) => f.title)).toEqual(["Login", "Sync"]);
    expect(onOpenRelease).toHaveBeenCalledWith(savedRelease.id);
  });

  it("refuses a version the product already has, whatever its case", async () => {
    useReleasesStore.getState().setItems(asStoreItems([release({ id: "r1", version: "1.0.0-RC" })]));
    const { services } = mount();
    expect(version().value).toBe("1.1.0");
    fireEvent.change(version(), { target: { value: " 1.0.0-rc " } });
    await act(async () => void fireEvent.click(createButton()));
    expect(screen.getByText("Version 1.0.0-rc already exists in this product.")).toBeTruthy();
    expect(services.releases.saveAll).not.toHaveBeenCalled();
  });

  it("shows a failed save inside the dialog, keeps the records in memory and moves the version on", async () => {
    const { onOpenRelease } = mount({ releases: "disk full" });
    await act(async () => void fireEvent.click(createButton()));
    expect(screen.getByText("disk full")).toBeTruthy();
    expect(onOpenRelease).not.toHaveBeenCalled();
    expect(useReleasesStore.getState().items).toHaveLength(1);
    expect(version().value).toBe("0.2.0");
    expect(createButton().disabled).toBe(false);
  });

  it("makes the first product active when none is", () => {
    useActiveProductStore.setState({ byWorkspace: {} });
    const { services } = mount();
    expect(useActiveProductStore.getState().activeId("/w")).toBe("p");
    expect(services.products.saveAll).not.toHaveBeenCalled();
  });

  it("creates, activates and saves a product for a workspace without one", async () => {
    useProductsStore.getState().setItems([]);
    useActiveProductStore.setState({ byWorkspace: {} });
    const { services } = await act(async () => mount({ products: "no room" }));
    const made = useProductsStore.getState().items;
    expect(made).toEqual([expect.objectContaining({ name: "Acme", slug: "acme", color: "var(--coral-400)" })]);
    expect(useActiveProductStore.getState().activeId("/w")).toBe(made[0].id);
    expect(services.products.saveAll).toHaveBeenCalledTimes(1);
    expect(screen.getByText("no room")).toBeTruthy();
  });

  it.each([
    ["Skip", () => fireEvent.click(screen.getByRole("button", { name: "Skip" }))],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["the scrim", () => fireEvent.click(screen.getByRole("dialog").parentElement!)],
  ])("%s closes it", (_how, leave) => {
    const { onClose } = mount();
    leave();
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("OnboardingStore", () => {
  it("keeps pending workspaces across a restart and forgets a cleared one", async () => {
    let file: string | null = null;
    const host = { readSettings: async () => file, writeSettings: async (text: string) => void (file = text) };
    const first = createOnboardingStore(createSettingsStorage(host));
    await first.persist.rehydrate();
    first.getState().markPending("/a");
    first.getState().markPending("/b");
    first.getState().clearPending("/a");
    await new Promise((r) => setTimeout(r, 0));
    const again = createOnboardingStore(createSettingsStorage(host));
    await again.persist.rehydrate();
    expect(again.getState().pending).toEqual({ "/b": true });
    expect(isPending(again.getState(), "/a")).toBe(false);
    expect(isPending(again.getState(), "constructor")).toBe(false);
  });

  it("reads a hand-edited entry that is not true as not pending", async () => {
    const text = JSON.stringify({ "vantrel-onboarding": JSON.stringify({ state: { pending: { "/a": "yes", "/b": true } }, version: 0 }) });
    const store = createOnboardingStore(createSettingsStorage({ readSettings: async () => text, writeSettings: async () => undefined }));
    await store.persist.rehydrate();
    expect(store.getState().pending).toEqual({ "/b": true });
  });
});
