// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ServicesProvider, type Services } from "../../ui/stores/services";
import { openTestWorkspace, resetDesignStores, seedDesignStores, storedPacks as packs, testRelease as rel, WS } from "../list/storeFixture";
import type { DesignPack } from "../model/records";
import { DesignDetailView } from "./DesignDetailView";

vi.mock("../files/DesignCodeEditor", () => ({ DesignCodeEditor: ({ value }: { value: string }) => <pre>{value}</pre> }));

const pack = (id: string, extra: Partial<DesignPack> = {}): DesignPack => ({
  id,
  productId: "prod",
  releaseId: "r1",
  name: `Pack ${id}`,
  files: [{ id: `${id}-f`, name: "index.html", type: "html" }],
  notes: `notes of ${id}`,
  createdAt: 1,
  updatedAt: 1,
  ...extra,
});

const stored = (id: string) => packs().find((p) => p.id === id);

function setup(list: DesignPack[], designId = list[0]?.id ?? "missing") {
  seedDesignStores(list, [rel("r2", "2.0", 2), rel("r1", "1.0", 1, { name: "Launch" }), rel("x", "9", 0, { productId: "o" })]);
  const saveAll = vi.fn(async (_ws: string, _items: readonly unknown[]) => undefined);
  const deletePack = vi.fn(async (_ws: string, _id: string) => undefined);
  const services = {
    designs: { saveAll },
    designService: { deletePack, buildPreview: async () => "<p>x</p>", readFile: async () => "file text" },
  } as unknown as Services;
  const onBack = vi.fn();
  const onOpenRelease = vi.fn();
  const ui = (id: string) => (
    <ServicesProvider services={services}>
      <DesignDetailView designId={id} onBack={onBack} onOpenRelease={onOpenRelease} />
    </ServicesProvider>
  );
  const view = render(ui(designId));
  return { saveAll, deletePack, onBack, onOpenRelease, rerender: (id: string) => view.rerender(ui(id)) };
}

const nameField = () => screen.getByLabelText("Design name") as HTMLInputElement;
const chooser = () => screen.getByLabelText("Release") as HTMLSelectElement;
const openRelease = () => screen.getByLabelText("Open release") as HTMLButtonElement;

beforeEach(openTestWorkspace);
afterEach(() => {
  cleanup();
  resetDesignStores();
});

