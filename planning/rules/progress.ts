// Release progress and the release tree drawn by the release page.
import type { Feature, FeatureStage, Priority, Release, Task, TaskStatus } from "../model/records";
import type { TreeState } from "../model/vocabularies";
import { checklistCounts } from "./releases";
import { featuresOfRelease, stepProgress, tasksOfFeature } from "./tasks";
import { byOrder } from "./order";

export interface ReleaseProgress {
  featureCount: number;
  featuresShipped: number;
  taskCount: number;
  tasksDone: number;
  checklist: { done: number; total: number };
  /** Integer 0-100. */
  percent: number;
}

export interface ReleaseTreeNode {
  id: string;
  type: "release" | "feature" | "task";
  title: string;
  state: TreeState;
  progress: { done: number; total: number };
  /** Features and tasks only. */
  priority?: Priority;
  children: ReleaseTreeNode[];
}

/** Tasks of the given features, plus featureless tasks of the release; bugs carry neither. */
export function tasksOfRelease(tasks: readonly Task[], featureIds: ReadonlySet<string>, releaseId: string): Task[] {
  return tasks.filter((task) =>
    task.featureId ? featureIds.has(task.featureId) : task.releaseId === releaseId,
  );
}

export function looseTasks(tasks: readonly Task[], releaseId: string): Task[] {
  return byOrder(tasks.filter((task) => !task.featureId && task.releaseId === releaseId));
}

// The mean of the ratios as a whole percent, a half rounding up. Counted in
// integers so that a mean of exactly x.5 is not pushed below by float error.
function meanPercent(ratios: ReadonlyArray<{ done: number; total: number }>): number {
  if (ratios.length === 0) return 0;
  const denominator = ratios.reduce((product, ratio) => product * BigInt(ratio.total), 1n);
  const numerator = ratios.reduce(
    (sum, ratio) => sum + (BigInt(ratio.done) * denominator) / BigInt(ratio.total),
    0n,
  );
  const n = BigInt(ratios.length);
  return Number((200n * numerator + n * denominator) / (2n * n * denominator));
}

/** Checklist, shipped features and done tasks of a release, averaged; bugs do not count. */
export function releaseProgress(release: Release, features: readonly Feature[], tasks: readonly Task[]): ReleaseProgress {
  const ofRelease = featuresOfRelease(features, release.id);
  const featuresShipped = ofRelease.filter((feature) => feature.stage === "shipped").length;
  const releaseTasks = tasksOfRelease(tasks, new Set(ofRelease.map((feature) => feature.id)), release.id);
  const tasksDone = releaseTasks.filter((task) => task.status === "done").length;
  const checklist = checklistCounts(release);
  const ratios = [
    { done: checklist.done, total: checklist.total },
    { done: featuresShipped, total: ofRelease.length },
    { done: tasksDone, total: releaseTasks.length },
  ].filter((ratio) => ratio.total > 0);
  return {
    featureCount: ofRelease.length,
    featuresShipped,
    taskCount: releaseTasks.length,
    tasksDone,
    checklist,
    percent: meanPercent(ratios),
  };
}

export function featureState(stage: FeatureStage): TreeState {
  if (stage === "shipped") return "done";
  return stage === "in-progress" ? "in-progress" : "todo";
}

export function taskState(status: TaskStatus): TreeState {
  return status === "review" ? "in-progress" : status;
}

function taskNode(task: Task): ReleaseTreeNode {
  return {
    id: task.id,
    type: "task",
    title: task.title,
    state: taskState(task.status),
    progress: stepProgress(task),
    priority: task.priority,
    children: [],
  };
}

/** Release → its features → their tasks, then the release's featureless tasks. */
export function releaseTree(release: Release, features: readonly Feature[], tasks: readonly Task[]): ReleaseTreeNode {
  const featureNodes = featuresOfRelease(features, release.id).map((feature): ReleaseTreeNode => {
    const own = tasksOfFeature(tasks, feature.id);
    return {
      id: feature.id,
      type: "feature",
      title: feature.title,
      state: featureState(feature.stage),
      progress: { done: own.filter((task) => task.status === "done").length, total: own.length },
      priority: feature.priority,
      children: own.map(taskNode),
    };
  });
  const progress = releaseProgress(release, features, tasks);
  const name = typeof release.name === "string" ? release.name.trim() : "";
  return {
    id: release.id,
    type: "release",
    title: name || release.version,
    state: progress.percent >= 100 ? "done" : progress.percent > 0 ? "in-progress" : "todo",
    progress: { done: progress.featuresShipped, total: progress.featureCount },
    children: [...featureNodes, ...looseTasks(tasks, release.id).map(taskNode)],
  };
}

/**
 * Hides done tasks (unless `showDone`) and everything not of high priority
 * (with `highPriorityOnly`); a hidden node stays while a child of it is shown.
 */
export function filterTree(
  tree: ReleaseTreeNode,
  options: { showDone: boolean; highPriorityOnly: boolean },
): ReleaseTreeNode {
  const passes = (node: ReleaseTreeNode) =>
    !(options.highPriorityOnly && node.priority !== "high") &&
    !(!options.showDone && node.type === "task" && node.state === "done");
  const visit = (node: ReleaseTreeNode): ReleaseTreeNode | null => {
    const children = node.children.map(visit).filter((child): child is ReleaseTreeNode => child !== null);
    if (node.type !== "release" && !passes(node) && children.length === 0) return null;
    return { ...node, children };
  };
  return visit(tree) ?? tree;
}
