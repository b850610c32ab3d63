// The sort keys, wording and colour tables that the Home portfolio and the Overview dashboard
// share. Colours are stylesheet variables so that themes restyle every overview at once.
import type { FeatureStage, Priority, ReleaseStatus } from "../../planning";
import { featureStages } from "../../planning";

/** Most urgent first; an unknown priority sorts after low. */
export const priorityRank: Readonly<Record<Priority, number>> = { high: 0, med: 1, low: 2 };

export function rankOf(priority: unknown): number {
  return typeof priority === "string" && priority in priorityRank ? priorityRank[priority as Priority] : 3;
}

export function stageRank(stage: unknown): number {
  const at = featureStages.indexOf(stage as FeatureStage);
  return at < 0 ? featureStages.length : at;
}

/** "1 doc", "0 docs", "3 ideas". */
export function countNoun(n: number, noun: string): string {
  return `${n} ${noun}${n === 1 ? "" : "s"}`;
}

export interface PillStyle {
  background: string;
  color: string;
}

export { priorityDotColors as priorityColors } from "../../planning";

// The planning views' own stage colours, so a stage looks the same everywhere.
export { featureStageColors } from "../../planning";

const subtle: PillStyle = { background: "var(--bg-subtle)", color: "var(--fg-3)" };
const tinted = (colour: string, percent: number, text = colour): PillStyle => ({
  background: `color-mix(in srgb, ${colour} ${percent}%, transparent)`,
  color: text,
});

export const featureStagePillStyles: Readonly<Record<FeatureStage, PillStyle>> = {
  idea: subtle,
  planned: tinted("var(--sky-600)", 14),
  "in-progress": tinted("var(--accent)", 14),
  shipped: tinted("var(--sage-500)", 16, "var(--sage-600)"),
};

export const releaseStatusColors: Readonly<Record<ReleaseStatus, string>> = {
  created: "var(--border-strong)",
  planned: "var(--sky-600)",
  "in-progress": "var(--accent)",
  published: "var(--sage-500)",
};

export const releaseStatusPillStyles: Readonly<Record<ReleaseStatus, PillStyle>> = {
  created: subtle,
  planned: subtle,
  "in-progress": tinted("var(--accent)", 14),
  published: tinted("var(--sage-500)", 16, "var(--sage-600)"),
};

/** The background of an icon chip or pill in the given tint. */
export function tintBackground(tint: string): string {
  return `color-mix(in srgb, ${tint} 16%, transparent)`;
}

/** A share as a whole percent, halves up; 0 for an empty whole. */
export function percentOf(part: number, whole: number): number {
  return whole > 0 ? Math.floor((part * 100) / whole + 0.5) : 0;
}

/** Records of a file may carry an unknown value; the tables fall back to the first entry's look. */
export function lookup<K extends string, V>(table: Readonly<Record<K, V>>, key: unknown, fallback: K): V {
  return typeof key === "string" && Object.prototype.hasOwnProperty.call(table, key) ? table[key as K] : table[fallback];
}
