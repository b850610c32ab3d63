import { describe, expect, it } from "vitest";
import { dateLabel, daysBetween, formatDateValue, parseDateValue } from "./dateValue";

describe("date values", () => {
  it("formats a local day zero-padded and reads it back as local midnight", () => {
    expect(formatDateValue(new Date(2025, 2, 5, 23, 59))).toBe("2025-03-05");
    const date = parseDateValue("2025-03-05")!;
    expect([date.getFullYear(), date.getMonth(), date.getDate(), date.getHours()]).toEqual([2025, 2, 5, 0]);
  });

  it.each(["", "soon", "2025-3-5", "2025-02-30", "2025-13-01", undefined, null])("reads %j as no date", (text) => {
    expect(parseDateValue(text)).toBeUndefined();
  });

  it("counts days across a clock change and a year end", () => {
    expect(daysBetween("2025-03-29", "2025-03-31")).toBe(2);
    expect(daysBetween("2025-10-25", "2025-10-27")).toBe(2);
    expect(daysBetween("2025-06-20", "2024-12-31")).toBe(-171);
    expect(daysBetween("x", "2025-01-01")).toBe(0);
  });
});

describe("dateLabel", () => {
  const today = "2025-06-20";
  it.each([
    ["2025-06-25", "exact", "Jun 25"],
    ["2025-06-25", "relative", "in 5 days"],
    ["2025-06-20", "relative", "today"],
    ["2025-06-21", "relative", "tomorrow"],
    ["2025-06-19", "relative", "yesterday"],
    ["2025-07-03", "relative", "in 13 days"],
    ["2024-12-31", "exact", "Dec 31, 2024"],
    ["2024-12-31", "relative", "171 days ago"],
    ["2026-01-02", "exact", "Jan 2, 2026"],
    ["someday", "relative", "someday"],
    ["", "exact", undefined],
    [undefined, "relative", undefined],
  ] as const)("%j as %s is %j", (value, format, label) => {
    expect(dateLabel(value, format, today)).toBe(label);
  });

  it("adds no year without a today", () => {
    expect(dateLabel("2019-01-02", "exact")).toBe("Jan 2");
  });
});
