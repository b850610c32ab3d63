// Colours, labels and small record rules shared by the feature, release and bug views.
import type { FeatureStage, Release, Task } from "../../model/records";
import { tickedStatus } from "../tasks/taskList";

export const featureStageColors: Readonly<Record<FeatureStage, string>> = {
  idea: "var(--butter-500)",
  planned: "var(--sky-600)",
  "in-progress": "var(--accent)",
  shipped: "var(--sage-500)",
};

export const swatchPalette: readonly string[] = [
  "var(--sage-500)",
  "var(--sky-500)",
  "var(--lavender-500)",
  "var(--butter-500)",
  "var(--coral-500)",
  "var(--sand-500)",
];

/** A stable palette colour for an id: a 32-bit string hash over its UTF-16 units. */
export function releaseSwatchColor(text: string): string {
  let h = 0;
  for (let i = 0; i < text.length; i += 1) h = (Math.imul(h, 31) + text.charCodeAt(i)) >>> 0;
  return swatchPalette[h % swatchPalette.length];
}

/** A done task goes back to "todo"; any other status becomes "done". */
export function toggledDone(task: Task): Task {
  return { ...task, status: tickedStatus(task.status) };
}

/** "v1.2.0", with " · name" when the release is named. */
export function releaseOptionLabel(release: Pick<Release, "version" | "name">): string {
  const name = typeof release.name === "string" ? release.name.trim() : "";
  return name ? `v${release.version} · ${name}` : `v${release.version}`;
}

/** A copy without the key; planning files leave unset fields out rather than storing them empty. */
export function withoutKey<T extends object, K extends keyof T>(record: T, key: K): T {
  const copy = { ...record };
  delete copy[key];
  return copy;
}

/** Replaces the record with the same id in place. */
export function replaceById<T extends { id: string }>(list: readonly T[], record: T): T[] {
  return list.map((item) => (item.id === record.id ? record : item));
}
