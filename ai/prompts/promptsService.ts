// `services.prompts`: the workspace's cards in `.vantrel/prompts.json` and the payload rule.
import type { ContextDoc } from "../ports";
import type { TokenCounter } from "../tokens/tokenCounter";
import { normalizeLoadedCard, type AttachedFile, type PromptCard } from "./cards";
import { buildPromptPayload, type PromptPayload } from "./payload";

/** The list file of `prompts.json` (key `prompts`): whole-file, serialised, atomic writes. */
export interface PromptsFilePort {
  load(workspacePath: string): Promise<unknown[]>;
  saveAll(workspacePath: string, items: readonly unknown[]): Promise<void>;
  follow?(workspacePath: string, follower: PromptsFollower): () => void;
}

/** The window's card list kept in step with what other windows save (see the list files). */
export interface PromptsFollower {
  current(): unknown[];
  replace(items: unknown[]): void;
  tell?(message: string): void;
}

export interface PromptsServiceDeps {
  promptsFile: PromptsFilePort;
  counter: TokenCounter;
}

export interface PromptsService {
  /** Every card of the workspace, normalised; a missing or unreadable file gives none. */
  loadPrompts(workspacePath: string): Promise<PromptCard[]>;
  /** Writes every card, in list order, as the whole file. */
  savePrompts(workspacePath: string, cards: readonly PromptCard[]): Promise<void>;
  buildPayload(instruction: string, docs: readonly ContextDoc[], attachedFiles?: readonly AttachedFile[]): PromptPayload;
  /** Takes in the cards other windows save, normalised as a load does; returns the untie. */
  follow?(workspacePath: string, follower: PromptsFollower): () => void;
}

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

export function createPromptsService(deps: PromptsServiceDeps): PromptsService {
  return {
    async loadPrompts(workspacePath) {
      const items = await deps.promptsFile.load(workspacePath);
      // An entry that is not an object cannot be shown or run as a card.
      return items.filter(isRecord).map((item) => normalizeLoadedCard(item as PromptCard));
    },
    savePrompts: (workspacePath, cards) => deps.promptsFile.saveAll(workspacePath, cards),
    buildPayload: (instruction, docs, attachedFiles = []) => buildPromptPayload(instruction, docs, deps.counter, attachedFiles),
    ...(deps.promptsFile.follow
      ? {
          follow: (workspacePath: string, follower: PromptsFollower) =>
            deps.promptsFile.follow!(workspacePath, {
              ...follower,
              replace: (items) => follower.replace(items.filter(isRecord).map((item) => normalizeLoadedCard(item as PromptCard))),
            }),
        }
      : {}),
  };
}
