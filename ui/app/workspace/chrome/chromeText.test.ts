import { describe, expect, it } from "vitest";
import type { RunJob } from "../../../../ai/runs/runJobStore";
import type { Release } from "../../../../planning";
import {
  badgeText,
  canOpenJob,
  changesText,
  chromeSummary,
  finishedAgo,
  finishedJobLine,
  jobClock,
  jobsInListOrder,
  runningJobLine,
  wordCount,
} from "./chromeText";

const job = (patch: Partial<RunJob>): RunJob => ({
  id: "j",
  title: "Job",
  target: "claude-cli",
  status: "running",
  startedAt: 0,
  totalSteps: 1,
  currentStep: 1,
  ...patch,
});

describe("chrome texts", () => {
  it.each([
    [0, "0"],
    [9, "9"],
    [10, "9+"],
  ])("badge of %d reads %s", (n, text) => expect(badgeText(n)).toBe(text));

  it.each([
    [(75 * 60 + 3) * 1000 + 999, "75:03"],
    [59_999, "0:59"],
    [-5_000, "0:00"],
  ])("clock of %d ms reads %s", (ms, text) => expect(jobClock(ms)).toBe(text));

  it.each([
    [undefined, ""],
    [59_999, "59s ago"],
    [60_000, "1m ago"],
    [3_599_999, "59m ago"],
    [7_300_000, "2h ago"],
  ])("finished %s ms ago reads %j", (ago, text) =>
    expect(finishedAgo({ finishedAt: ago === undefined ? undefined : 10_000_000 - ago }, 10_000_000)).toBe(text),
  );

  it.each([
    [{}, "Sending to claude-cli"],
    [{ currentLabel: "Only card" }, "Sending to claude-cli"],
    [{ totalSteps: 3, currentStep: 5 }, "Sending to claude-cli · Card 3 of 3"],
    [{ totalSteps: 3, currentStep: 2, currentLabel: "Plan" }, "Sending to claude-cli · Card 2 of 3 · Plan"],
  ])("running line for %j", (patch, text) => expect(runningJobLine(job(patch))).toBe(text));

  it.each([
    [{ status: "done", resultRelpath: "responses/a.md" }, "Response ready", true],
    [{ status: "done" }, "Response ready", false],
    [{ status: "stopped", resultRelpath: "responses/a.md" }, "Stopped", true],
    [{ status: "error", resultRelpath: "responses/a.md" }, "Failed", false],
    [{ status: "error", error: "exit 2" }, "exit 2", false],
  ] as const)("finished job %j reads %s, openable %s", (patch, text, openable) => {
    expect(finishedJobLine(job(patch))).toBe(text);
    expect(canOpenJob(job(patch))).toBe(openable);
  });

  it("lists running jobs first, keeping the store's order within each group", () => {
    const ids = jobsInListOrder([job({ id: "d1", status: "done" }), job({ id: "r1" }), job({ id: "e1", status: "error" }), job({ id: "r2" })]);
    expect(ids.map((j) => j.id)).toEqual(["r1", "r2", "d1", "e1"]);
  });

  it.each([
    ["---\ntitle: A\ntags: [x, y]\n---\n  one two\n\n three  ", 3],
    ["", 0],
    ["---\ntitle: Only\n---\n", 0],
  ])("counts the words after the frontmatter of %j", (text, n) => expect(wordCount(text)).toBe(n));

  it.each([
    [0, "Nothing to commit"],
    [1, "1 uncommitted change"],
    [1234, "1,234 uncommitted changes"],
  ])("%d changes read %s", (n, text) => expect(changesText(n)).toBe(text));
});

describe("chromeSummary", () => {
  const release = { id: "r1", version: "1.2", name: "Spring" } as Release;
  const progress = { percent: 40 } as NonNullable<Parameters<typeof chromeSummary>[0]["summary"]>;

  it("without an active release has no milestone, no release item and percent 0, but keeps the task counts", () => {
    expect(chromeSummary({ summary: null, openTasks: 0, overdue: 2 })).toEqual({
      milestone: null,
      releaseId: null,
      nextFeatureId: null,
      openTasks: 0,
      overdue: 2,
      milestoneCode: null,
      milestonePercent: 0,
    });
  });

  it.each([
    [release, "v1.2 · Spring"],
    [{ ...release, name: undefined }, "v1.2"],
  ])("labels the milestone of %j as %s", (r, label) => {
    const out = chromeSummary({ release: r, summary: progress, openTasks: 3, overdue: 0, nextFeatureId: "f1" });
    expect(out).toMatchObject({ milestone: { label, percent: 40 }, releaseId: "r1", nextFeatureId: "f1", milestoneCode: "v1.2", milestonePercent: 40 });
  });

  it("shows no milestone pill while the release has no progress yet, but still names the release", () => {
    const out = chromeSummary({ release, summary: null, openTasks: 0, overdue: 0 });
    expect(out.milestone).toBeNull();
    expect(out).toMatchObject({ milestoneCode: "v1.2", milestonePercent: 0 });
  });
});
