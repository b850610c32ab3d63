// The Send view's one-shot send: a prompt card and a background job for it, the delivery,
// and, when anything came back, a run record with its response document.
import type { ContextDoc } from "../ports";
import { nextPromptOrder, type PromptCard } from "../prompts/cards";
import type { PromptCardStore } from "../prompts/promptCardStore";
import { messageOf, randomRunId } from "../senders/types";
import type { RunJobStore } from "../runs/runJobStore";
import { resolveRunModel, type RunModelSettings, type UnsavedRunRecord } from "../runs/runRecords";
import type { SaveRunResult } from "../runs/saveRunResult";
import type { SendResult, SendService } from "./sendService";
import { cutText } from "../../ui/shell/cutText";

/** What the view hands over: its prompt, the selected documents and its overrides. */
export interface SendInput {
  prompt: string;
  docs: readonly (ContextDoc & { relpath: string })[];
  target: string;
  /** The model override; blank is none. */
  modelOverride: string;
  /** The permission-mode override; empty is none. */
  modeOverride: string;
}

export interface SendFlowDeps {
  workspace(): { path: string } | null;
  activeProductId(): string | null;
  /** The active product's project folder, or null. */
  projectRoot(): string | null;
  /** Read at every send, so a changed setting applies to the next one. */
  settings(): RunModelSettings;
  cards: PromptCardStore;
  jobs: RunJobStore;
  prompts: { savePrompts(workspacePath: string, cards: readonly PromptCard[]): Promise<void> };
  send: Pick<SendService, "send">;
  saveRunResult: SaveRunResult;
  toast: { show(message: string, icon?: string): void; error(message: string): void };
  now?(): number;
  newId?(): string;
}

export type SendFlow = (input: SendInput) => Promise<SendResult | null>;

const TITLE_LENGTH = 60;

/** The first line of the trimmed prompt, at most 60 characters; "Send" when empty. */
export function sendTitle(prompt: string): string {
  const first = prompt.trim().split("\n")[0].replace(/\r$/, "").trimEnd();
  return cutText(first, TITLE_LENGTH) || "Send";
}

/**
 * Runs one send and resolves with the sender's result, or null when it was refused or the
 * delivery threw. Every failure is reported through the toast and the job; it never rejects.
 */
export function createSendFlow(deps: SendFlowDeps): SendFlow {
  const now = deps.now ?? Date.now;
  const newId = deps.newId ?? randomRunId;

  return async function send(input) {
    const workspace = deps.workspace();
    const body = input.prompt.trim();
    if (!workspace || !body) return null;
    const W = workspace.path;
    const t0 = now();
    const jobId = newId();
    const runId = newId();
    const title = sendTitle(input.prompt);
    const productId = deps.activeProductId() ?? undefined;
    const modelOverride = input.modelOverride.trim();
    const model = resolveRunModel(input.target, modelOverride, deps.settings());
    const permissionMode = input.modeOverride || undefined;

    deps.jobs.getState().start({
      id: jobId,
      runId,
      title,
      target: input.target,
      status: "running",
      startedAt: t0,
      totalSteps: 1,
      currentStep: 1,
    });

    const card: PromptCard = {
      id: newId(),
      ...(productId ? { productId } : {}),
      title,
      kind: "custom",
      body,
      variables: {},
      contextPaths: input.docs.map((d) => d.relpath),
      target: input.target,
      ...(modelOverride ? { model: modelOverride } : {}),
      ...(permissionMode ? { permissionMode } : {}),
      stage: "in-progress",
      running: true,
      order: nextPromptOrder(deps.cards.getState().prompts),
      createdAt: t0,
      startedAt: t0,
    };
    deps.cards.getState().upsert(card);
    // Not awaited: the answer's save below rewrites the whole file and reports its failure.
    deps.prompts.savePrompts(W, deps.cards.getState().prompts).catch(() => {});

    // Patches the card as it stands now, in case the board touched it meanwhile.
    const patchCard = (patch: Partial<PromptCard>) => {
      const current = deps.cards.getState().prompts.find((c) => c.id === card.id) ?? card;
      const next: PromptCard = { ...current, ...patch };
      if (patch.error === undefined) delete next.error;
      deps.cards.getState().upsert(next);
    };
    const saveCards = () => deps.prompts.savePrompts(W, deps.cards.getState().prompts);

    let result: SendResult | null = null;
    let error: string | undefined;
    // Stop in the jobs popover marks the job at once; the run's own end comes after.
    let stopped = false;
    const stoppedByUser = () => deps.jobs.getState().jobs.some((j) => j.id === jobId && j.status === "stopped");
    let resultRelpath: string | undefined;
    try {
      result = await deps.send.send({
        body: input.prompt,
        docs: input.docs,
        target: input.target,
        model,
        permissionMode,
        workspacePath: deps.projectRoot() || W,
        runId,
      });
      const finishedAt = t0 + result.latencyMs;
      error = result.error || undefined;
      stopped = result.stopped === true || stoppedByUser();
      if (stopped) result = { ...result, stopped: true };
      patchCard({
        running: false,
        finishedAt,
        output: result.output,
        error,
        stage: error || stopped ? "in-progress" : "done",
        ...(stopped ? { stopped: true } : {}),
      });
      await saveCards();
      if (result.output !== "" || error) {
        const record: UnsavedRunRecord = {
          id: newId(),
          promptId: card.id,
          promptTitle: title,
          target: input.target,
          startedAt: t0,
          finishedAt,
          promptBody: body,
          output: result.output,
          ...(error ? { error } : {}),
          ...(stopped ? { stopped: true } : {}),
          ...(model ? { model } : {}),
          usage: { inputTokens: result.inputTokens, outputTokens: result.outputTokens },
          latencyMs: result.latencyMs,
        };
        resultRelpath = await deps.saveRunResult({
          workspacePath: W,
          record,
          productId,
          noteScope: { scopeType: "product", scopeRef: "" },
          promptBody: body,
        });
      }
    } catch (err) {
      error = messageOf(err);
      deps.toast.error(error);
      patchCard({ running: false, finishedAt: now(), error, stage: "in-progress" });
      try {
        await saveCards();
      } catch {
        // The toast above already names what went wrong; the card stays marked in memory.
      }
    } finally {
      stopped ||= stoppedByUser();
      deps.jobs.getState().finish(jobId, {
        status: stopped ? "stopped" : error ? "error" : "done",
        ...(error ? { error } : {}),
        ...(resultRelpath ? { resultRelpath } : {}),
      });
      if (stopped) deps.toast.show(`Stopped — ${title}`, "square");
      else deps.toast.show(error ? `Send finished with an error — ${title}` : `Response ready — ${title}`, error ? "history" : "check");
    }
    return result;
  };
}
