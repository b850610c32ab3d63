// @vitest-environment jsdom
import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { release, task } from "../../planning/testing";
import { useActiveProductStore } from "../../ui/stores";
import { useNotificationStore } from "../notifications/stores";
import { closeTestProduct, openTestProduct } from "../notifications/testing";
import { ProgressRing, RING_CIRCUMFERENCE } from "./ProgressRing";
import { TodayView } from "./TodayView";
import { useIdeasStore } from "../stores";
import { useReleasesStore, useTasksStore } from "../../planning";

const props = () => ({
  onOpenRelease: vi.fn(),
  onOpenTasks: vi.fn(),
  onOpenTask: vi.fn(),
  onToggleTask: vi.fn(),
  onOpenNotifications: vi.fn(),
  onOpenRef: vi.fn(),
});

beforeEach(openTestProduct);
afterEach(closeTestProduct);

describe("TodayView", () => {
  it("shows empty states without an active product", () => {
    useActiveProductStore.setState({ byWorkspace: {} });
    render(<TodayView {...props()} />);
    expect(screen.getByText("Sunday, June 14")).toBeTruthy();
    expect(screen.getByText("No active release. Plan your next version in Releases.")).toBeTruthy();
    expect(screen.getAllByText("Nothing here.")).toHaveLength(3);
    expect(screen.getByText("You're all caught up.")).toBeTruthy();
  });

  it("lists the release, four notifications of the unread count, and the buckets with their due texts", () => {
    useReleasesStore.getState().setItems([release({ id: "r", version: "1.2.0", name: "Kite", status: "in-progress", items: [{ id: "c", text: "x", done: true }] })] as never);
    useTasksStore.getState().setItems([
      task({ id: "late", title: "Late", due: "2026-06-10" }),
      task({ id: "now", title: "Now", due: "2026-06-14" }),
      task({ id: "tmr", title: "Tomorrow", due: "2026-06-15" }),
    ] as never);
    useIdeasStore.getState().setItems([1, 2, 3].map((n) => ({ id: `i${n}`, productId: "p", title: `Idea ${n}`, kind: "idea", createdAt: n })) as never);
    const p = props();
    render(<TodayView {...p} />);
    expect(screen.getByText("v1.2.0 · Kite")).toBeTruthy();
    expect(screen.getByRole("img", { name: "100%" })).toBeTruthy();
    expect(screen.getByText("Notifications · 5")).toBeTruthy();
    expect(document.querySelectorAll(".today-notif-row")).toHaveLength(4);
    const dues = [...document.querySelectorAll(".today-task-due")].map((e) => e.textContent);
    expect(dues).toEqual(["overdue", "today", "Jun 15"]);

    fireEvent.click(document.querySelector(".today-notif-row")!);
    expect(p.onOpenRef).toHaveBeenCalledWith({ tool: "tasks", id: "late" });
    expect(useNotificationStore.getState().read).toEqual([]);
    fireEvent.click(screen.getByLabelText("Mark “Now” done"));
    expect(p.onToggleTask).toHaveBeenCalledWith("now");
    fireEvent.click(screen.getByText("Open release"));
    expect(p.onOpenRelease).toHaveBeenCalledWith("r");
  });

  it("drops a task from its bucket once the check marks it done", () => {
    useTasksStore.getState().setItems([task({ id: "now", title: "Now", due: "2026-06-14" })] as never);
    const p = props();
    p.onToggleTask.mockImplementation((id: string) =>
      useTasksStore.getState().setItems([task({ id, title: "Now", due: "2026-06-14", status: "done" })] as never),
    );
    render(<TodayView {...p} />);
    act(() => void fireEvent.click(screen.getByLabelText("Mark “Now” done")));
    expect(screen.getAllByText("Nothing here.")).toHaveLength(3);
  });
});

describe("ProgressRing", () => {
  it.each([
    [100, 0],
    [50, RING_CIRCUMFERENCE / 2],
    [0, RING_CIRCUMFERENCE],
  ])("at %d%% the dash offset is %d", (percent, offset) => {
    const { container } = render(<ProgressRing percent={percent} />);
    const arc = container.querySelectorAll("circle")[1];
    expect(Number(arc.getAttribute("stroke-dashoffset"))).toBeCloseTo(offset);
    expect(arc.getAttribute("transform")).toBe("rotate(-90 38 38)");
  });
});
