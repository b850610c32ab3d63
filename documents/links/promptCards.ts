// Prompt cards reach the link graph and the map document as loose JSON from `prompts.json`,
// which may be edited by hand: a card without a text id is left out (it could not be opened and
// would share one node with every other such card), and a missing field gets its empty value.
import type { PromptCardRef } from "./graph";

const texts = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];

/** A prompt card as the link graph and the map document read it; null without a text id. */
export function promptCardRef(card: Readonly<Record<string, unknown>>): PromptCardRef | null {
  if (typeof card.id !== "string") return null;
  return {
    id: card.id,
    title: typeof card.title === "string" ? card.title : "",
    stage: typeof card.stage === "string" ? card.stage : "idea",
    order: typeof card.order === "number" && Number.isFinite(card.order) ? card.order : 0,
    contextPaths: texts(card.contextPaths),
  };
}

/** The cards that have an id, in their order, as `promptCardRef` reads them. */
export function promptCardRefs(cards: ReadonlyArray<Readonly<Record<string, unknown>>>): PromptCardRef[] {
  return cards.map(promptCardRef).filter((card): card is PromptCardRef => card !== null);
}
