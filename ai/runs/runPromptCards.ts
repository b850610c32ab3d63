// The one way views run prompt cards: a background job in `RunJobStore`, the card runner over
// the cards of `PromptCardStore`, every state saved to `prompts.json`, every finished run saved
// as a record with its documents, a task's earlier conversation ahead of its card, a pull of
// new files after assistant-program runs, and a closing toast.
import type { ConnectedFolder, Doc, Product } from "../../documents";
import type { PromptCard } from "../prompts/cards";
import type { CardRunner } from "../prompts/cardRunner";
import type { PromptCardStore } from "../prompts/promptCardStore";
import { messageOf, randomRunId, type Sender } from "../senders/types";
import type { RunJob, RunJobStore } from "./runJobStore";
import type { RunRecordStore } from "./runRecordStore";
import {
  conversationThreadText,
  isCliTarget,
  noteScopeForLinks,
  resolveRunModel,
  type PlanningLinks,
  type RunModelSettings,
  type UnsavedRunRecord,
} from "./runRecords";
import type { SaveRunResult } from "./saveRunResult";

export const NO_PROJECT_FOLDER_MESSAGE =
  "Connect a project folder for this product (Product settings → Connect folder) to run prompts against your codebase.";
export const THREAD_WARNING_TOKENS = 150_000;

export interface RunHookDeps {
  /** The open workspace, or null. */
  workspace(): { path: string } | null;
  /** `useProjectRootPath`'s value: the active product's project folder, or null. */
  projectRoot(): string | null;
  activeProductId(): string | null;
  products(): readonly Product[];
  /** What the planning records link a card's runs to. */
  planningLinks(card: PromptCard): PlanningLinks;
  /** The assistant settings that name each target's model. */
  settings(): RunModelSettings;
  cards: PromptCardStore;
  runs: RunRecordStore;
  jobs: RunJobStore;
  docs: { docs(): readonly Doc[]; setDocs(docs: Doc[]): void; setFolders(folders: string[]): void };
  toast: { show(message: string, icon?: string): void; error(message: string): void };
  prompts: {
    savePrompts(workspacePath: string, cards: readonly PromptCard[]): Promise<void>;
    buildPayload(instruction: string, docs: readonly Doc[]): { totalTokens: number };
  };
  queue: CardRunner;
  saveRunResult: SaveRunResult;
  listDocs(workspacePath: string): Promise<Doc[]>;
  listFolders(workspacePath: string): Promise<string[]>;
  pullNew(workspacePath: string, docRoot: string, folder: ConnectedFolder): Promise<number>;
  now?(): number;
  newId?(): string;
  console?: Pick<Console, "debug" | "warn">;
}

export function jobTitle(first: PromptCard | undefined, count: number): string {
  const title = first?.title || "Prompt";
  return count > 1 ? `${title} +${count - 1} more` : title;
}

const hasResult = (r: { output?: string; error?: string }) => !!r.output || !!r.error;

