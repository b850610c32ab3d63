// The Send view's derived values, as plain functions over its state.
import type { ContextFit } from "../models/modelTable";
import { formatTokens } from "../models/modelTable";
import type { Sender } from "../senders/types";

type Named = { relpath: string; name: string };

/** The documents whose name or relpath holds the trimmed filter, ignoring case; all when blank. */
export function filterDocs<T extends Named>(docs: readonly T[], filter: string): T[] {
  const needle = filter.trim().toLowerCase();
  if (!needle) return [...docs];
  return docs.filter((d) => d.name.toLowerCase().includes(needle) || d.relpath.toLowerCase().includes(needle));
}

/** The documents in the selection, in the list's order (not the order of ticking). */
export function selectedDocs<T extends { relpath: string }>(docs: readonly T[], selection: readonly string[]): T[] {
  const chosen = new Set(selection);
  return docs.filter((d) => chosen.has(d.relpath));
}

export const allSelected = (filtered: readonly { relpath: string }[], selection: readonly string[]) =>
  filtered.length > 0 && filtered.every((d) => selection.includes(d.relpath));

/** Select all / Clear all over the filtered list; paths outside it stay as they are. */
export function toggleAllFiltered(filtered: readonly { relpath: string }[], selection: readonly string[]): string[] {
  if (allSelected(filtered, selection)) {
    const drop = new Set(filtered.map((d) => d.relpath));
    return selection.filter((p) => !drop.has(p));
  }
  const added = filtered.map((d) => d.relpath).filter((p) => !selection.includes(p));
  return [...selection, ...added];
}

export function toggleOne(selection: readonly string[], relpath: string): string[] {
  return selection.includes(relpath) ? selection.filter((p) => p !== relpath) : [...selection, relpath];
}

export interface Meter {
  /** Shown percentage, capped at 100. */
  percent: number;
  label: string;
  /** The over-window warning, or null. */
  warning: string | null;
}

/** The statistics column's meter over the payload's count and the effective model's fit. */
export function sendMeter(totalTokens: number, fitted: ContextFit, model: string | undefined, selectedCount: number): Meter {
  const percent = Math.min(100, fitted.fraction * 100);
  const windowK = Math.round(fitted.window / 1000);
  const docs = `${selectedCount} ${selectedCount === 1 ? "doc" : "docs"}`;
  return {
    percent,
    label: `tokens · ${percent.toFixed(1)}% of ${windowK}K window · ${docs}`,
    warning: fitted.over
      ? `Exceeds the ${model || "model"} context window by ${formatTokens(totalTokens - fitted.window)} tokens.`
      : null,
  };
}

export interface TargetOption {
  value: string;
  label: string;
}

/**
 * Every registered sender in registration order, leaving out those switched off unless it is
 * the current target, which is then marked. A current target with no sender still shows, so
 * the picker never claims another one is chosen. A target with a known problem (its program
 * not found) is marked unavailable; the chooser shows the reason beside it.
 */
export function targetOptions(
  senders: readonly Pick<Sender, "id" | "label">[],
  isEnabled: (id: string) => boolean,
  current: string,
  problems: Readonly<Record<string, string>> = {},
): TargetOption[] {
  const options: TargetOption[] = [];
  for (const s of senders) {
    const on = isEnabled(s.id);
    const label = problems[s.id] ? `${s.label} (unavailable)` : s.label;
    if (on) options.push({ value: s.id, label });
    else if (s.id === current) options.push({ value: s.id, label: `${s.label} (off)` });
  }
  if (current && !senders.some((s) => s.id === current)) options.push({ value: current, label: current });
  return options;
}
