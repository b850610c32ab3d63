import { promptVariables } from "../prompts/cards";
import type { TemplateVariable } from "./types";

export { promptVariables };

/**
 * One variable per placeholder of the body: the edited entry of that name when there is one,
 * else the name as its own label. Entries whose placeholder left the body are dropped.
 */
export function variablesForBody(body: string, edited: ReadonlyMap<string, TemplateVariable>): TemplateVariable[] {
  return promptVariables(body).map((name) => edited.get(name) ?? { name, label: name });
}
