// `PromptCardStore`: the open workspace's cards in file order, and the flags of a run of the
// run hook. In memory only; the callers save `prompts.json` after each change.
import { create } from "zustand";
import type { PromptCard } from "./cards";

export interface PromptCardState {
  prompts: PromptCard[];
  /** False until the workspace load (or a view) has set the list; false again on reset. */
  loaded: boolean;
  /** A run of the run hook is under way. */
  running: boolean;
  stopRequested: boolean;
  setPrompts(prompts: PromptCard[]): void;
  /** Replaces the card with the same id in place, else appends it. */
  upsert(card: PromptCard): void;
  remove(id: string): void;
  setRunning(running: boolean): void;
  requestStop(): void;
  clearStop(): void;
  reset(): void;
}

export function upsertCard(cards: readonly PromptCard[], card: PromptCard): PromptCard[] {
  const index = cards.findIndex((item) => item.id === card.id);
  if (index < 0) return [...cards, card];
  const next = [...cards];
  next[index] = card;
  return next;
}

export const createPromptCardStore = () =>
  create<PromptCardState>()((set, get) => ({
    prompts: [],
    loaded: false,
    running: false,
    stopRequested: false,
    setPrompts: (prompts) => set({ prompts, loaded: true }),
    upsert: (card) => set({ prompts: upsertCard(get().prompts, card) }),
    remove: (id) => set({ prompts: get().prompts.filter((card) => card.id !== id) }),
    setRunning: (running) => set({ running }),
    requestStop: () => set({ stopRequested: true }),
    clearStop: () => set({ stopRequested: false }),
    reset: () => set({ prompts: [], loaded: false, running: false, stopRequested: false }),
  }));

export type PromptCardStore = ReturnType<typeof createPromptCardStore>;
