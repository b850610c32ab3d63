import { describe, expect, it, vi } from "vitest";
import { buildDoc } from "../../../documents";
import type { ProductPlace, Route } from "../../stores/preferences";
import { applyProductChange, type ProductChangeDeps } from "./productNav";
import { DEFAULT_ROUTE } from "../../stores/spaces";

const task: Route = { space: "plan", tool: "tasks", detailId: "t1" };
const here: Route = { space: "build", tool: "docs", detailId: null };

function deps(stored: Record<string, ProductPlace>, dirty = false) {
  const calls: string[] = [];
  const saved: Record<string, ProductPlace> = {};
  const d: ProductChangeDeps = {
    route: () => here,
    setRoute: (r) => void calls.push(`route ${r.tool}/${r.detailId}`),
    activeRelpath: () => "a.md",
    isDirty: () => dirty,
    save: () => void calls.push("save"),
    docs: () => [buildDoc({ path: "/w/b.md", relpath: "b.md", raw: "# B" })],
    openDoc: (doc) => void calls.push(`open ${doc.relpath}`),
    closeDoc: () => void calls.push("close"),
    remember: (id, place) => void (saved[id] = place),
    recall: (id) => stored[id] ?? null,
  };
  return { d, calls, saved };
}

describe("product change", () => {
  it.each([
    ["from no product", null, "B", {}, []],
    ["to the same product", "A", "A", {}, []],
    ["to a product with a stored place", "A", "B", { B: { route: task, activeRelpath: "b.md" } }, ["route tasks/t1", "open b.md"]],
    ["to one whose document is gone", "A", "B", { B: { route: task, activeRelpath: "deleted.md" } }, ["route tasks/t1", "close"]],
    ["to one never seen", "A", "B", {}, [`route ${DEFAULT_ROUTE.tool}/null`, "close"]],
    ["to no product", "A", null, {}, [`route ${DEFAULT_ROUTE.tool}/null`, "close"]],
  ])("%s", (_label, previous, next, stored: Record<string, ProductPlace>, expected) => {
    const { d, calls, saved } = deps(stored);
    applyProductChange(previous, next, d);
    expect(calls).toEqual(expected);
    if (previous !== null && previous !== next) expect(saved[previous]).toEqual({ route: here, activeRelpath: "a.md" });
    else expect(saved).toEqual({});
  });

  it("saves unsaved edits before leaving the product", () => {
    const { d, calls } = deps({}, true);
    const spy = vi.spyOn(d, "remember");
    applyProductChange("A", "B", d);
    expect(calls[0]).toBe("save");
    expect(spy).toHaveBeenCalledOnce();
  });
});
