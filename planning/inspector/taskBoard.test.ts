import { describe, expect, it } from "vitest";
import type { Feature, Release, Task } from "../../planning";
import { LOOSE_GROUP_KEY, newBoardTask, releaseLabel, taskBoard } from "./taskBoard";

const release = (id: string, status: Release["status"], order: number, extra: Partial<Release> = {}): Release => ({
  id,
  productId: "p",
  version: `0.${order}.0`,
  status,
  items: [],
  createdAt: 0,
  order,
  ...extra,
});
const feature = (id: string, releaseId: string, stage: Feature["stage"] = "planned"): Feature => ({
  id,
  productId: "p",
  title: id.toUpperCase(),
  stage,
  priority: "med",
  releaseId,
  createdAt: 0,
  order: 0,
});
const task = (id: string, order: number, extra: Partial<Task>): Task => ({
  id,
  productId: "p",
  title: id,
  status: "todo",
  priority: "low",
  todos: [],
  createdAt: 0,
  order,
  ...extra,
});

describe("taskBoard", () => {
  it.each([
    ["in progress wins over planned", [release("a", "planned", 1), release("b", "in-progress", 2)], "b"],
    ["an unpublished created release when nothing is in progress or planned", [release("a", "published", 1), release("b", "created", 2)], "b"],
    ["another product's release is never shown", [release("x", "in-progress", 1, { productId: "other" })], null],
    ["all published", [release("a", "published", 1)], null],
  ])("%s", (_case, releases, expected) => {
    expect(taskBoard("p", { releases, features: [], tasks: [] })?.release.id ?? null).toBe(expected);
  });

  it("is empty without an active product", () => {
    expect(taskBoard(null, { releases: [release("a", "in-progress", 1)], features: [], tasks: [] })).toBeNull();
  });

  it("groups tasks by feature in list order, sorted by order, loose tasks last", () => {
    const board = taskBoard("p", {
      releases: [release("r", "in-progress", 1)],
      features: [feature("f2", "r"), feature("elsewhere", "r0"), feature("f1", "r", "shipped")],
      tasks: [
        task("t2", 2, { featureId: "f2", status: "done" }),
        task("t1", 1, { featureId: "f2" }),
        task("loose", 0, { releaseId: "r" }),
        task("bug", 0, { bugfixId: "b" }),
      ],
    })!;
    expect(board.groups.map((g) => [g.key, g.name, g.tasks.map((t) => t.id), g.done])).toEqual([
      ["f2", "F2", ["t1", "t2"], 1],
      ["f1", "F1", [], 0],
      [LOOSE_GROUP_KEY, "Unassigned", ["loose"], 0],
    ]);
    expect([board.progress.tasksDone, board.progress.taskCount]).toEqual([1, 3]);
  });

  it("labels a release by version and its name when it has one", () => {
    expect(releaseLabel(release("r", "planned", 1))).toBe("v0.1.0");
    expect(releaseLabel(release("r", "planned", 1, { name: "Beta" }))).toBe("v0.1.0 · Beta");
  });

  it("orders a new task after the product's tasks, ignoring other products", () => {
    const tasks = [task("a", 4, {}), task("b", 99, { productId: "other" })];
    const made = newBoardTask(tasks, { productId: "p", featureId: "f", title: "  Write docs " }, { id: "n", now: 7 });
    expect(made).toEqual({ id: "n", productId: "p", featureId: "f", title: "Write docs", status: "todo", priority: "med", todos: [], createdAt: 7, order: 5 });
  });
});