/** Runs the cards of `ids` as one job; resolves when the job has ended. */
export function createRunPromptCards(deps: RunHookDeps): (ids: readonly string[]) => Promise<void> {
  const now = deps.now ?? Date.now;
  const newId = deps.newId ?? randomRunId;
  const log = deps.console ?? console;
  const card = (id: string) => deps.cards.getState().prompts.find((c) => c.id === id);

  async function pullAfterRun(workspacePath: string): Promise<void> {
    const activeId = deps.activeProductId();
    const product = deps.products().find((p) => p.id === activeId);
    const folders = product?.folders ?? [];
    log.debug(
      "[vantrel auto-pull] post-run pull · activeProductId:",
      activeId,
      "· product found?",
      !!product,
      "· connected folders:",
      folders.map((f) => `${f.role ?? "docs"}:${f.sourcePath}`),
    );
    let total = 0;
    try {
      if (product) {
        for (const folder of folders) {
          if (folder.role !== undefined && folder.role !== "docs") continue;
          try {
            total += await deps.pullNew(workspacePath, product.docRoot, folder);
          } catch {
            // One unreachable folder must not keep the others from being pulled.
          }
        }
        if (total > 0) {
          deps.docs.setDocs(await deps.listDocs(workspacePath));
          deps.docs.setFolders(await deps.listFolders(workspacePath));
        }
      }
      log.debug("[vantrel auto-pull] post-run pulled", total, "file(s)");
      if (total > 0) deps.toast.show(`Pulled ${total} new ${total === 1 ? "file" : "files"} into Vantrel.`, "check");
    } catch (err) {
      log.warn("[vantrel auto-pull] post-run pull failed", err);
    }
  }

  return async function run(ids) {
    const workspace = deps.workspace();
    if (!workspace || ids.length === 0) return;
    const W = workspace.path;
    const P = deps.projectRoot();
    const anyCli = ids.some((id) => {
      const c = card(id);
      return !!c && isCliTarget(c.target);
    });
    if (anyCli && !P) {
      deps.toast.error(NO_PROJECT_FOLDER_MESSAGE);
      return;
    }

    const store = deps.cards.getState();
    store.clearStop();
    store.setRunning(true);
    const first = card(ids[0]);
    const job: RunJob = {
      id: newId(),
      title: jobTitle(first, ids.length),
      target: first?.target ?? "claude-cli",
      status: "running",
      startedAt: now(),
      totalSteps: ids.length,
      currentStep: 0,
    };
    deps.jobs.getState().start(job);
    let lastError: string | undefined;
    let resultRelpath: string | undefined;
    let warned = false;

    const threadContext = (c: PromptCard): string => {
      const { taskId } = deps.planningLinks(c);
      if (!taskId) return "";
      const earlier = deps.runs
        .getState()
        .runs.filter((r) => r.taskId === taskId && hasResult(r))
        .map((r, i) => ({ r, i }))
        .sort((a, b) => a.r.finishedAt - b.r.finishedAt || a.i - b.i)
        .map(({ r }) => r);
      const text = conversationThreadText(earlier);
      if (text && !warned) {
        const tokens = deps.prompts.buildPayload(text, []).totalTokens;
        if (tokens > THREAD_WARNING_TOKENS) {
          warned = true;
          deps.toast.show(
            `This task's conversation context is ~${Math.round(tokens / 1000)}k tokens — it may exceed the model's window.`,
            "history",
          );
        }
      }
      return text;
    };

    const onUpdate = async (c: PromptCard) => {
      deps.cards.getState().upsert(c);
      await deps.prompts.savePrompts(W, deps.cards.getState().prompts);
      if (c.running) return;
      if (c.error) lastError = c.error;
      if (c.startedAt === undefined || c.finishedAt === undefined || !hasResult(c)) return;
      const links = deps.planningLinks(c);
      const model = resolveRunModel(c.target, c.model, deps.settings());
      const record: UnsavedRunRecord = {
        id: newId(),
        promptId: c.id,
        promptTitle: c.title,
        target: c.target,
        startedAt: c.startedAt,
        finishedAt: c.finishedAt,
        promptBody: c.body,
        output: c.output ?? "",
        ...(c.error ? { error: c.error } : {}),
        ...(c.stopped ? { stopped: true } : {}),
        ...(model ? { model } : {}),
        ...links,
      };
      const saved = await deps.saveRunResult({
        workspacePath: W,
        record,
        productId: c.productId,
        noteScope: noteScopeForLinks(links),
        promptBody: c.body,
      });
      if (saved) {
        resultRelpath = saved;
        deps.jobs.getState().update(job.id, { resultRelpath: saved });
      }
    };

    try {
      try {
        await deps.queue.runCards({
          workspacePath: P ?? W,
          ids,
          autoAdvance: true,
          shouldStop: () => deps.cards.getState().stopRequested,
          getPrompt: card,
          resolveDocs: (paths) => {
            const docs = deps.docs.docs();
            return paths.map((p) => docs.find((d) => d.relpath === p)).filter((d): d is Doc => d !== undefined);
          },
          threadContext,
          onCardStart: ({ runId, index }) =>
            deps.jobs.getState().update(job.id, { runId, currentStep: index + 1, currentLabel: card(ids[index])?.title }),
          onUpdate,
        });
      } catch (err) {
        lastError = messageOf(err);
        deps.toast.error(lastError);
        // A save that failed as a card started leaves the card marked running, and the runner
        // would skip it ever after; nothing runs it now, so the mark goes.
        for (const id of ids) {
          const c = card(id);
          if (c?.running) deps.cards.getState().upsert({ ...c, running: false });
        }
      }

      const stopped =
        deps.cards.getState().stopRequested || deps.jobs.getState().jobs.some((j) => j.id === job.id && j.status === "stopped");
      deps.jobs.getState().finish(job.id, {
        status: stopped ? "stopped" : lastError ? "error" : "done",
        ...(lastError ? { error: lastError } : {}),
        ...(resultRelpath ? { resultRelpath } : {}),
      });
      if (anyCli) await pullAfterRun(W);
      if (!stopped) {
        if (lastError) deps.toast.show(`Run finished with an error — ${job.title}`, "history");
        else deps.toast.show(`Response ready — ${job.title}`, "check");
      }
    } finally {
      deps.cards.getState().setRunning(false);
      deps.cards.getState().clearStop();
    }
  };
}

/** The jobs popover's Stop: a stop request between cards, a cancel of the current send, and the job marked stopped at once. */
export function stopJob(
  job: RunJob,
  deps: { cards: PromptCardStore; jobs: RunJobStore; senders: readonly Sender[] },
): void {
  if (job.totalSteps > 1) deps.cards.getState().requestStop();
  if (job.runId) {
    const sender = deps.senders.find((s) => s.id === job.target);
    if (sender?.cancel) void sender.cancel(job.runId).catch(() => undefined);
  }
  deps.jobs.getState().finish(job.id, { status: "stopped" });
}
