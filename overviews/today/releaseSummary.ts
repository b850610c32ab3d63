// Where the active product stands today: its active release with that release's progress,
// its open and overdue tasks, the tasks per due bucket and the next feature to work on.
import { useMemo } from "react";
import type { DueBucket, Feature, Release, ReleaseProgress, Task } from "../../planning";
import {
  activeRelease,
  tasksOfProduct,
  featuresOfProduct,
  groupByDue,
  nextFeature,
  todayDate,
  overdueCount,
  releaseProgress,
  releasesOfProduct,
  useFeaturesStore,
  useReleasesStore,
  useTasksStore,
} from "../../planning";
import { useActiveProductId } from "../notifications/useNotificationFeed";

export interface ReleaseSummary {
  productId: string | null;
  release?: Release;
  summary: ReleaseProgress | null;
  openTasks: number;
  overdue: number;
  byDue: Record<DueBucket, Task[]>;
  nextFeatureId?: string;
  today: string;
}

export interface SummaryLists {
  releases: readonly Release[];
  features: readonly Feature[];
  tasks: readonly Task[];
}

/** The summary of one product over the workspace's lists; bugs count as tasks here. */
export function releaseSummary(productId: string | null, lists: SummaryLists, today: string): ReleaseSummary {
  if (!productId) {
    return { productId: null, summary: null, openTasks: 0, overdue: 0, byDue: { overdue: [], today: [], week: [] }, today };
  }
  const release = activeRelease(releasesOfProduct(lists.releases, productId));
  const tasks = tasksOfProduct(lists.tasks, productId);
  const features = featuresOfProduct(lists.features, productId);
  const next = (release && nextFeature(features, release.id)) ?? nextFeature(features);
  return {
    productId,
    ...(release ? { release } : {}),
    summary: release ? releaseProgress(release, lists.features, lists.tasks) : null,
    openTasks: tasks.filter((t) => t.status !== "done").length,
    overdue: overdueCount(tasks, today),
    byDue: groupByDue(tasks, today),
    ...(next ? { nextFeatureId: next.id } : {}),
    today,
  };
}

export function useReleaseSummary(): ReleaseSummary {
  const productId = useActiveProductId();
  const releases = useReleasesStore((s) => s.items);
  const features = useFeaturesStore((s) => s.items);
  const tasks = useTasksStore((s) => s.items);
  const today = todayDate();
  return useMemo(() => releaseSummary(productId, { releases, features, tasks }, today), [productId, releases, features, tasks, today]);
}
