import { describe, expect, it } from "vitest";
import { feature, release, task } from "../../planning/testing";
import { dueLabel, todayDueText } from "./dueText";
import { releaseSummary } from "./releaseSummary";

const TODAY = "2026-06-14";

describe("releaseSummary", () => {
  it("is empty without an active product", () => {
    const s = releaseSummary(null, { releases: [release({ id: "r" })], features: [], tasks: [task({ id: "t", due: "2026-01-01" })] }, TODAY);
    expect([s.release, s.summary, s.openTasks, s.overdue, s.byDue]).toEqual([undefined, null, 0, 0, { overdue: [], today: [], week: [] }]);
  });

  it("buckets the product's tasks, bugs included, by due date then order", () => {
    const tasks = [
      task({ id: "week7", due: "2026-06-21" }),
      task({ id: "day8", due: "2026-06-22" }),
      task({ id: "late-done", due: "2026-06-01", status: "done" }),
      task({ id: "late-bug", due: "2026-06-10", bugfixId: "bf" }),
      task({ id: "now-b", due: TODAY, order: 2 }),
      task({ id: "now-a", due: TODAY, order: 1 }),
      task({ id: "elsewhere", due: "2026-06-01", productId: "q" }),
    ];
    const s = releaseSummary("p", { releases: [], features: [], tasks }, TODAY);
    expect({ overdue: s.byDue.overdue.map((t) => t.id), today: s.byDue.today.map((t) => t.id), week: s.byDue.week.map((t) => t.id) }).toEqual({
      overdue: ["late-bug"],
      today: ["now-a", "now-b"],
      week: ["week7"],
    });
    expect([s.openTasks, s.overdue]).toEqual([5, 1]);
  });

  it("takes the active release's progress and its first open feature, else the product's first", () => {
    const features = [
      feature({ id: "loose", order: 0 }),
      feature({ id: "shipped", releaseId: "r2", stage: "shipped", order: 1 }),
      feature({ id: "in-r2", releaseId: "r2", order: 5 }),
    ];
    const active = releaseSummary("p", { releases: [release({ id: "r1", status: "published" }), release({ id: "r2", status: "created", order: 1 })], features, tasks: [] }, TODAY);
    expect([active.release?.id, active.summary?.featuresShipped, active.summary?.featureCount, active.nextFeatureId]).toEqual(["r2", 1, 2, "in-r2"]);
    const allShipped = releaseSummary("p", { releases: [release({ id: "r1", status: "published" })], features, tasks: [] }, TODAY);
    expect([allShipped.release, allShipped.summary, allShipped.nextFeatureId]).toEqual([undefined, null, "loose"]);
  });
});

describe("due wording", () => {
  it.each([
    ["2026-06-14", "relative", "today"],
    ["2026-06-15", "relative", "tomorrow"],
    ["2026-06-13", "relative", "yesterday"],
    ["2026-06-20", "relative", "in 6 days"],
    ["2026-06-04", "relative", "10 days ago"],
    ["2026-06-15", "exact", "Jun 15"],
    ["2027-01-02", "exact", "Jan 2, 2027"],
    ["2026-02-31", "exact", "2026-02-31"],
    ["soon", "relative", "soon"],
  ] as const)("dueLabel(%s, %s) is %s", (due, format, text) => {
    expect(dueLabel(due, TODAY, format)).toBe(text);
  });

  it.each([
    [undefined, ""],
    ["2026-06-01", "overdue"],
    [TODAY, "today"],
    ["2026-06-15", "tomorrow"],
  ])("a row due %s reads %j", (due, text) => {
    expect(todayDueText(due, TODAY, (d) => dueLabel(d, TODAY, "relative"))).toBe(text);
  });
});
