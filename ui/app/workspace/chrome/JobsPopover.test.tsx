// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RunJob } from "../../../../ai/runs/runJobStore";
import { JobsPopover } from "./JobsPopover";

const NOW = 10_000_000;
const job = (patch: Partial<RunJob>): RunJob => ({
  id: patch.title ?? "j",
  title: "Job",
  target: "claude-cli",
  status: "running",
  startedAt: NOW - 5_000,
  totalSteps: 1,
  currentStep: 1,
  ...patch,
});

function mount(jobs: RunJob[]) {
  const handlers = { onClose: vi.fn(), onOpenResult: vi.fn(), onCancel: vi.fn(), onClear: vi.fn() };
  render(<JobsPopover jobs={jobs} {...handlers} />);
  return handlers;
}

const row = (title: string) => screen.getByText(title).closest(".jobs-row") as HTMLElement;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("JobsPopover", () => {
  it("says so when there are no jobs, without a Clear button", () => {
    mount([]);
    expect(screen.getByRole("dialog", { name: "Background jobs" }).textContent).toContain("No recent runs.");
    expect(screen.queryByText("Clear finished")).toBeNull();
  });

  it("opens only a finished row that has a response and did not fail", () => {
    const h = mount([
      job({ title: "Ok", status: "done", finishedAt: NOW - 90_000, resultRelpath: "responses/ok.md" }),
      job({ title: "NoDoc", status: "done", finishedAt: NOW }),
      job({ title: "Broken", status: "error", resultRelpath: "responses/b.md" }),
    ]);
    expect(row("Ok").textContent).toContain("1m ago");
    expect(row("Broken").textContent).toContain("Failed");
    fireEvent.click(row("NoDoc"));
    fireEvent.click(row("Broken"));
    fireEvent.click(row("Ok"));
    expect(h.onOpenResult.mock.calls).toEqual([["responses/ok.md"]]);
    fireEvent.click(screen.getByText("Clear finished"));
    expect(h.onClear).toHaveBeenCalledOnce();
  });

  it("runs its clock only while a job runs, and Stop hands over the job", () => {
    const running = job({ title: "Live", startedAt: NOW - (75 * 60 + 3) * 1000 });
    const h = mount([job({ title: "Old", status: "done", finishedAt: NOW - 5_000 }), running]);
    expect(screen.getAllByRole("dialog")[0]!.querySelector(".jobs-row")!.textContent).toContain("Live");
    expect(row("Live").textContent).toContain("75:03");
    act(() => void vi.advanceTimersByTime(2_000));
    expect(row("Live").textContent).toContain("75:05");
    expect(row("Old").textContent).toContain("7s ago");
    fireEvent.click(screen.getByRole("button", { name: "Stop" }));
    expect(h.onCancel).toHaveBeenCalledWith(running);

    cleanup();
    mount([job({ title: "Idle", status: "stopped", finishedAt: Date.now() - 5_000 })]);
    act(() => void vi.advanceTimersByTime(60_000));
    expect(row("Idle").textContent).toContain("5s ago");
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["a click behind it", () => fireEvent.click(document.querySelector(".jobs-backdrop")!)],
  ])("closes on %s", (_name, act) => {
    const h = mount([]);
    act();
    expect(h.onClose).toHaveBeenCalledOnce();
  });
});
