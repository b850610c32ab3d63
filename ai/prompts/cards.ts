// The prompt card record and the pure rules over card lists that the board, the editor and
// the runner share. Cards are read back from `prompts.json` as stored, so every rule
// tolerates a field that is missing.
import { nonInteractivePermissionMode } from "../senders/assistantArgs";

export const promptKinds = ["feature", "fix", "refactor", "test", "explain", "custom"] as const;
export type PromptKind = (typeof promptKinds)[number];

export const promptStages = ["idea", "todo", "in-progress", "done"] as const;
export type PromptStage = (typeof promptStages)[number];

export const promptStageLabels: Readonly<Record<PromptStage, string>> = {
  idea: "Idea",
  todo: "Todo",
  "in-progress": "In progress",
  done: "Done",
};

export interface AttachedFile {
  name: string;
  content: string;
}

/** One prompt of the board. Optional fields are absent, never null, when unset. */
export type PromptCard = {
  id: string;
  productId?: string;
  title: string;
  kind: string;
  category?: string;
  templateId?: string;
  body: string;
  variables: Record<string, string>;
  contextPaths: string[];
  attachedFiles?: AttachedFile[];
  target: string;
  model?: string;
  permissionMode?: string;
  /** One of `promptStages`; a stage written by hand outside them is kept as it is. */
  stage: string;
  order: number;
  createdAt: number;
  taskId?: string;
  todoId?: string;
  running: boolean;
  startedAt?: number;
  finishedAt?: number;
  output?: string;
  error?: string;
  /** The last run was stopped by the user; `error` then holds what the program answered. */
  stopped?: boolean;
  /** Older file layout; read only on loading. */
  status?: string;
};

const MARKER = /\{\{\s*([A-Za-z0-9_-]+)\s*\}\}/g;

/** The names of the text's variable markers, each once, in order of first appearance. */
export function promptVariables(text: string): string[] {
  const names: string[] = [];
  for (const match of text.matchAll(MARKER)) if (!names.includes(match[1])) names.push(match[1]);
  return names;
}

/** Replaces each marker whose name is a key of `values`; other markers stay as written. */
export function fillPromptVariables(text: string, values: Readonly<Record<string, string>>): string {
  return text.replace(MARKER, (marker, name: string) => (Object.hasOwn(values, name) ? values[name] : marker));
}

/** Whether a headless run in this mode may change files (the board asks first then). */
export function permissionModeAllowsEdits(mode: string): boolean {
  const mapped = nonInteractivePermissionMode(mode);
  return mapped === "acceptEdits" || mapped === "bypassPermissions";
}

export function promptsForProduct<T extends Pick<PromptCard, "productId">>(cards: readonly T[], productId: string): T[] {
  return cards.filter((card) => card.productId === productId);
}

const orderOf = (card: { order?: unknown }) => (typeof card.order === "number" && Number.isFinite(card.order) ? card.order : 0);

/** By `order` ascending; equal orders keep their list order (the sort is stable). */
export function sortPromptCards<T extends Pick<PromptCard, "order">>(cards: readonly T[]): T[] {
  return [...cards].sort((a, b) => orderOf(a) - orderOf(b));
}

export function promptsInStage<T extends Pick<PromptCard, "order" | "stage">>(cards: readonly T[], stage: string): T[] {
  return sortPromptCards(cards.filter((card) => card.stage === stage));
}

/** One past the largest order over every card given (all products); 0 for none. */
export function nextPromptOrder(cards: ReadonlyArray<Pick<PromptCard, "order">>): number {
  return cards.length === 0 ? 0 : Math.max(...cards.map(orderOf)) + 1;
}

/**
 * Moves a card to a stage, before `beforeId` when that card is in the target stage, else last,
 * and renumbers every card of the four stages from 0 in board order. Cards of any other stage
 * keep their order; an unknown id gives the list back unchanged.
 */
export function movePromptCard<T extends Pick<PromptCard, "id" | "order" | "stage">>(
  cards: readonly T[],
  id: string,
  stage: PromptStage,
  beforeId?: string,
): T[] {
  const moved = cards.find((card) => card.id === id);
  if (!moved) return [...cards];
  const numbered = new Map<string, { stage: string; order: number }>();
  let next = 0;
  for (const column of promptStages) {
    const list: T[] = promptsInStage(
      cards.filter((card) => card.id !== id),
      column,
    );
    if (column === stage) {
      const at = beforeId === undefined ? -1 : list.findIndex((card) => card.id === beforeId);
      list.splice(at < 0 ? list.length : at, 0, moved);
    }
    for (const card of list) numbered.set(card.id, { stage: card === moved ? stage : card.stage, order: next++ });
  }
  return cards.map((card) => {
    const place = numbered.get(card.id);
    return place ? { ...card, stage: place.stage, order: place.order } : card;
  });
}

/**
 * A card as read from the file: the stage from the older `status` when absent, and never
 * running, since no run survives a reload.
 */
export function normalizeLoadedCard(card: PromptCard): PromptCard {
  const stage = typeof card.stage === "string" && card.stage !== "" ? card.stage : card.status === "done" ? "done" : "todo";
  return { ...card, stage, running: false };
}
