import type { LibraryFile, PromptTemplate } from "./types";

/** The fields of a prompt card that a template gives; the card's owner adds the rest as it runs. */
export interface TemplateCard {
  id: string;
  productId: string;
  title: string;
  kind: string;
  templateId: string;
  category?: string;
  body: string;
  variables: Record<string, string>;
  contextPaths: string[];
  attachedFiles?: { name: string; content: string }[];
  target: string;
  stage: "todo";
  order: number;
  createdAt: number;
}

export interface CardFromTemplateOptions {
  id: string;
  productId: string;
  target: string;
  order: number;
  createdAt: number;
}

/**
 * A new card holding copies of the template and its attached files, so later library changes do
 * not reach it. Attached ids without a file are skipped.
 */
export function cardFromTemplate(
  template: PromptTemplate,
  files: readonly LibraryFile[],
  options: CardFromTemplateOptions,
): TemplateCard {
  const variables: Record<string, string> = {};
  for (const v of template.variables) variables[v.name] = v.default ?? "";
  const attached: { name: string; content: string }[] = [];
  for (const id of template.fileIds ?? []) {
    const found = files.find((f) => f.id === id);
    if (found) attached.push({ name: found.name, content: found.content });
  }
  const card: TemplateCard = {
    id: options.id,
    productId: options.productId,
    title: template.name,
    kind: template.kind,
    templateId: template.id,
    body: template.body,
    variables,
    contextPaths: [],
    target: options.target,
    stage: "todo",
    order: options.order,
    createdAt: options.createdAt,
  };
  if (template.category !== undefined) card.category = template.category;
  if (attached.length > 0) card.attachedFiles = attached;
  return card;
}
