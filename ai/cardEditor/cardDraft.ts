// What the card editor holds while it is open, and the pure rules that turn it into a stored card.
// The editor shows the instruction as typed, placeholders and all; only the saved body is filled.
import type { AssistAction, AssistRequest } from "../assist/assistService";
import type { LibraryFile, PromptTemplate } from "../library/types";
import { fillPromptVariables, nextPromptOrder, type AttachedFile, type PromptCard } from "../prompts/cards";
import { modelOverrideChoices } from "../senders/assistantArgs";

export interface CardDraft {
  title: string;
  kind: string;
  stage: string;
  category: string;
  /** "" for none. */
  templateId: string;
  /** As typed, with its `{{variables}}`. */
  instruction: string;
  values: Record<string, string>;
  /** In the order they were ticked. */
  contextPaths: string[];
  attachedFiles: AttachedFile[];
  target: string;
  /** "" means the model of the settings. */
  model: string;
  /** "" means the mode of the settings. */
  permissionMode: string;
}

export const TITLE_FROM_BODY_LIMIT = 60;

export function draftFromCard(card: PromptCard | null | undefined, defaultTarget: string): CardDraft {
  return {
    title: card?.title ?? "",
    kind: card?.kind ?? "feature",
    stage: card?.stage ?? "todo",
    category: card?.category ?? "",
    templateId: card?.templateId ?? "",
    instruction: card?.body ?? "",
    values: { ...(card?.variables ?? {}) },
    contextPaths: [...(card?.contextPaths ?? [])],
    attachedFiles: (card?.attachedFiles ?? []).map((file) => ({ name: file.name, content: file.content })),
    target: card?.target ?? defaultTarget,
    model: card?.model ?? "",
    permissionMode: card?.permissionMode ?? "",
  };
}

/** The instruction with every valued placeholder filled, trimmed: the body that is stored and sent. */
export const filledText = (draft: Pick<CardDraft, "instruction" | "values">): string =>
  fillPromptVariables(draft.instruction, draft.values).trim();

/** A draft with neither a title nor an instruction is never stored. */
export const hasContent = (draft: CardDraft): boolean => draft.title.trim() !== "" || filledText(draft) !== "";

/** The trimmed title, else the body's first line cut to 60 characters (not UTF-16 halves). */
export function savedTitle(title: string, body: string): string {
  const own = title.trim();
  if (own !== "") return own;
  return Array.from(body.split(/\r?\n/, 1)[0] ?? "")
    .slice(0, TITLE_FROM_BODY_LIMIT)
    .join("");
}

export interface SaveContext {
  /** Every card of the workspace, all products. */
  cards: readonly PromptCard[];
  activeProductId: string | null;
  now: number;
}

/**
 * The card one save writes. The editor's own fields come from the draft; every other field is the
 * stored card's (run results and task links survive an edit made during a run), with the creation
 * fields filled in only where the stored card lacks them.
 */
export function buildSavedCard(draft: CardDraft, id: string, stored: PromptCard | undefined, ctx: SaveContext): PromptCard {
  const body = filledText(draft);
  const card: PromptCard = {
    ...(stored ?? ({} as Partial<PromptCard>)),
    id,
    title: savedTitle(draft.title, body),
    kind: draft.kind,
    stage: draft.stage,
    body,
    variables: { ...draft.values },
    contextPaths: [...draft.contextPaths],
    target: draft.target,
    running: stored?.running ?? false,
    order: typeof stored?.order === "number" ? stored.order : nextPromptOrder(ctx.cards),
    createdAt: typeof stored?.createdAt === "number" ? stored.createdAt : ctx.now,
  };
  if (!stored?.productId) {
    if (ctx.activeProductId) card.productId = ctx.activeProductId;
    else delete card.productId;
  }
  setOptional(card, "category", draft.category.trim());
  setOptional(card, "templateId", draft.templateId);
  setOptional(card, "model", draft.model.trim());
  setOptional(card, "permissionMode", draft.permissionMode);
  if (draft.attachedFiles.length > 0) card.attachedFiles = draft.attachedFiles.map((file) => ({ ...file }));
  else delete card.attachedFiles;
  return card;
}

// Optional fields are left out, never stored empty or null.
function setOptional(card: PromptCard, key: "category" | "templateId" | "model" | "permissionMode", value: string): void {
  if (value === "") delete card[key];
  else card[key] = value;
}

/** Appends copies of the files whose names are not attached yet. */
export function attachFiles(attached: readonly AttachedFile[], files: readonly Pick<LibraryFile, "name" | "content">[]): AttachedFile[] {
  const next = [...attached];
  for (const file of files) {
    if (!next.some((a) => a.name === file.name)) next.push({ name: file.name, content: file.content });
  }
  return next;
}

/**
 * "From template…": the template's body and kind replace the draft's; its category and name are
 * taken only where the draft has none; its library files are attached. Variable values and the
 * template's defaults are left alone. "" (or an unknown id) changes only the template choice.
 */
export function applyTemplate(
  draft: CardDraft,
  templateId: string,
  templates: readonly PromptTemplate[],
  libraryFiles: readonly LibraryFile[],
): CardDraft {
  const next = { ...draft, templateId };
  const template = templateId === "" ? undefined : templates.find((t) => t.id === templateId);
  if (!template) return next;
  next.instruction = template.body;
  next.kind = template.kind;
  if (template.category && draft.category.trim() === "") next.category = template.category;
  if (draft.title.trim() === "") next.title = template.name;
  const named = (template.fileIds ?? [])
    .map((fileId) => libraryFiles.find((file) => file.id === fileId))
    .filter((file): file is LibraryFile => file !== undefined);
  next.attachedFiles = attachFiles(draft.attachedFiles, named);
  return next;
}

/** The library files that can still be attached: none of the attached files has their name. */
export const attachableFiles = (files: readonly LibraryFile[], attached: readonly AttachedFile[]): LibraryFile[] =>
  files.filter((file) => !attached.some((a) => a.name === file.name));

/** The writing-assist request of a "Generate" menu action; `custom` needs the dialog's text. */
export function assistRequestFor(action: AssistAction, draft: CardDraft, customInstruction?: string): AssistRequest {
  if (action === "generate") {
    const instruction = draft.title.trim() || draft.instruction.trim();
    return instruction === ""
      ? { action, text: "", mode: "prompt" }
      : { action, text: "", instruction, mode: "prompt" };
  }
  if (action === "custom") return { action, text: draft.instruction, instruction: customInstruction ?? "", mode: "prompt" };
  return { action, text: draft.instruction, mode: "prompt" };
}

export interface Choice {
  value: string;
  label: string;
}

/** The override choices, plus the card's own model last when it is none of them. */
export function modelChoices(current: string): Choice[] {
  const own = current.trim();
  const known = modelOverrideChoices.some((choice) => choice.value === own);
  return known ? [...modelOverrideChoices] : [...modelOverrideChoices, { value: own, label: own }];
}

/** The card editor offers targets as the Send view does. */
export { targetOptions as targetChoices } from "../send/sendViewModel";
