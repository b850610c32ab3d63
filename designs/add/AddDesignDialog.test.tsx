// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { activeContextStore } from "../../planning";
import { openTestWorkspace, PRODUCT, resetDesignStores, seedDesignStores, storedPacks, testRelease as rel, WS } from "../list/storeFixture";
import type { DesignFile, DesignPack } from "../model/records";
import { AddDesignDialog } from "./AddDesignDialog";

const FILES: DesignFile[] = [{ id: "f1", name: "index.html", type: "html" }];
const existing: DesignPack = { id: "old", productId: PRODUCT, releaseId: "r1", name: "Old", files: [], createdAt: 1, updatedAt: 1 };

function setup(opts: { initialReleaseId?: string; importFolder?: () => Promise<DesignFile[]>; saveAll?: () => Promise<void> } = {}) {
  const importFolder = vi.fn(opts.importFolder ?? (async () => FILES));
  const saveAll = vi.fn(opts.saveAll ?? (async () => undefined));
  const pickDirectory = vi.fn(async () => "/src/mock");
  const services = { pickDirectory, designService: { importFolder, importZip: vi.fn() }, designs: { saveAll } } as unknown as Services;
  const onClose = vi.fn();
  render(
    <ServicesProvider services={services}>
      <AddDesignDialog onClose={onClose} initialReleaseId={opts.initialReleaseId} />
    </ServicesProvider>,
  );
  return { importFolder, saveAll, pickDirectory, onClose };
}

const select = () => screen.getByRole("combobox") as HTMLSelectElement;
const fillAndContinue = (name: string) => {
  fireEvent.change(screen.getByPlaceholderText("Landing page v1"), { target: { value: name } });
  fireEvent.change(screen.getByPlaceholderText("v1.0, #42…"), { target: { value: " #7 " } });
  fireEvent.click(screen.getByRole("button", { name: "Continue" }));
};
const pickFolder = () => act(async () => fireEvent.click(screen.getByRole("button", { name: /Pick folder/ })));

beforeEach(() => {
  openTestWorkspace();
  activeContextStore().setState({ byProduct: {} });
  seedDesignStores([existing], [rel("r2", "2.0", 2, { name: "Next" }), rel("r1", "1.0", 1), rel("arch", "0.9", 0, { archived: true })]);
});
afterEach(() => {
  cleanup();
  resetDesignStores();
});

describe("add design dialog", () => {
  it("imports a folder into a new pack, appends it to the store, saves the list and closes", async () => {
    const { importFolder, saveAll, pickDirectory, onClose } = setup({ initialReleaseId: "r2" });
    expect(Array.from(select().options).map((o) => o.text)).toEqual(["Choose a release…", "v1.0", "v2.0 · Next"]);
    fillAndContinue("  Landing  ");
    expect(screen.getByText("Landing", { selector: "strong", exact: false }).textContent).toBe("  Landing  ");
    await pickFolder();

    expect(pickDirectory).toHaveBeenCalledWith("Choose design folder");
    const [ws, id, path] = importFolder.mock.calls[0] as unknown as [string, string, string];
    expect([ws, path]).toEqual([WS, "/src/mock"]);
    const packs = storedPacks();
    expect(packs.map((p) => p.id)).toEqual(["old", id]);
    expect(packs[1]).toMatchObject({ productId: PRODUCT, releaseId: "r2", name: "Landing", number: "#7", files: FILES });
    expect(saveAll).toHaveBeenCalledWith(WS, packs);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["an import", { importFolder: async () => Promise.reject(new Error("disk full")) }, 1],
    ["the save", { saveAll: async () => Promise.reject(new Error("write refused")) }, 2],
  ])("a failure of %s stays open on the source step with its message", async (_what, fail, packCount) => {
    const { onClose } = setup({ initialReleaseId: "r1", ...fail });
    fillAndContinue("Mock");
    await pickFolder();
    expect(screen.getByRole("alert").textContent).toMatch(/disk full|write refused/);
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: /Pick folder/ })).toHaveProperty("disabled", false);
    // A failed save keeps the new record on screen; the next good save writes it.
    expect(storedPacks()).toHaveLength(packCount);
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    expect((screen.getByPlaceholderText("Landing page v1") as HTMLInputElement).value).toBe("Mock");
  });

  it.each([
    ["the given release", "r1", "r2", "r1"],
    ["the focus release without one", undefined, "r2", "r2"],
    ["nothing for an archived release", "arch", "r2", ""],
  ])("preselects %s", (_what, initial, focus, expected) => {
    activeContextStore().getState().setRelease(PRODUCT, focus);
    setup({ initialReleaseId: initial });
    expect(select().value).toBe(expected);
    fireEvent.change(screen.getByPlaceholderText("Landing page v1"), { target: { value: "X" } });
    expect(screen.getByRole("button", { name: "Continue" })).toHaveProperty("disabled", expected === "");
  });

  it("asks for a release first when the product has none on offer", () => {
    seedDesignStores([], [rel("arch", "0.9", 0, { archived: true })]);
    const { onClose } = setup();
    expect(screen.getByText(/A design must belong to a release/)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Continue" })).toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("a cancelled pick imports nothing and keeps the dialog open", async () => {
    const { importFolder, onClose, pickDirectory } = setup({ initialReleaseId: "r1" });
    pickDirectory.mockResolvedValueOnce(null as unknown as string);
    fillAndContinue("Mock");
    await pickFolder();
    expect(importFolder).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByText("Importing files…")).toBeNull();
  });
});
