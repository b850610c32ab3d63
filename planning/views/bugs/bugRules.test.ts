import { describe, expect, it } from "vitest";
import { task } from "../../testing";
import { listedBugs, planBugRun, runnablePrompts, type RunCard } from "./bugRules";

describe("listed bugs", () => {
  const bugs = [
    task({ id: "a", bugfixId: "b", order: 3, status: "done", priority: "high" }),
    task({ id: "b", bugfixId: "b", order: 1, status: "in-progress" }),
    task({ id: "c", bugfixId: "b", order: 1, status: "review", priority: "high" }),
  ];
  it.each([
    [true, "all", ["b", "c", "a"]],
    [false, "all", ["b", "c"]],
    [true, "high", ["c", "a"]],
    [true, "active", ["b"]],
  ] as const)("fixed shown %s, filter %s", (showFixed, filter, ids) => {
    expect(listedBugs(bugs, showFixed, filter).map((t) => t.id)).toEqual(ids);
  });
});

describe("bug prompt runs", () => {
  const cards: RunCard[] = [
    { id: "p1", taskId: "t", body: "fix it", target: "copy", title: "One" },
    { id: "p2", taskId: "t", body: "   ", target: "api" },
    { id: "p3", taskId: "t", body: "test it", target: "api" },
    { id: "p4", taskId: "u", body: "x", target: "claude-terminal" },
  ];

  it("maps each task to its cards with a body, in list order", () => {
    expect([...runnablePrompts(cards)]).toEqual([
      ["t", ["p1", "p3"]],
      ["u", ["p4"]],
    ]);
  });

  it("refuses when every card is missing or blank", () => {
    expect(planBugRun(cards, ["p2", "gone"], "plan", "w")).toEqual({
      kind: "refused",
      message: "No prompt to run yet — open it and write the instruction first.",
    });
    expect(planBugRun(cards, [], "plan", "w")).toEqual({ kind: "nothing" });
  });

  it("moves non-model targets to the assistant program and keeps the rest", () => {
    const plan = planBugRun(cards, ["p1", "p3"], "plan", "w");
    if (plan.kind !== "run") throw new Error(plan.kind);
    expect(plan.ids).toEqual(["p1", "p3"]);
    expect(plan.moved).toEqual(["p1"]);
    expect(plan.confirm).toBeNull();
    expect(planBugRun(cards, ["p3"], "acceptEdits", "w")).toMatchObject({ moved: [], confirm: null });
  });

  it.each([
    ["acceptEdits", ["p1", "p3"], "Run 2 prompts?", "w"],
    ["bypassPermissions", ["p1"], "Run prompt?", undefined],
  ])("asks first in %s mode", (mode, ids, title, name) => {
    const plan = planBugRun(cards, ids, mode, name);
    expect(plan).toMatchObject({
      confirm: { title, message: `This will let Claude modify files in ${name ?? "the workspace"} (permission mode: ${mode}). Continue?` },
    });
  });
});
