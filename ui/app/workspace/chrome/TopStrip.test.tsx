// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TopStrip } from "./TopStrip";

function mount(patch: Partial<Parameters<typeof TopStrip>[0]> = {}) {
  const h = { onToday: vi.fn(), onNextRelease: vi.fn(), onNextFeature: vi.fn(), onMilestone: vi.fn(), onNotifications: vi.fn(), onJobs: vi.fn() };
  render(
    <TopStrip milestone={null} todayActive={false} nextReleaseEnabled={false} nextFeatureEnabled={false} unreadCount={0} activeJobs={0} {...h} {...patch} />,
  );
  return h;
}

const jobsButton = () => screen.getByRole("button", { name: "Background jobs" });
afterEach(cleanup);

describe("TopStrip", () => {
  it.each([
    [0, null, "Background jobs"],
    [9, "9", "9 running"],
    [10, "9+", "10 running"],
  ])("with %d running jobs shows badge %j and tip %s", (n, badge, tip) => {
    mount({ activeJobs: n });
    expect(jobsButton().querySelector(".notif-badge")?.textContent ?? null).toBe(badge);
    expect(jobsButton().getAttribute("data-tip")).toBe(tip);
  });

  it("without an active release has no milestone pill and disables Next release", () => {
    mount({ nextFeatureEnabled: true, unreadCount: 3 });
    expect(document.querySelector(".milestone-pill")).toBeNull();
    expect((screen.getByText("Next release") as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByText("Next feature") as HTMLButtonElement).disabled).toBe(false);
    expect(screen.getByRole("button", { name: "Notifications" }).textContent).toBe("3");
  });

  it("shows the milestone and wires each control to its action", () => {
    const h = mount({ milestone: { label: "v1.2 · Spring", percent: 40 }, todayActive: true, nextReleaseEnabled: true, nextFeatureEnabled: true });
    const pill = document.querySelector(".milestone-pill") as HTMLElement;
    expect(pill.textContent).toBe("v1.2 · Spring40%");
    expect((pill.querySelector(".ms-fill") as HTMLElement).style.width).toBe("40%");
    expect(screen.getByText("Today").className).toContain("on");
    for (const el of [screen.getByText("Today"), screen.getByText("Next release"), screen.getByText("Next feature"), pill, jobsButton(), screen.getByRole("button", { name: "Notifications" })]) {
      fireEvent.click(el);
    }
    for (const fn of Object.values(h)) expect(fn).toHaveBeenCalledOnce();
  });
});
