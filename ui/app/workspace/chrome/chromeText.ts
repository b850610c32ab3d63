// The words and numbers the chrome shows, kept apart from the components so each rule can be
// checked on plain values.
import { parseFrontmatter } from "../../../../documents";
import { docsFolder, type Product, type Release } from "../../../../planning";
import type { ReleaseSummary } from "../../../../overviews";
import { isRunningJob, jobStepLabel, type RunJob } from "../../../../ai";

/** A count badge: the number up to 9, "9+" above. */
export function badgeText(n: number): string {
  return n > 9 ? "9+" : String(n);
}

/** Elapsed time as whole minutes (uncapped), a colon and two-digit seconds. */
export function jobClock(ms: number): string {
  const seconds = Math.floor(Math.max(0, ms) / 1000);
  return `${Math.floor(seconds / 60)}:${String(seconds % 60).padStart(2, "0")}`;
}

/** "12s ago", "4m ago", "3h ago" since the job finished; empty without a finish time. */
export function finishedAgo(job: Pick<RunJob, "finishedAt">, now: number): string {
  if (job.finishedAt === undefined) return "";
  const seconds = Math.floor(Math.max(0, now - job.finishedAt) / 1000);
  if (seconds < 60) return `${seconds}s ago`;
  if (seconds < 3600) return `${Math.floor(seconds / 60)}m ago`;
  return `${Math.floor(seconds / 3600)}h ago`;
}

/** The second line of a running job: its target, then the card it is on when there are several. */
export function runningJobLine(job: Pick<RunJob, "target" | "currentStep" | "totalSteps" | "currentLabel">): string {
  const step = jobStepLabel(job);
  let line = `Sending to ${job.target}`;
  if (step) line += ` · ${step}`;
  if (step && job.currentLabel) line += ` · ${job.currentLabel}`;
  return line;
}

export function finishedJobLine(job: Pick<RunJob, "status" | "error">): string {
  if (job.status === "done") return "Response ready";
  if (job.status === "stopped") return "Stopped";
  return job.error || "Failed";
}

/** Only a finished job with a response document, and not a failed one, opens a result. */
export function canOpenJob(job: Pick<RunJob, "status" | "resultRelpath">): boolean {
  return job.status !== "running" && job.status !== "error" && Boolean(job.resultRelpath);
}

/** Running jobs first, then finished ones, each in the store's order. */
export function jobsInListOrder<T extends Pick<RunJob, "status">>(jobs: readonly T[]): T[] {
  return [...jobs.filter(isRunningJob), ...jobs.filter((job) => !isRunningJob(job))];
}

export function runningJobCount(jobs: readonly Pick<RunJob, "status">[]): number {
  return jobs.filter(isRunningJob).length;
}

/** Pieces of a document's text after its frontmatter, split at runs of white space. */
export function wordCount(text: string): number {
  const body = parseFrontmatter(text).body.trim();
  return body === "" ? 0 : body.split(/\s+/).length;
}

export function changesText(n: number): string {
  return n === 0 ? "Nothing to commit" : `${n.toLocaleString("en-US")} uncommitted change${n === 1 ? "" : "s"}`;
}

export function releaseLabel(release: Pick<Release, "version" | "name">): string {
  return release.name ? `v${release.version} · ${release.name}` : `v${release.version}`;
}

/** Sync all has something to do once any product mirrors a documentation folder. */
export function canSyncAll(products: readonly Product[]): boolean {
  return products.some((product) => docsFolder(product) !== undefined);
}

export interface Milestone {
  label: string;
  percent: number;
}

/** What the top strip and the status line show of the active product's summary. */
export interface ChromeSummary {
  milestone: Milestone | null;
  releaseId: string | null;
  nextFeatureId: string | null;
  openTasks: number;
  overdue: number;
  milestoneCode: string | null;
  milestonePercent: number;
}

export function chromeSummary(summary: Pick<ReleaseSummary, "release" | "summary" | "openTasks" | "overdue" | "nextFeatureId">): ChromeSummary {
  const { release } = summary;
  const percent = summary.summary?.percent ?? 0;
  return {
    milestone: release && summary.summary ? { label: releaseLabel(release), percent } : null,
    releaseId: release?.id ?? null,
    nextFeatureId: summary.nextFeatureId ?? null,
    openTasks: summary.openTasks,
    overdue: summary.overdue,
    milestoneCode: release ? `v${release.version}` : null,
    milestonePercent: release ? percent : 0,
  };
}
