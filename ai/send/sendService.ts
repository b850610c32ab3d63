// `services.send`: one prompt measured against a model and delivered once through a
// registered sender, with tokens, cost and latency reported back.
import type { ComposerService } from "../context/composerService";
import type { ComposerStats } from "../context/stats";
import { fit, modelCostUsd, type ContextFit } from "../models/modelTable";
import type { ContextDoc } from "../ports";
import type { AttachedFile } from "../prompts/cards";
import { buildPromptPayload, type PromptPayload } from "../prompts/payload";
import type { Sender } from "../senders/types";
import type { TokenCounter } from "../tokens/tokenCounter";

export interface SendRequest {
  /** The prompt as typed; the payload trims it. */
  body: string;
  docs: readonly ContextDoc[];
  attachedFiles?: readonly AttachedFile[];
  /** A sender id. */
  target: string;
  model?: string;
  permissionMode?: string;
  /** The folder the sender works in. */
  workspacePath: string;
  runId?: string;
}

export interface SendResult {
  output: string;
  error?: string;
  /** The user stopped the run; any error is the program's answer to being stopped. */
  stopped?: boolean;
  inputTokens: number;
  outputTokens: number;
  costUsd: number | null;
  latencyMs: number;
}

// A type alias, not an interface, so it also fits the frame's loosely typed namespace slot.
export type SendService = {
  assemble(body: string, docs: readonly ContextDoc[], attachedFiles?: readonly AttachedFile[]): PromptPayload;
  stats(docs: readonly ContextDoc[]): ComposerStats;
  fit(tokens: number, model: string | null | undefined): ContextFit;
  countText(text: string): number;
  /** A failure thrown by the sender is not caught: it reaches the caller. */
  send(request: SendRequest): Promise<SendResult>;
};

export interface SendServiceDeps {
  /** The app's one counter, shared with the composer and the prompts. */
  counter: TokenCounter;
  composer: Pick<ComposerService, "stats">;
  /** The registered sender with this id. */
  sender(id: string): Sender | undefined;
  now?(): number;
}

// Reported usage is taken only when it is a real count; a provider answering with a
// missing or malformed figure falls back to our own count.
const countOr = (reported: unknown, fallback: () => number) =>
  typeof reported === "number" && Number.isFinite(reported) && reported >= 0 ? reported : fallback();

export function createSendService(deps: SendServiceDeps): SendService {
  const now = deps.now ?? Date.now;
  const count = (text: string) => deps.counter.count(text);
  const assemble: SendService["assemble"] = (body, docs, attachedFiles = []) =>
    buildPromptPayload(body, docs, deps.counter, attachedFiles);

  return {
    assemble,
    stats: (docs) => deps.composer.stats(docs),
    fit,
    countText: count,
    async send(request) {
      const payload = assemble(request.body, request.docs, request.attachedFiles);
      const sender = deps.sender(request.target);
      const started = now();
      if (!sender) {
        return {
          output: "",
          error: `No sender available for ${JSON.stringify(request.target)}.`,
          inputTokens: payload.totalTokens,
          outputTokens: 0,
          costUsd: null,
          latencyMs: 0,
        };
      }
      const answer = await sender.send({
        payload: payload.text,
        workspacePath: request.workspacePath,
        model: request.model,
        permissionMode: request.permissionMode,
        runId: request.runId,
      });
      const latencyMs = Math.max(0, Math.round(now() - started));
      const output = typeof answer.output === "string" ? answer.output : "";
      const inputTokens = countOr(answer.usage?.inputTokens, () => payload.totalTokens);
      const outputTokens = countOr(answer.usage?.outputTokens, () => count(output));
      return {
        output,
        ...(answer.error !== undefined ? { error: answer.error } : {}),
        ...(answer.stopped ? { stopped: true } : {}),
        inputTokens,
        outputTokens,
        costUsd: modelCostUsd(request.model, inputTokens, outputTokens),
        latencyMs,
      };
    },
  };
}
