// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useAppearanceStore } from "../../ui/stores";
import { DateField, monthGrid } from "./DateField";
import { useDateLabel } from "./useDateLabel";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2025, 5, 20, 12));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function mount(value?: string) {
  const onChange = vi.fn();
  const view = render(<DateField value={value} onChange={onChange} ariaLabel="Due date" placeholder="No due date" />);
  const field = () => screen.getByRole("button", { name: "Due date" });
  return { onChange, field, view };
}

const dayButtons = () => document.querySelectorAll(".datepick-day");

describe("monthGrid", () => {
  it.each([
    [2025, 2, 5, 31],
    [2025, 5, 6, 30],
    [2025, 8, 0, 30],
    [2024, 1, 3, 29],
  ])("%i-%i starts after %i blanks and has %i days", (year, month, blanks, days) => {
    expect(monthGrid({ year, month })).toEqual({ blanks, days });
  });
});

describe("DateField", () => {
  it("opens on the value's month, emits a zero-padded day and closes", () => {
    const { onChange, field } = mount("2025-03-15");
    expect(field().textContent).toContain("Mar 15, 2025");
    fireEvent.click(field());
    expect(field().getAttribute("aria-expanded")).toBe("true");
    expect(screen.getByText("March 2025")).toBeTruthy();
    expect(document.querySelectorAll(".datepick-blank")).toHaveLength(5);
    expect(document.querySelector(".datepick-day.selected")?.textContent).toBe("15");
    fireEvent.click(screen.getByRole("button", { name: "5" }));
    expect(onChange).toHaveBeenCalledWith("2025-03-05");
    expect(screen.queryByText("March 2025")).toBeNull();
  });

  it("moves across the year end without changing the value", () => {
    const { onChange, field } = mount("2025-12-01");
    fireEvent.click(field());
    fireEvent.click(screen.getByRole("button", { name: "Next month" }));
    expect(screen.getByText("January 2026")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Previous month" }));
    fireEvent.click(screen.getByRole("button", { name: "Previous month" }));
    expect(screen.getByText("November 2025")).toBeTruthy();
    expect(onChange).not.toHaveBeenCalled();
  });

  it("without a value shows the muted placeholder, no clear controls, and today's month", () => {
    const { onChange, field } = mount(undefined);
    expect(field().classList.contains("empty")).toBe(true);
    expect(field().textContent).toContain("No due date");
    expect(screen.queryByRole("button", { name: "Clear date" })).toBeNull();
    fireEvent.click(field());
    expect(screen.getByText("June 2025")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Clear" })).toBeNull();
    expect(document.querySelector(".datepick-day.today")?.textContent).toBe("20");
    fireEvent.click(screen.getByRole("button", { name: "Today" }));
    expect(onChange).toHaveBeenCalledWith("2025-06-20");
  });

  it("with a word shows the placeholder in the normal look and can still be cleared", () => {
    const { onChange, field } = mount("soon");
    expect(field().classList.contains("empty")).toBe(false);
    expect(field().textContent).toContain("No due date");
    fireEvent.click(field());
    expect(screen.getByText("June 2025")).toBeTruthy();
    expect(document.querySelector(".datepick-day.selected")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(onChange).toHaveBeenCalledWith(undefined);
  });

  it("clears with the × without opening the calendar", () => {
    const { onChange, field } = mount("2025-03-15");
    fireEvent.click(screen.getByRole("button", { name: "Clear date" }));
    expect(onChange).toHaveBeenCalledWith(undefined);
    expect(field().getAttribute("aria-expanded")).toBe("false");
  });

  it("closes on a press outside and on Escape, which still reaches the page", () => {
    const { onChange, field } = mount("2025-03-15");
    const pageEscape = vi.fn();
    window.addEventListener("keydown", pageEscape);
    fireEvent.click(field());
    fireEvent.mouseDown(document.body);
    expect(dayButtons()).toHaveLength(0);
    fireEvent.click(field());
    expect(dayButtons()).toHaveLength(31);
    act(() => void fireEvent.keyDown(window, { key: "Escape" }));
    expect(dayButtons()).toHaveLength(0);
    expect(pageEscape).toHaveBeenCalled();
    expect(onChange).not.toHaveBeenCalled();
    window.removeEventListener("keydown", pageEscape);
  });
});

describe("useDateLabel", () => {
  function Label({ value }: { value: string }) {
    return <span>{useDateLabel()(value) ?? "No date"}</span>;
  }
  it("relabels when the date format setting changes", async () => {
    render(<Label value="2025-06-25" />);
    expect(screen.getByText("Jun 25")).toBeTruthy();
    await act(async () => useAppearanceStore.getState().setDateFormat("relative"));
    expect(screen.getByText("in 5 days")).toBeTruthy();
    await act(async () => useAppearanceStore.getState().setDateFormat("exact"));
  });
});
