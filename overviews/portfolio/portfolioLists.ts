// The cross-project lists of the Home page's tabs, built from the visible rollups.
import type { Feature, Task } from "../../planning";
import type { Idea } from "../ideas/ideas";
import type { ProjectRollup } from "./rollups";
import { rankOf, stageRank } from "./tables";

export interface Tagged<T> {
  item: T;
  project: { path: string; name: string };
}

function tag<T>(rollup: ProjectRollup, items: readonly T[]): Tagged<T>[] {
  return items.map((item) => ({ item, project: { path: rollup.path, name: rollup.name } }));
}

export interface PortfolioLists {
  tasks: Tagged<Task>[];
  features: Tagged<Feature>[];
  ideas: Tagged<Idea>[];
  /** Projects with at least one release, in list order. */
  releaseGroups: ProjectRollup[];
}

// Every sort is stable, so equal keys keep project order, then each project's own order.
export function portfolioLists(rollups: readonly ProjectRollup[]): PortfolioLists {
  const tasks = rollups
    .flatMap((r) => tag(r, r.openTasks))
    .sort((a, b) => rankOf(a.item.priority) - rankOf(b.item.priority) || (a.item.order ?? 0) - (b.item.order ?? 0));
  const features = rollups
    .flatMap((r) => tag(r, r.features.filter((f) => f.stage !== "shipped")))
    .sort((a, b) => rankOf(a.item.priority) - rankOf(b.item.priority) || stageRank(a.item.stage) - stageRank(b.item.stage));
  const ideas = rollups.flatMap((r) => tag(r, r.ideaItems)).sort((a, b) => (b.item.createdAt ?? 0) - (a.item.createdAt ?? 0));
  return { tasks, features, ideas, releaseGroups: rollups.filter((r) => r.releases.length > 0) };
}

export interface PortfolioTotals {
  openTasks: number;
  highOpen: number;
  inProgressFeatures: number;
  shippedFeatures: number;
  releases: number;
  published: number;
  openBugs: number;
  docs: number;
  inbox: number;
  ideas: number;
}

export function portfolioTotals(rollups: readonly ProjectRollup[]): PortfolioTotals {
  const sum = (pick: (r: ProjectRollup) => number) => rollups.reduce((n, r) => n + pick(r), 0);
  return {
    openTasks: sum((r) => r.openTasks.length),
    highOpen: sum((r) => r.highOpen),
    inProgressFeatures: sum((r) => r.inProgressFeatures),
    shippedFeatures: sum((r) => r.shippedFeatures),
    releases: sum((r) => r.releases.length),
    published: sum((r) => r.publishedCount),
    openBugs: sum((r) => r.openBugs),
    docs: sum((r) => r.docsTotal),
    inbox: sum((r) => r.inboxActive),
    ideas: sum((r) => r.ideas),
  };
}
