// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useActiveProductStore } from "../../ui/stores";
import type { DesignPack } from "../model/records";
import { DesignsView } from "./DesignsView";
import { openTestWorkspace, resetDesignStores, seedDesignStores as seed, testRelease as rel } from "./storeFixture";

const JUNE = new Date(2026, 5, 1, 12).getTime();
const pack = (id: string, createdAt: number, extra: Partial<DesignPack> = {}): DesignPack => ({
  id,
  productId: "prod",
  name: `Pack ${id}`,
  files: [{ id: `${id}-f`, name: "index.html", type: "html" }],
  createdAt,
  updatedAt: createdAt,
  ...extra,
});

beforeEach(openTestWorkspace);
afterEach(() => {
  cleanup();
  resetDesignStores();
});

describe("designs list", () => {
  it("asks for a product while none is active", () => {
    useActiveProductStore.setState({ byWorkspace: {} });
    render(<DesignsView />);
    expect(screen.getByRole("heading", { name: "Designs" })).toBeTruthy();
    expect(screen.queryByText("Add design")).toBeNull();
  });

  it("counts releases without packs and shows the empty state", () => {
    seed([pack("other", 1, { productId: "else" })], [rel("r1", "1.0", 1), rel("r2", "2.0", 2), rel("r3", "3.0", 3)]);
    render(<DesignsView />);
    expect(screen.getByText("0 designs across 3 releases")).toBeTruthy();
    expect(screen.getByText("No designs yet. Import a mockup set with “Add design”.")).toBeTruthy();
    expect(document.querySelector(".design-section")).toBeNull();
  });

  it("groups cards by release with a status pill, and lists packs of a deleted release under No release", () => {
    seed(
      [pack("a", 1, { releaseId: "r1", number: "#42" }), pack("b", 2, { releaseId: "gone" }), pack("c", 3, { releaseId: "r1" })],
      [rel("r1", "1.0", 1, { name: "Launch", status: "in-progress" }), rel("r2", "2.0", 2)],
    );
    const onOpen = vi.fn();
    render(<DesignsView onOpenDesign={onOpen} />);
    expect(screen.getByText("3 designs across 2 releases · 1 need a release")).toBeTruthy();
    const [first, last] = Array.from(document.querySelectorAll<HTMLElement>(".design-section"));
    expect(within(first).getByText("v1.0 · Launch")).toBeTruthy();
    expect(first.querySelector(".rel-status-pill.status-in-progress")?.textContent).toBe("In progress");
    expect(Array.from(first.querySelectorAll(".design-card-name")).map((n) => n.textContent)).toEqual(["Pack c", "Pack a"]);
    expect(within(first).getByText("#42")).toBeTruthy();
    expect(within(last).getByText("No release", { selector: ".design-section-title" })).toBeTruthy();
    expect(last.querySelector(".feature-rel-chip.needs-release")?.textContent).toContain("No release");
    expect(document.querySelectorAll(".design-section")).toHaveLength(2);
    fireEvent.click(within(last).getByText("Pack b"));
    expect(onOpen).toHaveBeenCalledWith("b");
  });

  it("shows a flat table newest first, and opens the add dialog until it closes", () => {
    seed([pack("a", JUNE, { releaseId: "r1" }), pack("b", JUNE + 1, { number: "v1" })], [rel("r1", "1.0", 1)]);
    const onOpen = vi.fn();
    const Dialog = ({ onClose, initialReleaseId }: { onClose: () => void; initialReleaseId?: string }) => (
      <button type="button" onClick={onClose}>
        dialog {initialReleaseId ?? "none"}
      </button>
    );
    render(<DesignsView onOpenDesign={onOpen} addDialog={Dialog} />);
    fireEvent.click(screen.getByText("Table"));
    const rows = Array.from(document.querySelectorAll<HTMLElement>(".design-table-row"));
    expect(rows.map((r) => Array.from(r.children).map((c) => c.textContent?.trim()))).toEqual([
      ["Pack b", "No release", "v1", "1", "Jun 1, 2026"],
      ["Pack a", "v1.0", "—", "1", "Jun 1, 2026"],
    ]);
    fireEvent.click(rows[1]);
    expect(onOpen).toHaveBeenCalledWith("a");
    fireEvent.click(screen.getByText("Add design"));
    fireEvent.click(screen.getByText("dialog none"));
    expect(screen.queryByText("dialog none")).toBeNull();
  });
});
