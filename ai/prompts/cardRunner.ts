// `services.queue.runCards`: runs cards one after another through their senders. Every state
// change of a card is handed to `onUpdate` and awaited, so the caller saves before the runner
// goes on; a failure there (or in `getPrompt`) ends the run and reaches the caller.
import type { ContextDoc } from "../ports";
import { messageOf, randomRunId, type Sender } from "../senders/types";
import type { PromptCard } from "./cards";

export interface CardRunnerDeps {
  /** The registered sender of a target id. */
  sender(id: string): Sender | undefined;
  /** The payload text of a card's body (thread text included) over its documents and files. */
  payload(body: string, docs: readonly ContextDoc[], card: PromptCard): string;
  isEnabled(id: string): boolean;
  now?(): number;
  newRunId?(): string;
}

export interface CardStart {
  promptId: string;
  runId: string;
  index: number;
}

export interface RunCardsOptions {
  workspacePath: string;
  ids: readonly string[];
  getPrompt(id: string): PromptCard | undefined;
  resolveDocs(contextPaths: readonly string[]): readonly ContextDoc[];
  onUpdate(card: PromptCard): Promise<void> | void;
  shouldStop(): boolean;
  autoAdvance: boolean;
  threadContext?(card: PromptCard): string | undefined;
  onCardStart?(start: CardStart): void;
}

export interface CardRunner {
  runCards(options: RunCardsOptions): Promise<void>;
}

export const noSenderMessage = (target: string) => `No sender available for "${target}".`;
export const integrationOffMessage = (target: string) =>
  `The "${target}" integration is turned off — enable it in Settings → Integrations.`;

function withoutError(card: PromptCard): PromptCard {
  const copy = { ...card };
  delete copy.error;
  delete copy.stopped;
  return copy;
}

export function createCardRunner(deps: CardRunnerDeps): CardRunner {
  const now = deps.now ?? Date.now;
  const newRunId = deps.newRunId ?? randomRunId;

  async function runOne(options: RunCardsOptions, started: PromptCard, index: number): Promise<PromptCard> {
    try {
      const sender = deps.sender(started.target);
      if (!sender) throw new Error(noSenderMessage(started.target));
      if (!deps.isEnabled(started.target)) throw new Error(integrationOffMessage(started.target));
      const thread = options.threadContext?.(started) ?? "";
      const body = thread ? `${thread}\n\n${started.body}` : started.body;
      const payload = deps.payload(body, options.resolveDocs(started.contextPaths ?? []), started);
      const runId = newRunId();
      options.onCardStart?.({ promptId: started.id, runId, index });
      const result = await sender.send({
        payload,
        workspacePath: options.workspacePath,
        model: started.model,
        permissionMode: started.permissionMode,
        runId,
      });
      const finished: PromptCard = { ...withoutError(started), running: false, finishedAt: now(), output: result.output };
      if (result.stopped) finished.stopped = true;
      if (result.error) finished.error = result.error;
      else if (options.autoAdvance && !result.stopped) finished.stage = "done";
      return finished;
    } catch (err) {
      return { ...started, running: false, finishedAt: now(), error: messageOf(err) };
    }
  }

  return {
    async runCards(options) {
      for (let index = 0; index < options.ids.length; index++) {
        if (options.shouldStop()) return;
        const card = options.getPrompt(options.ids[index]);
        if (!card || card.running) continue;
        const started: PromptCard = {
          ...withoutError(card),
          running: true,
          startedAt: now(),
          ...(options.autoAdvance ? { stage: "in-progress" } : {}),
        };
        await options.onUpdate(started);
        await options.onUpdate(await runOne(options, started, index));
      }
    },
  };
}

export interface QueueServiceDeps {
  sender(id: string): Sender | undefined;
  prompts: { buildPayload(instruction: string, docs: readonly ContextDoc[], attachedFiles?: PromptCard["attachedFiles"]): { text: string } };
  isEnabled(id: string): boolean;
}

/** The runner over the registered senders, with the payload of `services.prompts`. */
export function createQueueService(deps: QueueServiceDeps): CardRunner {
  return createCardRunner({
    sender: deps.sender,
    isEnabled: deps.isEnabled,
    payload: (body, docs, card) => deps.prompts.buildPayload(body, docs, card.attachedFiles ?? []).text,
  });
}
