import type { ContextDoc } from "../ports";

/** The token budget a selection of context is measured against. */
export const contextBudget = 200_000;

export type CountFn = (text: string) => number;

export interface ContextSection {
  path: string;
  tokens: number;
}

export interface AssembledContext {
  text: string;
  sections: ContextSection[];
  totalTokens: number;
}

// Only spaces, tabs and line breaks are trimmed: a document that opens with another
// kind of space (a no-break space, say) keeps it.
const EDGE_SPACE = /^[ \t\r\n]+|[ \t\r\n]+$/g;

/** One document's block of the assembled context: heading line, blank line, trimmed text. */
export function sectionText(doc: ContextDoc): string {
  return `## ${doc.relpath}\n\n${doc.raw.replace(EDGE_SPACE, "")}\n`;
}

/** The assembled text alone: the sections in the order given, a blank line between neighbours. */
export function assembledText(docs: readonly ContextDoc[]): string {
  return docs.map(sectionText).join("\n\n");
}

/**
 * Writes the documents, in the order given, into one context text. Counts are taken
 * on each section and on the joined text separately: token counts do not add up
 * across a join.
 */
export function assembleContext(docs: readonly ContextDoc[], count: CountFn): AssembledContext {
  const parts = docs.map(sectionText);
  const text = parts.join("\n\n");
  return {
    text,
    sections: docs.map((doc, i) => ({ path: doc.relpath, tokens: count(parts[i]) })),
    totalTokens: text === "" ? 0 : count(text),
  };
}

/** The share of the budget a count takes; above 1 when over budget. */
export function contextFraction(tokens: number): number {
  return tokens / contextBudget;
}
