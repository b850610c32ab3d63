import { describe, expect, it } from "vitest";
import { createRunJobStore, jobElapsed, jobStepLabel, type RunJob } from "./runJobStore";

const job = (id: string, status: RunJob["status"] = "running"): RunJob => ({
  id,
  title: id,
  target: "copy",
  status,
  startedAt: 10,
  totalSteps: 1,
  currentStep: 0,
});

describe("run jobs", () => {
  it.each([
    [0, 1, ""],
    [0, 3, "Card 0 of 3"],
    [1, 3, "Card 1 of 3"],
    [5, 3, "Card 3 of 3"],
  ])("jobStepLabel at step %d of %d is %j", (currentStep, totalSteps, label) => {
    expect(jobStepLabel({ currentStep, totalSteps })).toBe(label);
  });

  it("jobElapsed runs to now until finished and is never negative", () => {
    expect(jobElapsed({ startedAt: 10 }, 25)).toBe(15);
    expect(jobElapsed({ startedAt: 10, finishedAt: 12 }, 99)).toBe(2);
    expect(jobElapsed({ startedAt: 10 }, 5)).toBe(0);
  });

  it("finish keeps every running job first and the 20 newest finished ones", () => {
    let clock = 1000;
    const store = createRunJobStore(() => clock++);
    for (let i = 0; i < 25; i++) store.getState().start(job(`old${i}`, "done"));
    store.getState().start(job("r1"));
    store.getState().start(job("r2"));
    store.getState().start(job("last"));
    store.getState().finish("last", { status: "done" });
    const ids = store.getState().jobs.map((j) => j.id);
    expect(ids.slice(0, 3)).toEqual(["r2", "r1", "last"]);
    expect(ids).toHaveLength(22);
    expect(ids.at(-1)).toBe("old6");
  });

  it("a second finish overwrites the rest but keeps the first finishing time, and a stopped job stays stopped", () => {
    let clock = 1000;
    const store = createRunJobStore(() => clock++);
    store.getState().start(job("a"));
    store.getState().finish("a", { status: "stopped" });
    store.getState().finish("a", { status: "error", error: "claude exited with code 143" });
    expect(store.getState().jobs[0]).toMatchObject({ status: "stopped", error: "claude exited with code 143", finishedAt: 1000 });
    store.getState().start(job("c"));
    store.getState().finish("c", { status: "done" });
    store.getState().finish("c", { status: "error", error: "late" });
    expect(store.getState().jobs.find((j) => j.id === "c")).toMatchObject({ status: "error", error: "late" });
    store.getState().start(job("b"));
    store.getState().clearFinished();
    expect(store.getState().jobs.map((j) => j.id)).toEqual(["b"]);
  });
});
