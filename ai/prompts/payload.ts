// The exact text a prompt card sends: its instruction, then a Context part holding the
// assembled documents and the attached files.
import { sectionText } from "../context/assemble";
import type { ContextDoc } from "../ports";
import type { TokenCounter } from "../tokens/tokenCounter";
import type { AttachedFile } from "./cards";

export interface PromptPayload {
  text: string;
  totalTokens: number;
}

export const CONTEXT_HEADING = "\n\n---\n\n# Context\n\n";

export function buildPromptPayload(
  instruction: string,
  docs: readonly ContextDoc[],
  counter: TokenCounter,
  attachedFiles: readonly AttachedFile[] = [],
): PromptPayload {
  const sections: string[] = [];
  // The same text the composer assembles, so a card sends what the composer shows.
  if (docs.length > 0) sections.push(docs.map(sectionText).join("\n\n"));
  for (const file of attachedFiles) sections.push(`## file: ${file.name}\n\n${file.content.trim()}`);
  const head = instruction.trim();
  const text = sections.length === 0 ? head : head + CONTEXT_HEADING + sections.join("\n\n");
  return { text, totalTokens: counter.count(text) };
}
