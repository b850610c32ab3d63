// The Overview dashboard's figures, derived from the open workspace's lists on every render.
import type { Doc, DocType } from "../../documents";
import { docTypeOrder } from "../../documents";
import type { Feature, Product, Release, ReleaseProgress, Task } from "../../planning";
import {
  activeRelease,
  featuresOfProduct,
  featuresOfRelease,
  isBug,
  productDocFilter,
  releaseProgress,
  releasesOfProduct,
  sortReleases,
  taskRelease,
  tasksOfFeature,
  tasksOfProduct,
} from "../../planning";
import { activeIdeas, ideasOfProduct, type Idea } from "../ideas/ideas";
import { sortOpenTasks } from "../portfolio/rollups";
import { rankOf, stageRank } from "../portfolio/tables";

export interface DashboardInputs {
  productId: string | null | undefined;
  docs: readonly Doc[];
  ideas: readonly Idea[];
  tasks: readonly Task[];
  releases: readonly Release[];
  features: readonly Feature[];
  products: readonly Product[];
}

export interface DocGroup {
  type: DocType;
  docs: Doc[];
}

/** One group per type that has documents, in type order; each by file name. */
export function docsByType(docs: readonly Doc[]): DocGroup[] {
  return docTypeOrder
    .map((type) => ({ type, docs: docs.filter((d) => d.type === type).sort((a, b) => a.name.localeCompare(b.name)) }))
    .filter((g) => g.docs.length > 0);
}

export interface DashboardFigures {
  selected: boolean;
  product?: Product;
  productDocs: Doc[];
  productReleases: Release[];
  activeRelease?: Release;
  activeProgress?: ReleaseProgress;
  shippedReleases: number;
  roadmap: Release[];
  productFeatures: Feature[];
  featuresInProgress: number;
  featuresShipped: number;
  featureList: Feature[];
  openTasks: Task[];
  highOpen: number;
  openIdeas: Idea[];
  ideaKindIdeas: number;
  drafts: number;
  docGroups: DocGroup[];
  largestGroup: number;
}

export function dashboardFigures(input: DashboardInputs): DashboardFigures {
  const productId = input.productId ?? "";
  const selected = productId !== "";
  const product = selected ? input.products.find((p) => p.id === productId) : undefined;
  const productDocs = product ? input.docs.filter((d) => productDocFilter(product, input.products)(d.relpath)) : [...input.docs];
  const productReleases = selected ? releasesOfProduct(input.releases, productId) : [];
  const active = activeRelease(productReleases);
  const productFeatures = selected ? featuresOfProduct(input.features, productId) : [];
  // Priority first, then stage position; both sorts are stable, so ties keep list order.
  const featureList = (active ? featuresOfRelease(input.features, active.id) : productFeatures)
    .filter((f) => f.stage !== "shipped")
    .sort((a, b) => rankOf(a.priority) - rankOf(b.priority) || stageRank(a.stage) - stageRank(b.stage));
  const openTasks = selected ? sortOpenTasks(tasksOfProduct(input.tasks, productId).filter((t) => !isBug(t) && t.status !== "done")) : [];
  const openIdeas = selected ? activeIdeas(ideasOfProduct(input.ideas, productId)) : [];
  const docGroups = docsByType(productDocs);
  return {
    selected,
    ...(product ? { product } : {}),
    productDocs,
    productReleases,
    ...(active ? { activeRelease: active, activeProgress: releaseProgress(active, input.features, input.tasks) } : {}),
    shippedReleases: productReleases.filter((r) => r.status === "published").length,
    roadmap: sortReleases(productReleases),
    productFeatures,
    featuresInProgress: productFeatures.filter((f) => f.stage === "in-progress").length,
    featuresShipped: productFeatures.filter((f) => f.stage === "shipped").length,
    featureList,
    openTasks,
    highOpen: openTasks.filter((t) => t.priority === "high").length,
    openIdeas,
    ideaKindIdeas: openIdeas.filter((i) => i.kind === "idea").length,
    drafts: productDocs.filter((d) => d.status === "draft").length,
    docGroups,
    largestGroup: Math.max(0, ...docGroups.map((g) => g.docs.length)),
  };
}

/** "v1.2.0", or "—" when the task belongs to no known release. */
export function taskReleaseCode(task: Task, featuresById: ReadonlyMap<string, Feature>, releases: readonly Release[]): string {
  const id = taskRelease(task, featuresById);
  const release = id ? releases.find((r) => r.id === id) : undefined;
  return release ? `v${release.version}` : "—";
}

/** Done and total tasks of a feature. */
export function featureTaskCounts(feature: Feature, tasks: readonly Task[]): { done: number; total: number } {
  const own = tasksOfFeature(tasks, feature.id);
  return { done: own.filter((t) => t.status === "done").length, total: own.length };
}
