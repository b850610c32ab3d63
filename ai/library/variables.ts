import type { TemplateVariable } from "./types";

// "{{", optional spaces, a name of ASCII letters, digits, "_" or "-", optional spaces, "}}".
const MARKER = /\{\{\s*([A-Za-z0-9_-]+)\s*\}\}/g;

/** The placeholder names of a text, each once, in order of first appearance. */
export function promptVariables(text: string): string[] {
  const names: string[] = [];
  for (const match of text.matchAll(MARKER)) if (!names.includes(match[1])) names.push(match[1]);
  return names;
}

/**
 * One variable per placeholder of the body: the edited entry of that name when there is one,
 * else the name as its own label. Entries whose placeholder left the body are dropped.
 */
export function variablesForBody(body: string, edited: ReadonlyMap<string, TemplateVariable>): TemplateVariable[] {
  return promptVariables(body).map((name) => edited.get(name) ?? { name, label: name });
}
