// Records of the global prompt library. They live in the per-user templates file, so every
// workspace and every window sees the same ones.

export interface TemplateVariable {
  name: string;
  label: string;
  /** An absent default and an empty one both fill in as empty text. */
  default?: string;
}

export interface PromptTemplate {
  id: string;
  name: string;
  description: string;
  category?: string;
  kind: string;
  body: string;
  variables: TemplateVariable[];
  fileIds?: string[];
  builtin: boolean;
}

/** A global text that templates attach as context. */
export interface LibraryFile {
  id: string;
  name: string;
  content: string;
}

/**
 * A document template row. Its fields and rules belong to the document templates; the library
 * only stores and lists the rows.
 */
export interface DocTemplate {
  id: string;
  name: string;
  builtin: boolean;
  [field: string]: unknown;
}

/** The JSON object of the templates file; its keys are always written in this order. */
export interface TemplatesData {
  prompts: PromptTemplate[];
  docs: DocTemplate[];
  files: LibraryFile[];
  hiddenPromptIds: string[];
  categoryOverrides: Record<string, string>;
}

export function emptyTemplatesData(): TemplatesData {
  return { prompts: [], docs: [], files: [], hiddenPromptIds: [], categoryOverrides: {} };
}

/** The six prompt kinds, shown by their ids. */
export { promptKinds as PROMPT_KINDS } from "../prompts/cards";
