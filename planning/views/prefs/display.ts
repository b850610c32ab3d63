// Colours and words the planning views show for priorities and task statuses.
import type { Priority, TaskStatus } from "../../model/records";
import { priorities, priorityLabels, priorityTips } from "../../model/vocabularies";

export const priorityDotColors: Readonly<Record<Priority, string>> = {
  high: "var(--coral-500)",
  med: "var(--butter-500)",
  low: "var(--border-strong)",
};

export const statusDotColors: Readonly<Record<TaskStatus, string>> = {
  todo: "var(--border-strong)",
  "in-progress": "var(--accent)",
  review: "var(--butter-500)",
  done: "var(--sage-500)",
};

/** A stored priority outside the vocabulary is shown as low. */
export function knownPriority(value: unknown): Priority {
  return (priorities as readonly unknown[]).includes(value) ? (value as Priority) : "low";
}

/** Low → medium → high → low; a value outside the vocabulary becomes low. */
export function nextPriority(value: unknown): Priority {
  const at = (priorities as readonly unknown[]).indexOf(value);
  return at < 0 ? "low" : priorities[(at + 1) % priorities.length];
}

export { priorityLabels, priorityTips };