describe("design page", () => {
  it("shows a not-found state with a way back for an unknown pack", () => {
    const { onBack } = setup([pack("a")], "nope");
    expect(screen.getByText("This design no longer exists.")).toBeTruthy();
    fireEvent.click(screen.getByText("Designs"));
    expect(onBack).toHaveBeenCalled();
  });

  it.each([
    ["   ", "Pack a", false],
    ["Pack a", "Pack a", false],
    ["  Hero page  ", "Hero page", true],
  ])("renaming to %j leaves %j, saved: %s", (typed, shown, saved) => {
    const { saveAll } = setup([pack("a"), pack("b")]);
    fireEvent.change(nameField(), { target: { value: typed } });
    fireEvent.blur(nameField());
    expect(nameField().value).toBe(shown);
    expect(stored("a")!.name).toBe(shown);
    expect(saveAll).toHaveBeenCalledTimes(saved ? 1 : 0);
    if (saved) {
      expect(saveAll).toHaveBeenCalledWith(WS, packs());
      expect(stored("a")!.updatedAt).toBeGreaterThan(1);
    }
  });

  it("offers the product's releases in order, links and unlinks the pack, and opens its release", () => {
    const { saveAll, onOpenRelease } = setup([pack("a", { releaseId: "deleted" })]);
    expect(Array.from(chooser().options).map((o) => o.text)).toEqual(["No release", "v1.0 · Launch", "v2.0"]);
    expect(chooser().value).toBe("");
    expect(openRelease().disabled).toBe(true);
    fireEvent.change(chooser(), { target: { value: "r2" } });
    expect(stored("a")!.releaseId).toBe("r2");
    fireEvent.click(openRelease());
    expect(onOpenRelease).toHaveBeenCalledWith("r2");
    fireEvent.change(chooser(), { target: { value: "" } });
    expect("releaseId" in stored("a")!).toBe(false);
    expect(saveAll).toHaveBeenCalledTimes(2);
  });

  it("saves notes as typed, an empty text included, and shows a failed save's message", async () => {
    const { saveAll } = setup([pack("a")]);
    fireEvent.click(screen.getByText("Notes"));
    const save = screen.getByText("Save notes") as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(screen.getByPlaceholderText("Add notes about this design…"), { target: { value: "" } });
    saveAll.mockRejectedValueOnce(new Error("disk full"));
    fireEvent.click(save);
    expect(stored("a")!.notes).toBe("");
    expect(save.disabled).toBe(true);
    expect(await screen.findByText("disk full")).toBeTruthy();
  });

  it("starts afresh when the route moves straight to another pack; notes typed there go to it only", () => {
    const { rerender } = setup([pack("a"), pack("b")]);
    fireEvent.click(screen.getByText("Notes"));
    fireEvent.change(screen.getByPlaceholderText("Add notes about this design…"), { target: { value: "typed on a" } });
    rerender("b");
    expect(nameField().value).toBe("Pack b");
    expect(screen.queryByPlaceholderText("Add notes about this design…")).toBeNull();
    fireEvent.click(screen.getByText("Notes"));
    const area = screen.getByPlaceholderText("Add notes about this design…") as HTMLTextAreaElement;
    expect(area.value).toBe("notes of b");
    fireEvent.change(area, { target: { value: "typed on b" } });
    fireEvent.click(screen.getByText("Save notes"));
    expect(stored("a")!.notes).toBe("notes of a");
    expect(stored("b")!.notes).toBe("typed on b");
  });

  it("deletes the folder, then the record, then goes back", async () => {
    const { saveAll, deletePack, onBack } = setup([pack("a"), pack("b")]);
    fireEvent.click(screen.getByLabelText("Delete design"));
    await vi.waitFor(() => expect(onBack).toHaveBeenCalled());
    expect(deletePack).toHaveBeenCalledWith(WS, "a");
    expect(saveAll).toHaveBeenCalledWith(WS, [expect.objectContaining({ id: "b" })]);
    expect(packs().map((p) => p.id)).toEqual(["b"]);
  });

  it("stays with the error and an enabled delete button when the folder cannot be removed", async () => {
    const { deletePack, onBack, saveAll } = setup([pack("a")]);
    deletePack.mockRejectedValueOnce(new Error("busy"));
    fireEvent.click(screen.getByLabelText("Delete design"));
    expect(await screen.findByText("busy")).toBeTruthy();
    expect((screen.getByLabelText("Delete design") as HTMLButtonElement).disabled).toBe(false);
    expect(saveAll).not.toHaveBeenCalled();
    expect(onBack).not.toHaveBeenCalled();
    expect(stored("a")).toBeTruthy();
  });

  it("enters full screen on the button and leaves it on Escape; Files shows the pack's files", async () => {
    setup([pack("a", { number: "#7", createdAt: new Date(2026, 5, 1, 12).getTime() })]);
    expect(screen.getByText("#7")).toBeTruthy();
    expect(screen.getByText("1 file · Added Jun 1, 2026")).toBeTruthy();
    fireEvent.click(screen.getByLabelText("Full screen"));
    expect(document.querySelector(".design-detail.fullscreen")).not.toBeNull();
    expect(screen.getByLabelText("Exit full screen").getAttribute("aria-pressed")).toBe("true");
    fireEvent.keyDown(window, { key: "Escape" });
    expect(document.querySelector(".design-detail.fullscreen")).toBeNull();
    fireEvent.click(screen.getByText("Files"));
    expect(await screen.findByText("file text")).toBeTruthy();
  });
});
