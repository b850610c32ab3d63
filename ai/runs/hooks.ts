// The hooks views run and save prompt runs through. The app root makes them once over its
// stores and services; the deps are asked for at the first use, when the services exist.
import type { Sender } from "../senders/types";
import type { PromptCardStore } from "../prompts/promptCardStore";
import { createRunPromptCards, stopJob, type RunHookDeps } from "./runPromptCards";
import type { RunJob, RunJobStore } from "./runJobStore";
import { createSaveRunResult, type SaveRunResult, type SaveRunResultDeps } from "./saveRunResult";

function lazy<T>(make: () => T): () => T {
  let value: T | undefined;
  return () => (value ??= make());
}

/** `useRunPromptCards`: one run operation for every view; callers check the store's `running` flag first. */
export function createUseRunPromptCards(getDeps: () => RunHookDeps): () => (ids: readonly string[]) => Promise<void> {
  const run = lazy(() => createRunPromptCards(getDeps()));
  const operation = (ids: readonly string[]) => run()(ids);
  return () => operation;
}

/** `useSaveRunResult`, shared by the run hook and the Send view so both claim paths in one place. */
export function createUseSaveRunResult(getDeps: () => SaveRunResultDeps): { save: SaveRunResult; useSaveRunResult: () => SaveRunResult } {
  const make = lazy(() => createSaveRunResult(getDeps()));
  const save: SaveRunResult = (args) => make()(args);
  return { save, useSaveRunResult: () => save };
}

/** The jobs popover's Stop over this window's stores and senders. */
export function createStopJob(getDeps: () => { cards: PromptCardStore; jobs: RunJobStore; senders: readonly Sender[] }) {
  return (job: RunJob) => stopJob(job, getDeps());
}
