// The rules of the task page: progress, the release line, linkable documents, the prompt
// rows of the steps and the runs left over from unlinked prompts.
import type { Doc } from "../../../documents";
import { modelTargets, type PromptCard, type RunRecord } from "../../../ai";
import type { Release, Step, Task } from "../../model/records";
import { stepProgress } from "../../rules/tasks";

/** 100 × done / total to the nearest whole number, halves up; null without steps. */
export function stepPercent(task: Task): number | null {
  const { done, total } = stepProgress(task);
  return total === 0 ? null : Math.floor((200 * done + total) / (2 * total));
}

/** "v<version> · <name>", or "v<version>" for an unnamed release. */
export function releaseText(release: Release): string {
  const name = typeof release.name === "string" ? release.name : "";
  return name ? `v${release.version} · ${name}` : `v${release.version}`;
}

export function docLabel(doc: Pick<Doc, "title" | "name">): string {
  return doc.title || doc.name;
}

export function linkableDocs(docs: readonly Doc[], task: Task): Doc[] {
  const linked = new Set(task.docRefs ?? []);
  return docs.filter((doc) => !linked.has(doc.relpath));
}

export function matchDocs(docs: readonly Doc[], query: string): Doc[] {
  const q = query.trim().toLowerCase();
  if (!q) return [...docs];
  return docs.filter((doc) => docLabel(doc).toLowerCase().includes(q) || doc.relpath.toLowerCase().includes(q));
}

/** Steps whose prompt names an existing card, in step order. */
export function linkedPrompts(task: Task, cards: readonly PromptCard[]): Array<{ step: Step; card: PromptCard }> {
  const byId = new Map(cards.map((card) => [card.id, card]));
  return (task.todos ?? []).flatMap((step) => {
    const card = step.promptId ? byId.get(step.promptId) : undefined;
    return card ? [{ step, card }] : [];
  });
}

/** The task's runs whose prompt is none of the listed cards, in store order. */
export function pastResponses(task: Task, runs: readonly RunRecord[], listed: readonly PromptCard[]): RunRecord[] {
  const shown = new Set(listed.map((card) => card.id));
  return runs.filter((run) => run.taskId === task.id && !shown.has(run.promptId));
}

/** Cards made or run from the page use a model target; the assistant program replaces any other. */
export function stepTarget(target: string): string {
  return (modelTargets as readonly string[]).includes(target) ? target : "claude-cli";
}

/** Choosing a feature drops the task's own release; "no feature" keeps the release it has. */
export function chooseFeature(task: Task, featureId: string): Task {
  const next = { ...task };
  if (featureId) {
    next.featureId = featureId;
    delete next.releaseId;
  } else delete next.featureId;
  return next;
}

export function withOptional<K extends "releaseId" | "due" | "notes">(task: Task, key: K, value: string | undefined): Task {
  const next = { ...task };
  if (value) next[key] = value;
  else delete next[key];
  return next;
}

/** Dates of the page: en-US, short month, numeric day and year, local time. */
export function pageDate(ms: number): string {
  return new Date(ms).toLocaleDateString("en-US", { month: "short", day: "numeric", year: "numeric" });
}
