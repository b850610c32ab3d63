// The inspector's compact board: the active product's current release as feature groups of
// tasks, and the two changes the board makes to the task list.
import type { Feature, FeatureStage, Priority, Release, Task } from "../model/records";
import { looseTasks, releaseProgress, type ReleaseProgress } from "../rules/progress";
import { activeRelease, releasesOfProduct } from "../rules/releases";
import { featuresOfRelease, nextTaskOrder, tasksOfFeature, tasksOfProduct } from "../rules/tasks";

export const LOOSE_GROUP_KEY = "__loose__";

export const STAGE_DOT: Readonly<Record<FeatureStage, string>> = {
  idea: "var(--sage-400)",
  planned: "var(--border-strong)",
  "in-progress": "var(--accent)",
  shipped: "var(--sage-500)",
};
export const NO_STAGE_DOT = "var(--border-strong)";

export const PRIORITY_DOT: Readonly<Record<Priority, string>> = {
  high: "var(--coral-500)",
  med: "var(--butter-500)",
  low: "var(--border-strong)",
};

export interface BoardGroup {
  key: string;
  name: string;
  /** Absent for the featureless group. */
  feature?: Feature;
  tasks: Task[];
  done: number;
}

export interface TaskBoard {
  release: Release;
  progress: ReleaseProgress;
  groups: BoardGroup[];
}

const group = (key: string, name: string, tasks: Task[], feature?: Feature): BoardGroup => ({
  key,
  name,
  ...(feature ? { feature } : {}),
  tasks,
  done: tasks.filter((t) => t.status === "done").length,
});

/** Null when there is no active product or it has no release to track. */
export function taskBoard(
  productId: string | null,
  lists: { releases: readonly Release[]; features: readonly Feature[]; tasks: readonly Task[] },
): TaskBoard | null {
  if (!productId) return null;
  const release = activeRelease(releasesOfProduct(lists.releases, productId));
  if (!release) return null;
  const groups = featuresOfRelease(lists.features, release.id).map((f) => group(f.id, f.title, tasksOfFeature(lists.tasks, f.id), f));
  const loose = looseTasks(lists.tasks, release.id);
  if (loose.length > 0) groups.push(group(LOOSE_GROUP_KEY, "Unassigned", loose));
  return { release, progress: releaseProgress(release, lists.features, lists.tasks), groups };
}

export function releaseLabel(release: Release): string {
  const name = release.name?.trim() ?? "";
  return name === "" ? `v${release.version}` : `v${release.version} · ${name}`;
}

/** A task added from an empty feature group, ordered after the product's other tasks. */
export function newBoardTask(
  tasks: readonly Task[],
  fields: { productId: string; featureId: string; title: string },
  make: { id: string; now: number },
): Task {
  return {
    id: make.id,
    productId: fields.productId,
    featureId: fields.featureId,
    title: fields.title.trim(),
    status: "todo",
    priority: "med",
    todos: [],
    createdAt: make.now,
    order: nextTaskOrder(tasksOfProduct(tasks, fields.productId)),
  };
}
