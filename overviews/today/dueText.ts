// Short due-date wording of the planning overviews.
import { useAppearanceStore } from "../../ui/stores";
import type { DateFormat } from "../../ui/stores/appearance";
import { todayDate } from "../../planning";

const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

function dayNumber(date: string): number | null {
  const m = DATE.exec(date);
  if (!m) return null;
  const t = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  // Date.UTC rolls "2026-02-31" over into March; such a text is not a date.
  return new Date(t).toISOString().slice(0, 10) === date ? t / 86_400_000 : null;
}

/**
 * The label of a due date: relative words ("today", "tomorrow", "in 3 days") with the relative
 * format, else an en-US short date with the year only when it is not the current one. A text
 * that is not a date comes back unchanged.
 */
export function dueLabel(due: string | undefined | null, today: string, format: DateFormat): string | null {
  if (!due) return null;
  const day = dayNumber(due);
  const now = dayNumber(today);
  if (day === null || now === null) return due;
  if (format === "relative") {
    const diff = day - now;
    if (diff === 0) return "today";
    if (diff === 1) return "tomorrow";
    if (diff === -1) return "yesterday";
    return diff > 0 ? `in ${diff} days` : `${-diff} days ago`;
  }
  const sameYear = due.slice(0, 4) === today.slice(0, 4);
  return new Date(day * 86_400_000).toLocaleDateString("en-US", {
    timeZone: "UTC",
    month: "short",
    day: "numeric",
    ...(sameYear ? {} : { year: "numeric" }),
  });
}

/** The due label after the appearance setting, against today's date at each render. */
export function useDueLabel(): (due: string | undefined | null) => string | null {
  const format = useAppearanceStore((s) => s.dateFormat);
  const today = todayDate();
  return (due) => dueLabel(due, today, format);
}

/** A task row's due text: "overdue", "today", or the due label; empty without a date. */
export function todayDueText(due: string | undefined, today: string, label: (due: string) => string | null): string {
  if (!due) return "";
  if (due < today) return "overdue";
  if (due === today) return "today";
  return label(due) ?? "";
}
