import { describe, expect, it } from "vitest";
import { feature, release, task } from "../../testing";
import { baseTasks, productIndex, rowContext, taskGroups, visibleTasks } from "./taskList";

const features = [feature({ id: "f1", releaseId: "r1" }), feature({ id: "f2" }), feature({ id: "fx", productId: "other" })];
const releases = [release({ id: "r1", version: "1.0.0" }), release({ id: "rx", productId: "other" })];
const index = productIndex(features, releases, "p");

describe("rowContext", () => {
  it.each([
    ["feature with a release", task({ id: "a", featureId: "f1" }), { feature: "f1", release: "r1", unassigned: false }],
    ["feature without a release", task({ id: "b", featureId: "f2", releaseId: "r1" }), { feature: "f2", release: undefined, unassigned: false }],
    ["only a release", task({ id: "c", releaseId: "r1" }), { feature: undefined, release: "r1", unassigned: false }],
    ["a release of no product release", task({ id: "d", releaseId: "rx" }), { feature: undefined, release: undefined, unassigned: false }],
    ["another product's feature", task({ id: "e", featureId: "fx" }), { feature: undefined, release: undefined, unassigned: true }],
  ])("%s", (_name, t, expected) => {
    const context = rowContext(t, index);
    expect({ feature: context.feature?.id, release: context.release?.id, unassigned: context.unassigned }).toEqual(expected);
  });
});

describe("visibleTasks", () => {
  const base = [
    task({ id: "h", priority: "high", status: "in-progress" }),
    task({ id: "hd", priority: "high", status: "done" }),
    task({ id: "r", status: "review" }),
  ];
  it.each([
    ["all", true, ["h", "hd", "r"]],
    ["active", true, ["h"]],
    ["high", false, ["h"]],
    ["high", true, ["h", "hd"]],
  ] as const)("filter %s, completed shown %s", (filter, showCompleted, ids) => {
    expect(visibleTasks(base, { filter, showCompleted }).map((t) => t.id)).toEqual(ids);
  });
});

describe("baseTasks and taskGroups", () => {
  it("drops bugs and other products, and sorts each group by order keeping ties", () => {
    const all = [
      task({ id: "bug", bugfixId: "b" }),
      task({ id: "s2", releaseId: "r1", order: 2 }),
      task({ id: "u1", order: 1 }),
      task({ id: "s1", featureId: "f1", order: 1 }),
      task({ id: "s1b", featureId: "f2", order: 1 }),
      task({ id: "x", productId: "other" }),
    ];
    const groups = taskGroups(baseTasks(all, "p"), index);
    expect(groups.unassigned.map((t) => t.id)).toEqual(["u1"]);
    expect(groups.scheduled.map((t) => t.id)).toEqual(["s1", "s1b", "s2"]);
  });
});
