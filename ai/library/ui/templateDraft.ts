// The editable form of a library template, shared by the library's two template editors.
import type { PromptTemplate, TemplateVariable } from "../types";
import { variablesForBody } from "../variables";

export interface TemplateDraft {
  name: string;
  description: string;
  category: string;
  kind: string;
  body: string;
  /** Edits stay with a placeholder's name, so a placeholder typed again gets its row back. */
  variables: ReadonlyMap<string, TemplateVariable>;
  fileIds: readonly string[];
}

export const MISSING_NAME_OR_INSTRUCTION = "Add a name and an instruction.";

export function draftFrom(t: PromptTemplate | null, name = t?.name ?? ""): TemplateDraft {
  return {
    name,
    description: t?.description ?? "",
    category: t?.category ?? "",
    kind: t?.kind ?? "custom",
    body: t?.body ?? "",
    variables: new Map((t?.variables ?? []).map((v) => [v.name, v])),
    fileIds: t?.fileIds ?? [],
  };
}

/** The template the draft saves as; null when the name or the instruction is blank. */
export function buildTemplate(draft: TemplateDraft, id: string): PromptTemplate | null {
  if (draft.name.trim() === "" || draft.body.trim() === "") return null;
  const template: PromptTemplate = {
    id,
    name: draft.name.trim(),
    description: draft.description.trim(),
    kind: draft.kind,
    body: draft.body,
    variables: variablesForBody(draft.body, draft.variables),
    builtin: false,
  };
  const category = draft.category.trim();
  if (category !== "") template.category = category;
  if (draft.fileIds.length > 0) template.fileIds = [...draft.fileIds];
  return template;
}

/** Sets the label or the default of one variable, creating its entry from the name at the first edit. */
export function editVariable(
  variables: ReadonlyMap<string, TemplateVariable>,
  name: string,
  field: "label" | "default",
  value: string,
): Map<string, TemplateVariable> {
  const next = new Map(variables);
  next.set(name, { ...(variables.get(name) ?? { name, label: name }), [field]: value });
  return next;
}

/** Ticks a file (appended at the end) or unticks it. */
export function toggleId(ids: readonly string[], id: string): string[] {
  return ids.includes(id) ? ids.filter((x) => x !== id) : [...ids, id];
}
