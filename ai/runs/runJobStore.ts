// Background jobs of this window as the jobs popover lists them: running ones, then at most
// the 20 most recently started finished ones. Not reset by a workspace load.
import { create } from "zustand";

export type RunJobStatus = "running" | "done" | "error" | "stopped";

export type RunJob = {
  id: string;
  title: string;
  /** The sender Stop asks to cancel. */
  target: string;
  status: RunJobStatus;
  startedAt: number;
  finishedAt?: number;
  totalSteps: number;
  currentStep: number;
  currentLabel?: string;
  runId?: string;
  resultRelpath?: string;
  error?: string;
};

export const FINISHED_JOBS_KEPT = 20;

export const isRunningJob = (job: Pick<RunJob, "status">) => job.status === "running";

/** "Card 2 of 3"; empty for a job of one step. */
export function jobStepLabel(job: Pick<RunJob, "currentStep" | "totalSteps">): string {
  if (job.totalSteps <= 1) return "";
  return `Card ${Math.min(job.currentStep, job.totalSteps)} of ${job.totalSteps}`;
}

export function jobElapsed(job: Pick<RunJob, "startedAt" | "finishedAt">, now: number = Date.now()): number {
  return Math.max(0, (job.finishedAt ?? now) - job.startedAt);
}

/**
 * The first finish sets `finishedAt`; a later one keeps it and overwrites the rest, except that
 * a job the user stopped stays stopped: the run's own end (a signal's exit code) comes after,
 * and its error is kept beside the status.
 */
export function finishJobs(jobs: readonly RunJob[], id: string, patch: Partial<RunJob>, now: number): RunJob[] {
  const patched = jobs.map((job) => {
    if (job.id !== id) return job;
    const next: RunJob = { ...job, finishedAt: job.finishedAt ?? now, ...patch };
    if (job.status === "stopped") next.status = "stopped";
    return next;
  });
  const running = patched.filter(isRunningJob);
  const finished = patched.filter((job) => !isRunningJob(job)).slice(0, FINISHED_JOBS_KEPT);
  return [...running, ...finished];
}

export interface RunJobState {
  jobs: RunJob[];
  start(job: RunJob): void;
  update(id: string, patch: Partial<RunJob>): void;
  finish(id: string, patch: Partial<RunJob>): void;
  clearFinished(): void;
}

export const createRunJobStore = (now: () => number = Date.now) =>
  create<RunJobState>()((set, get) => ({
    jobs: [],
    start: (job) => set({ jobs: [job, ...get().jobs] }),
    update: (id, patch) => set({ jobs: get().jobs.map((job) => (job.id === id ? { ...job, ...patch } : job)) }),
    finish: (id, patch) => set({ jobs: finishJobs(get().jobs, id, patch, now()) }),
    clearFinished: () => set({ jobs: get().jobs.filter(isRunningJob) }),
  }));

export type RunJobStore = ReturnType<typeof createRunJobStore>;
