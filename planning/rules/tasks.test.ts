import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { bugfix, feature, task } from "../testing";
import type { Bugfix, Feature, Task } from "../model/records";
import { todayDate } from "./releases";
import {
  addDays,
  autoFeature,
  cardPlanningLinks,
  dueBucket,
  groupByDue,
  indexById,
  isUnassigned,
  moveCardOnBoard,
  moveFeatureOnBoard,
  nextFeature,
  nextTaskOrder,
  taskPlanningLinks,
  taskRelease,
} from "./tasks";

const summary = (tasks: Task[]) => tasks.map((t) => `${t.id}:${t.status}:${t.order}`);

describe("board moves", () => {
  const board = [
    task({ id: "A", status: "todo", order: 0 }),
    task({ id: "B", status: "todo", order: 1 }),
    task({ id: "C", status: "done", order: 2 }),
  ];

  it.each([
    ["C", "todo", "B", ["A:todo:0", "B:todo:2", "C:todo:1"]],
    // Columns are numbered in status order, so review (A) comes before done (C).
    ["A", "review", undefined, ["A:review:1", "B:todo:0", "C:done:2"]],
    // A before-card in another column counts as none: the card goes to the end.
    ["A", "done", "B", ["A:done:2", "B:todo:0", "C:done:1"]],
    ["A", "todo", "A", ["A:todo:1", "B:todo:0", "C:done:2"]],
  ] as const)("moves %s to %s before %s", (id, status, before, expected) => {
    expect(summary(moveCardOnBoard(board, id, status, before))).toEqual(expected);
  });

  it("renumbers sparse orders densely from 0 across columns, leaving strays and inputs alone", () => {
    const sparse = [
      task({ id: "x", status: "done", order: 40 }),
      task({ id: "y", status: "todo", order: 7 }),
      { ...task({ id: "z", order: 3 }), status: "archived" as Task["status"] },
      task({ id: "w", status: "todo", order: 9 }),
    ];
    const moved = moveCardOnBoard(sparse, "y", "todo");
    expect(summary(moved)).toEqual(["x:done:2", "y:todo:1", "z:archived:3", "w:todo:0"]);
    expect(moved[2]).toBe(sparse[2]);
    expect(sparse[0].order).toBe(40);
  });

  it("an id not on the board leaves the list unchanged", () => {
    expect(moveCardOnBoard(board, "nope", "done")).toEqual(board);
  });

  it("features move over the stages the same way", () => {
    const features = [feature({ id: "f1", stage: "idea", order: 5 }), feature({ id: "f2", stage: "shipped", order: 1 })];
    const moved = moveFeatureOnBoard(features, "f2", "idea", "f1");
    expect(moved.map((f) => `${f.id}:${f.stage}:${f.order}`)).toEqual(["f1:idea:1", "f2:idea:0"]);
  });

  it("nextTaskOrder is at least 1", () => {
    expect(nextTaskOrder([])).toBe(1);
    expect(nextTaskOrder([task({ id: "a", order: 0 }), task({ id: "b", order: 3 }), task({ id: "c", order: 1 })])).toBe(4);
  });
});

describe("due dates", () => {
  it.each([
    ["2024-03-09", "todo", "overdue"],
    ["2024-03-10", "todo", "today"],
    ["2024-03-11", "todo", "week"],
    ["2024-03-17", "todo", "week"],
    ["2024-03-18", "todo", undefined],
    ["2024-03-09", "done", undefined],
    [undefined, "todo", undefined],
  ] as const)("due %s (%s) on 2024-03-10 is %s", (due, status, bucket) => {
    expect(dueBucket(task({ id: "t", due, status }), "2024-03-10")).toBe(bucket);
  });

  it.each([
    ["2024-02-28", 2, "2024-03-01"],
    ["2023-12-30", 7, "2024-01-06"],
    ["2024-03-30", 1, "2024-03-31"],
  ])("addDays(%s, %i) is %s", (date, days, expected) => {
    expect(addDays(date, days)).toBe(expected);
  });

  describe("around midnight in a fixed zone", () => {
    const zone = process.env.TZ;
    beforeAll(() => {
      // Far from UTC, so a rule that read the UTC date would be a day off.
      process.env.TZ = "Pacific/Auckland";
    });
    afterAll(() => {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    });

    it("a task due today turns overdue at local midnight", () => {
      const due = task({ id: "t", due: "2024-03-10" });
      const beforeMidnight = new Date(2024, 2, 10, 23, 59, 59);
      const afterMidnight = new Date(2024, 2, 11, 0, 0, 0);
      expect(todayDate(beforeMidnight)).toBe("2024-03-10");
      expect(beforeMidnight.toISOString().slice(0, 10)).toBe("2024-03-10");
      expect(afterMidnight.toISOString().slice(0, 10)).toBe("2024-03-10");
      expect(dueBucket(due, todayDate(beforeMidnight))).toBe("today");
      expect(dueBucket(due, todayDate(afterMidnight))).toBe("overdue");
    });

    it("the week window is counted in days across the daylight-saving change", () => {
      // New Zealand leaves daylight saving on 2024-04-07.
      const today = todayDate(new Date(2024, 3, 5, 0, 30));
      expect(today).toBe("2024-04-05");
      expect(dueBucket(task({ id: "t", due: "2024-04-12" }), today)).toBe("week");
      expect(dueBucket(task({ id: "t", due: "2024-04-13" }), today)).toBeUndefined();
    });
  });

  it("groupByDue sorts each bucket by date, then order", () => {
    const groups = groupByDue(
      [
        task({ id: "late", due: "2024-03-12", order: 0 }),
        task({ id: "early2", due: "2024-03-11", order: 2 }),
        task({ id: "early1", due: "2024-03-11", order: 1 }),
        task({ id: "past", due: "2024-01-01" }),
      ],
      "2024-03-10",
    );
    expect(groups.week.map((t) => t.id)).toEqual(["early1", "early2", "late"]);
    expect(groups.overdue.map((t) => t.id)).toEqual(["past"]);
    expect(groups.today).toEqual([]);
  });
});

