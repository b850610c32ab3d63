// Planning dates are "YYYY-MM-DD" texts naming a local calendar day, with no time or zone.
import type { DateFormat } from "../../ui/stores/appearance";
import { todayDate } from "../rules/releases";

const DAY_MS = 86_400_000;
const VALUE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The date value of a local date-time's calendar day. */
export function formatDateValue(date: Date): string {
  return todayDate(date);
}

function parts(value: string | null | undefined): [number, number, number] | undefined {
  const match = typeof value === "string" ? VALUE.exec(value) : null;
  if (!match) return undefined;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  // A day the month does not have (2025-02-30) names no date; the parser would roll it over.
  const probe = new Date(Date.UTC(year, month - 1, day));
  if (probe.getUTCMonth() !== month - 1 || probe.getUTCDate() !== day) return undefined;
  return [year, month, day];
}

/** Local midnight of the value's day; undefined for an empty value or text that is no date. */
export function parseDateValue(value: string | null | undefined): Date | undefined {
  if (!parts(value)) return undefined;
  const date = new Date(`${value}T00:00:00`);
  return Number.isNaN(date.getTime()) ? undefined : date;
}

/** Whole days from `from` to `to`, counted between UTC midnights so no clock change shifts it. */
export function daysBetween(from: string, to: string): number {
  const a = parts(from);
  const b = parts(to);
  if (!a || !b) return 0;
  return Math.round((Date.UTC(b[0], b[1] - 1, b[2]) - Date.UTC(a[0], a[1] - 1, a[2])) / DAY_MS);
}

/**
 * How lists show a date: undefined without one (callers show their own text), the text itself
 * when it is no date, else "in 3 days"-style or "Jun 25" (with the year when not this year's).
 */
export function dateLabel(value: string | null | undefined, format: DateFormat, today?: string): string | undefined {
  if (typeof value !== "string" || value === "") return undefined;
  const date = parseDateValue(value);
  if (!date) return value;
  if (format === "relative") {
    const n = today ? daysBetween(today, value) : 0;
    if (n === 0) return "today";
    if (n === 1) return "tomorrow";
    if (n === -1) return "yesterday";
    return n > 1 ? `in ${n} days` : `${-n} days ago`;
  }
  const withYear = today !== undefined && value.slice(0, 4) !== today.slice(0, 4);
  return date.toLocaleDateString("en-US", withYear ? { month: "short", day: "numeric", year: "numeric" } : { month: "short", day: "numeric" });
}
