// What the roadmap lists and counts, the timeline's slots, and the records the new-release
// dialog creates.
import type { Bugfix, Feature, Release, ReleaseStatus, Task } from "../../model/records";
import { bugfixStatusFor, nextReleaseOrder, sortReleases } from "../../rules/releases";
import { tasksOfFeature } from "../../rules/tasks";

export type RoadmapMode = "cards" | "timeline" | "table";

export interface ListOptions {
  showArchived: boolean;
  showShipped: boolean;
}

export function listedReleases(productReleases: readonly Release[], options: ListOptions): Release[] {
  return sortReleases(
    productReleases.filter(
      (release) => (options.showArchived || !release.archived) && (options.showShipped || release.status !== "published"),
    ),
  );
}

export function headCounts(productReleases: readonly Release[]) {
  const live = productReleases.filter((release) => !release.archived);
  const count = (...statuses: ReleaseStatus[]) => live.filter((release) => statuses.includes(release.status)).length;
  return { inProgress: count("in-progress"), shipped: count("published"), planned: count("planned", "created") };
}

export const NO_RELEASES = "No releases yet. Plan your first version with “New release”.";
export const ALL_SHIPPED = "All releases are shipped. Use “Shipped” to show them.";
export const ONLY_ARCHIVED = "Only archived releases. Use “Show archived” to see them.";

/** The empty-state text when nothing is listed, else null. */
export function emptyMessage(productReleases: readonly Release[], listed: readonly Release[], options: ListOptions): string | null {
  if (productReleases.length === 0) return NO_RELEASES;
  if (listed.length > 0) return null;
  const hiddenByShipped = productReleases.some(
    (release) => release.status === "published" && (options.showArchived || !release.archived),
  );
  return !options.showShipped && hiddenByShipped ? ALL_SHIPPED : ONLY_ARCHIVED;
}

/** At most six slots of at least 140 px each; one below that. */
export function timelineSlots(innerWidth: number): number {
  return Math.max(1, Math.min(6, Math.floor(innerWidth / 140)));
}

/** Published releases give way first when the listed ones do not fit. */
export function placedReleases(listed: readonly Release[], slots: number): Release[] {
  if (listed.length <= slots) return [...listed];
  return listed.filter((release) => release.status !== "published").slice(0, slots);
}

/** A feature row of a release card: its tasks done, their count and the percent. */
export function featureRowProgress(feature: Feature, tasks: readonly Task[]) {
  const own = tasksOfFeature(tasks, feature.id);
  const done = own.filter((task) => task.status === "done").length;
  const percent = own.length === 0 ? (feature.stage === "shipped" ? 100 : 0) : Math.round((100 * done) / own.length);
  return { done, count: own.length, percent };
}

export interface NewReleaseInput {
  version: string;
  name: string;
  status: ReleaseStatus;
  date?: string;
  notes: string;
}

/** The release and its bugfix, keys in file order, absent values left out. */
export function newReleaseRecords(
  input: NewReleaseInput,
  context: { productId: string; productReleases: readonly Release[]; today: string; now: number; newId(): string },
): { release: Release; bugfix: Bugfix } {
  const name = input.name.trim();
  const description = input.notes.trim();
  const release: Release = {
    id: context.newId(),
    productId: context.productId,
    version: input.version,
    ...(name ? { name } : {}),
    status: input.status,
    ...(input.date ? { date: input.date } : {}),
    ...(input.status === "published" ? { publishedAt: context.today } : {}),
    ...(description ? { description } : {}),
    items: [],
    createdAt: context.now,
    order: nextReleaseOrder(context.productReleases),
  };
  const bugfix: Bugfix = {
    id: context.newId(),
    productId: context.productId,
    releaseId: release.id,
    status: bugfixStatusFor(release),
    createdAt: context.now,
  };
  return { release, bugfix };
}
