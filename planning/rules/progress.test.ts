import { describe, expect, it } from "vitest";
import { feature, release, task } from "../testing";
import type { ReleaseItem, TaskStatus } from "../model/records";
import { filterTree, releaseProgress, releaseTree } from "./progress";

function checklist(done: number, total: number): ReleaseItem[] {
  return Array.from({ length: total }, (_, i) => ({ id: `i${i}`, text: "x", done: i < done }));
}

function tasksOf(featureId: string | undefined, statuses: TaskStatus[]) {
  return statuses.map((status, i) => task({ id: `${featureId ?? "loose"}-${i}`, featureId, releaseId: featureId ? undefined : "r", status }));
}

describe("releaseProgress", () => {
  it("averages checklist, shipped features and done tasks", () => {
    const r = release({ id: "r", items: checklist(1, 2) });
    const features = [
      feature({ id: "f1", releaseId: "r", stage: "shipped" }),
      feature({ id: "f2", releaseId: "r" }),
      feature({ id: "f3", releaseId: "r" }),
      feature({ id: "f4", releaseId: "r" }),
      feature({ id: "other", releaseId: "r2", stage: "shipped" }),
    ];
    const tasks = [...tasksOf("f1", ["done", "done"]), ...tasksOf(undefined, ["done", "todo"]), ...tasksOf("other", ["todo"])];
    expect(releaseProgress(r, features, tasks)).toEqual({
      featureCount: 4,
      featuresShipped: 1,
      taskCount: 4,
      tasksDone: 3,
      checklist: { done: 1, total: 2 },
      percent: 50,
    });
  });

  it.each([
    ["nothing at all", release({ id: "r" }), 0],
    ["a checklist of 3 with 2 done", release({ id: "r", items: checklist(2, 3) }), 67],
    ["a checklist of 8 with 1 done (12.5 rounds up)", release({ id: "r", items: checklist(1, 8) }), 13],
    // 29/200 × 100 is 14.499… in floating point; the half still rounds up.
    ["a checklist of 200 with 29 done (14.5 rounds up)", release({ id: "r", items: checklist(29, 200) }), 15],
  ])("%s", (_name, r, percent) => {
    expect(releaseProgress(r, [], []).percent).toBe(percent);
  });

  it("bugs filed into the release's bugfix change nothing", () => {
    const r = release({ id: "r", items: checklist(1, 1) });
    const bugs = [task({ id: "bug", bugfixId: "bf", status: "todo" })];
    expect(releaseProgress(r, [], bugs)).toMatchObject({ taskCount: 0, percent: 100 });
  });
});

describe("releaseTree and filterTree", () => {
  const r = release({ id: "r", version: "2.1", name: "   " });
  const features = [
    feature({ id: "low", releaseId: "r", priority: "low" }),
    feature({ id: "empty", releaseId: "r", priority: "high" }),
    feature({ id: "alldone", releaseId: "r", priority: "high", stage: "shipped" }),
  ];
  const tasks = [
    task({ id: "urgent", featureId: "low", priority: "high" }),
    task({ id: "finished", featureId: "alldone", status: "done", priority: "high" }),
    task({ id: "loose", releaseId: "r", status: "review" }),
  ];
  const tree = releaseTree(r, features, tasks);

  it("takes the version as title for a blank name and counts per level", () => {
    expect(tree.title).toBe("2.1");
    expect(tree.progress).toEqual({ done: 1, total: 3 });
    expect(tree.children.map((n) => `${n.id}:${n.state}:${n.progress.done}/${n.progress.total}`)).toEqual([
      "low:todo:0/1",
      "empty:todo:0/0",
      "alldone:done:1/1",
      "loose:in-progress:0/0",
    ]);
  });

  it("hides done tasks but keeps their feature; keeps a low feature holding a high task", () => {
    const noDone = filterTree(tree, { showDone: false, highPriorityOnly: false });
    expect(noDone.children.find((n) => n.id === "alldone")?.children).toEqual([]);
    const high = filterTree(tree, { showDone: true, highPriorityOnly: true });
    expect(high.children.map((n) => n.id)).toEqual(["low", "empty", "alldone"]);
    expect(high.children[0].children.map((n) => n.id)).toEqual(["urgent"]);
  });
});
