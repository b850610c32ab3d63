// What the Tasks list shows: the product's non-bug tasks, the counts, the filtered set, its
// groups and each row's feature and release.
import type { Feature, Release, Task, TaskStatus } from "../../model/records";
import { byOrder } from "../../rules/order";
import { indexById, isBug, isUnassigned, taskRelease } from "../../rules/tasks";

export type TaskFilter = "all" | "high" | "active";

export const TASK_FILTERS: ReadonlyArray<{ filter: TaskFilter; label: string }> = [
  { filter: "all", label: "All" },
  { filter: "high", label: "High priority" },
  { filter: "active", label: "In progress" },
];

export function baseTasks(tasks: readonly Task[], productId: string): Task[] {
  return tasks.filter((task) => task.productId === productId && !isBug(task));
}

export function taskSubtitle(base: readonly Task[]): string {
  if (base.length === 0) return "No tasks yet. Triage an idea from Ideas into a task, or add one with New task.";
  const open = base.filter((task) => task.status !== "done").length;
  return `${open} open · ${base.length - open} done`;
}

export function visibleTasks(base: readonly Task[], options: { showCompleted: boolean; filter: TaskFilter }): Task[] {
  return base.filter(
    (task) =>
      (options.showCompleted || task.status !== "done") &&
      (options.filter === "high" ? task.priority === "high" : options.filter === "active" ? task.status === "in-progress" : true),
  );
}

export interface ProductIndex {
  features: Map<string, Feature>;
  releases: Map<string, Release>;
}

export function productIndex(features: readonly Feature[], releases: readonly Release[], productId: string): ProductIndex {
  return {
    features: indexById(features.filter((feature) => feature.productId === productId)),
    releases: indexById(releases.filter((release) => release.productId === productId)),
  };
}

export function taskGroups(visible: readonly Task[], index: ProductIndex): { unassigned: Task[]; scheduled: Task[] } {
  const unassigned = visible.filter((task) => isUnassigned(task, index.features));
  const scheduled = visible.filter((task) => !isUnassigned(task, index.features));
  return { unassigned: byOrder(unassigned), scheduled: byOrder(scheduled) };
}

export function rowContext(task: Task, index: ProductIndex): { feature?: Feature; release?: Release; unassigned: boolean } {
  const feature = task.featureId ? index.features.get(task.featureId) : undefined;
  const releaseId = taskRelease(task, index.features);
  return {
    feature,
    release: releaseId ? index.releases.get(releaseId) : undefined,
    unassigned: isUnassigned(task, index.features),
  };
}

/** The tick: done goes back to "to do", anything else becomes done. */
export function tickedStatus(status: TaskStatus): TaskStatus {
  return status === "done" ? "todo" : "done";
}

/** Replaces the changed tasks inside the full list of the workspace. */
export function replaceTasks(all: readonly Task[], changed: readonly Task[]): Task[] {
  const byId = indexById(changed);
  return all.map((task) => byId.get(task.id) ?? task);
}