describe("links between tasks, features and releases", () => {
  const features = indexById([feature({ id: "f-none" }), feature({ id: "f-rel", releaseId: "r1" })]);
  const bugfixes = indexById([bugfix({ id: "b1", releaseId: "r2" })]);

  it.each([
    ["feature without release, own releaseId ignored", task({ id: "t", featureId: "f-none", releaseId: "r9" }), undefined],
    ["feature with release", task({ id: "t", featureId: "f-rel", releaseId: "r9" }), "r1"],
    ["deleted feature falls back to own releaseId", task({ id: "t", featureId: "gone", releaseId: "r9" }), "r9"],
    ["bug through its bugfix", task({ id: "t", bugfixId: "b1" }), "r2"],
  ])("%s", (_name, t, releaseId) => {
    expect(taskRelease(t, features, bugfixes)).toBe(releaseId);
  });

  it("a bug has no release without the bugfix map", () => {
    expect(taskRelease(task({ id: "t", bugfixId: "b1" }), features)).toBeUndefined();
  });

  it("a task whose feature was deleted is unassigned and links no feature", () => {
    const orphan = task({ id: "t", featureId: "gone" });
    expect(isUnassigned(orphan, features)).toBe(true);
    expect(taskPlanningLinks(orphan, features, bugfixes)).toEqual({});
    expect(taskPlanningLinks(task({ id: "t", featureId: "f-rel" }), features, bugfixes)).toEqual({
      featureId: "f-rel",
      releaseId: "r1",
    });
  });

  it("autoFeature takes a lone feature whatever its stage, else the first unshipped by order", () => {
    const shipped = feature({ id: "s", stage: "shipped" });
    expect(autoFeature([shipped])?.id).toBe("s");
    expect(autoFeature([shipped, feature({ id: "s2", stage: "shipped" })])).toBeUndefined();
    const list = [feature({ id: "late", order: 3 }), shipped, feature({ id: "early", order: 1, releaseId: "r" })];
    expect(autoFeature(list)?.id).toBe("early");
    expect(nextFeature(list, "none")).toBeUndefined();
  });
});

describe("cardPlanningLinks", () => {
  const taskOf = (fields: Partial<Task>): Task =>
    ({ id: "t1", productId: "p", title: "T", status: "todo", priority: "med", todos: [], createdAt: 0, order: 0, ...fields }) as Task;
  const planning = {
    tasks: [taskOf({ featureId: "f1", todos: [{ id: "s1", text: "", done: false, promptId: "c9" }] }), taskOf({ id: "bug", bugfixId: "bf" })],
    features: [{ id: "f1", releaseId: "r1" } as Feature],
    bugfixes: [{ id: "bf", releaseId: "r2" } as Bugfix],
  };

  it.each([
    ["the card's own task", { id: "c1", taskId: "t1", todoId: "s0" }, { taskId: "t1", todoId: "s0", featureId: "f1", releaseId: "r1" }],
    ["a step that names the card", { id: "c9" }, { taskId: "t1", todoId: "s1", featureId: "f1", releaseId: "r1" }],
    ["a bug's release through its bugfix", { id: "c2", taskId: "bug" }, { taskId: "bug", releaseId: "r2" }],
    ["a task that is gone", { id: "c3", taskId: "gone", todoId: "s" }, { taskId: "gone", todoId: "s" }],
    ["no task", { id: "c4", todoId: "s" }, {}],
  ])("cardPlanningLinks: %s", (_name, card, links) => {
    expect(cardPlanningLinks(card, planning)).toEqual(links);
  });
});
